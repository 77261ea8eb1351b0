/*
 * Checks and formats the texts of date and period cells, without keeping any state. Formatting and
 * checking both let expressions through before any parsing. Where a daylight-saving marker is
 * recognised, SplitMarker takes it off before the date is parsed, and the caller appends it again
 * in its short form.
 */
#include "client/summary/editor/cell_text.h"

#include "client/foundation/period_text.h"
#include "platform/core/date_parser.h"
#include "platform/core/date_pattern.h"
#include "platform/core/error.h"

namespace vellum::client {

namespace {

struct MarkedDate
{
    QString date;
    QString marker; // " DST" or empty
};

// The marker carries its own leading space, so callers can simply append it: "1 May 2020 1:30 d"
// splits into "1 May 2020 1:30" and " DST" when "D" is among the spellings.
MarkedDate SplitMarker(const QString& text, std::initializer_list<QLatin1String> spellings)
{
    const QString trimmed = text.trimmed();
    for (const QLatin1String spelling : spellings) {
        if (trimmed.endsWith(spelling, Qt::CaseInsensitive))
            return {trimmed.chopped(spelling.size()).trimmed(), " DST"};
    }
    return {trimmed, {}};
}

} // namespace

bool IsExpression(const QString& text)
{
    return text.startsWith(u'=');
}

QString FormatCellText(CellControlType type, const QString& text, const QString& datePattern)
{
    if (type == CellControlType::Text || IsExpression(text))
        return text;
    if (type == CellControlType::Period)
        return FormatDurationText(text);
    const auto time = ParseDateTime(text);
    return time && !datePattern.isEmpty() ? FormatDateTime(*time, datePattern) : text;
}

std::optional<QString> CheckCellText(CellControlType type, const QString& typed)
{
    using namespace Qt::StringLiterals;

    // An empty text is valid for every kind.
    if (type == CellControlType::Text || typed.isEmpty())
        return typed;
    if (IsExpression(typed))
        return typed.trimmed();
    if (type == CellControlType::Period) {
        const bool readable = IsTypedPeriod(typed) && ParseDuration(typed) != InvalidDuration;
        return readable ? std::optional(FormatDurationText(typed)) : std::nullopt;
    }

    const auto [date, marker] = SplitMarker(typed, {"DAYLIGHT SAVING TIME"_L1, "DST"_L1, "D"_L1});
    // The date is parsed only to test it and is returned as typed; just the marker is brought to
    // one spelling.
    return ParseDateTime(date) ? std::optional(date + marker) : std::nullopt;
}

QString NormaliseDateTime(const QString& text, const QString& datePattern)
{
    // Only the short spelling is recognised here, which is the one that CheckCellText produces.
    const auto [date, marker] = SplitMarker(text, {QLatin1String("DST")});
    const auto time = ParseDateTime(date);
    if (!time)
        throw Error(ErrorCode::TypeMismatch);
    return (datePattern.isEmpty() ? FormatGeneralDate(*time) : FormatDateTime(*time, datePattern)) + marker;
}

} // namespace vellum::client
