/*
 * Turns a result into figures for each attribute and writes them as named properties into the
 * attributes' bags. Series are matched to bags by field name, one field at a time, while events
 * are first totalled by tag in one pass and each requested bag then picks out its own total. Both
 * ways go through ClearProperties before they add anything, so a bag keeps no figures from an
 * earlier result beside the new ones.
 */
#include "client/display/element/attribute_statistics.h"

#include "archive/client/attribute.h"
#include "archive/client/data_request.h"
#include "client/display/element/bag_lookup.h"
#include "client/display/statistics/series_statistics.h"
#include "client/display/views/event_fields.h"
#include "client/display/views/typed_columns.h"
#include "client/foundation/locale_text.h"
#include "client/foundation/period_text.h"

#include <utility>

namespace vellum::client {

namespace {

constexpr int Decimals = 4;
constexpr int IntervalDigits = 10;

// Gives the bags that it cleared.
std::vector<LMRAttribDspBagPtr> ClearProperties(const AttributeBags& bags, const QRXDataRequest& request)
{
    std::vector<LMRAttribDspBagPtr> cleared;
    for (const auto& item : request) {
        if (auto bag = FindAttribBagByID(bags, item->AttributeID())) {
            bag->DisplayProperties()->Clear();
            cleared.push_back(std::move(bag));
        }
    }
    return cleared;
}

// Not open when there is none.
Recordset ResultOf(const QRXDataRequest& request)
{
    return request.Result() ? *request.Result() : Recordset();
}

void AddEventProperties(LMRAttribDspProps& properties, const EventTotal& total)
{
    // Zero occurrences are shown as "-" in both rows, so a tag without events does not read as one
    // that was active for no time.
    const bool occurred = total.occurrences > 0;
    properties.Add("# Occurances", occurred ? Variant(total.occurrences) : Variant("-"));
    properties.Add("Time Active", occurred ? Variant(FormatTimeInterval(total.active, IntervalDigits)) : Variant("-"));
}

} // namespace

void AddSeriesProperties(LMRAttribDspProps& properties, const Recordset& result, int field)
{
    const auto statistics = CalcStatistics(GetNumericColumn(result, field));
    // With nothing to reckon from, the bag stays as ClearProperties left it.
    if (!statistics)
        return;
    properties.Add("Minimum", FormatDecimal(statistics->Minimum, Decimals));
    properties.Add("Maximum", FormatDecimal(statistics->Maximum, Decimals));
    properties.Add("Mean", FormatDecimal(statistics->Mean, Decimals));
    properties.Add("Median", FormatDecimal(statistics->Median, Decimals));
    properties.Add("Standard Deviation", FormatDecimal(statistics->StdDeviation, Decimals));
    properties.Add("# Samples", statistics->Count);
    properties.Add("95% Confidence", FormatDecimal(statistics->Confidence95, Decimals));
    properties.Add("99% Confidence", FormatDecimal(statistics->Confidence99, Decimals));
}

bool CalcSeriesStatistics(const AttributeBags& bags, const QRXDataRequest& request, const Recordset& given)
{
    ClearProperties(bags, request);
    const Recordset result = given.IsOpen() ? given : ResultOf(request);
    if (request.Count() == 0 || !result.IsOpen())
        return false;

    // Field 0 is passed over because a merged result has the time there. With four fields, 1 to 3
    // are handled.
    for (int field = 1; field < result.FieldCount(); ++field) {
        // The match is by exact name. A field that no bag is named after is skipped, and of two
        // bags with one name the first gets the figures.
        if (const auto bag = FindAttribBagByName(bags, result.FieldAt(field).Name()))
            AddSeriesProperties(*bag->DisplayProperties(), result, field);
    }
    return true;
}

QHash<QString, EventTotal> TotalEvents(const Recordset& result, Time now)
{
    const Field starts = AsTimes(result, StartField);
    const Field ends = AsTimes(result, EndField);
    QHash<QString, EventTotal> totals;
    for (int row = 0; row < result.RecordCount(); ++row) {
        // The first sight of a tag inserts a zeroed total, and later rows add to it. Rows tagged
        // "P1 " and "P1" share the key "P1" and end with 2 occurrences. The reference is used up
        // within the turn, since the next insertion may move the entries.
        EventTotal& total = totals[result.FieldAt(TagField).TextAt(row).trimmed()];
        ++total.occurrences;
        total.active += TimeActive(starts.Times()[row], ends.Times()[row], now);
    }
    return totals;
}

bool CalcEventStatistics(const AttributeBags& bags, const QRXDataRequest& request)
{
    const Recordset result = ResultOf(request);
    // The clock is read once, so events that are still active all end at the same moment.
    const auto totals = TotalEvents(result, Now());
    // The name is trimmed just as the keys of the totals are, or the two would not meet. A name
    // without an entry yields a default total, which is written as dashes.
    for (const auto& bag : ClearProperties(bags, request))
        AddEventProperties(*bag->DisplayProperties(), totals.value(bag->DisplayAttribute()->Name().trimmed()));
    return request.Count() > 0 && result.IsOpen();
}

} // namespace vellum::client
