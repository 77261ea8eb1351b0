/*
 * Turns the archive's format and type codes into names and icon keys.
 */
#include "client/foundation/value_names.h"

#include <QStringList>

namespace vellum::client {

QString GetDataFormatName(AttributeDataFormat dataFormat)
{
    // By value. Web links have no name of their own.
    static const QStringList names = {
        "Unknown", "Snapshot", "Multi-value data", "Database results set", "Time-series data", "Event Data", "Report"};
    // A name's position is its code, so a name inserted in the middle would shift all that follow.
    // value() returns its second argument for an index outside the list, so a code without a name
    // reads "Unknown".
    return names.value(static_cast<int>(dataFormat), names.front());
}

QString GetDataTypeName(AttributeDataType dataType)
{
    // By value.
    static const QStringList names = {"Unknown", "Long integer",   "Integer",        "Byte",      "Boolean",
                                      "Object",  "Double numeric", "Single numeric", "Text",      "Currency",
                                      "Date",    "Time",           "Variant",        "Date/Time", "Time Duration"};
    return names.value(static_cast<int>(dataType), names.front());
}

// The type of the result varies, and callers have to tell the cases apart: a number for an ID or
// for 0, a text for a format's key, and Empty, which is not the same as 0.
Variant Get_ICON_ID(int iconId, AttributeDataFormat dataFormat)
{
    if (iconId != 0)
        return iconId;
    switch (dataFormat) {
    case AttributeDataFormat::SingleValue:
        return "TAG";
    case AttributeDataFormat::MultiValue:
        return {};
    case AttributeDataFormat::ADORS:
        return "RECORDSET";
    case AttributeDataFormat::TimeSeries:
        return "TREND";
    case AttributeDataFormat::TramelAlarm:
        return "ALARM";
    case AttributeDataFormat::CrystalReport:
        return "CRYSTAL";
    case AttributeDataFormat::URL:
        return "WEBLINK";
    case AttributeDataFormat::Unknown:
        break;
    }
    // The switch has no default, so a value outside the enumeration ends here like Unknown.
    return 0;
}

} // namespace vellum::client
