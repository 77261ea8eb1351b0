/*
 * Collects the names of the fields that can become columns and finds the text of one field for one
 * bag. Names come from a fixed list, from the attributes' metadata and from the bags' display
 * properties, and GetFieldText looks in the same three places before it puts the result on one
 * line.
 */
#include "client/summary/summary_fields.h"

#include "archive/client/attribute.h"
#include "client/foundation/value_names.h"

namespace vellum::client {

namespace {

constexpr auto DataTypeField = "Data Type";
constexpr auto DataFormatField = "Data Format";

template <typename Properties>
void AddNames(QStringList& names, const Properties& properties)
{
    for (const auto& property : properties) {
        // Case is ignored and the first spelling stays: after "Units", a later "UNITS" is not
        // added.
        if (!names.contains(property->Name(), Qt::CaseInsensitive))
            names.append(property->Name());
    }
}

QString FieldValue(const LMRAttribDspBag& bag, const QString& fieldName)
{
    const QRXAttributePtr& attribute = bag.DisplayAttribute();
    if (!attribute)
        return "-";
    // The fixed names are tested first, so a property that is also called "Description" does not
    // replace the attribute's own. An empty description stays empty and does not become "-".
    if (fieldName == QLatin1String(DescriptionField))
        return attribute->Description();
    if (fieldName == QLatin1String(DataTypeField))
        return GetDataTypeName(attribute->DataType());
    if (fieldName == QLatin1String(DataFormatField))
        return GetDataFormatName(attribute->DataFormat());
    if (const auto aggregate = bag.DisplayProperties()->Item(fieldName))
        return aggregate->Value().ToText();
    if (const auto metadata = attribute->Properties().Find(fieldName))
        return metadata->Value().ToText();
    return "-";
}

} // namespace

QStringList GetCommonFieldNames()
{
    return {DescriptionField, DataTypeField, DataFormatField};
}

QStringList GetMetadataFieldNames(const AttributeBags& bags)
{
    QStringList names;
    for (const auto& bag : bags) {
        if (bag && bag->DisplayAttribute())
            AddNames(names, bag->DisplayAttribute()->Properties());
    }
    return names;
}

QStringList GetAggregateFieldNames(const AttributeBags& bags)
{
    QStringList names;
    for (const auto& bag : bags) {
        if (bag)
            AddNames(names, *bag->DisplayProperties());
    }
    return names;
}

QString GetFieldText(const LMRAttribDspBag& bag, const QString& fieldName)
{
    return OnOneLine(FieldValue(bag, fieldName));
}

QString OnOneLine(QString text)
{
    // The pair goes first, so "a\r\nb" becomes "a b"; the other order would leave the "\r" behind.
    return text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
}

} // namespace vellum::client
