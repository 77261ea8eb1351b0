/*
 * Draws one result into one slot, in the chart or list that the settings name. Apart from
 * DisplayPage, the entry points empty the slot before they look at the data, so a missing result
 * or a chart type that does not belong to the kind leaves it without data. Histogram and X-Y
 * charts choose their series by attribute ID, which FieldOf turns into a field number of the
 * merged result.
 */
#include "client/display/element/result_display.h"

#include "archive/client/attribute.h"
#include "archive/client/data_request.h"
#include "client/display/element/bag_lookup.h"
#include "client/display/slot/slot.h"
#include "client/display/views/data_lists.h"
#include "client/display/views/event_charts.h"
#include "client/display/views/report_pages.h"
#include "client/display/views/trend_charts.h"

#include <algorithm>

namespace vellum::client {

namespace {

// A merged result has the time in field 0, and then a field for each attribute in request order.
std::optional<int> FieldOf(const QRXDataRequest& request, const SeriesChoice& series)
{
    const auto found = std::ranges::find_if(request, [&](const auto& item) { return item->AttributeID() == series; });
    // A series that was chosen earlier may have left the request since, so the callers must expect
    // no field.
    if (found == request.end())
        return std::nullopt;
    // For a request of the attributes 12, 7 and 30, series 7 is found at position 1 and so has
    // field 2. This holds as long as the request still has the items that its result was made
    // from.
    return 1 + static_cast<int>(found - request.begin());
}

// Time series come before multi-value attributes, which the settings dialog does not offer.
void ChooseScatterSeries(DisplaySettings& settings, const QRXDataRequest& request, const AttributeBags& bags)
{
    std::vector<int> candidates;
    for (const auto& item : request)
        candidates.push_back(item->AttributeID());
    // The partition is stable, so request order holds within both groups. Multi-value 5 followed
    // by time series 8 and 3 becomes 8, 3, 5, which makes 8 the X series and 3 the Y series. An
    // attribute without a bag goes to the back as well.
    std::stable_partition(candidates.begin(), candidates.end(), [&](int attributeId) {
        const auto bag = FindAttribBagByID(bags, attributeId);
        return bag && DataFormatOf(*bag) == AttributeDataFormat::TimeSeries;
    });
    if (candidates.empty())
        return;

    // A choice already made is left alone. One made here stays in the caller's settings for later
    // drawings.
    if (!settings.ScatterXSeries)
        settings.ScatterXSeries = candidates.front();
    // With a single candidate, that attribute is plotted against itself.
    if (!settings.ScatterYSeries)
        settings.ScatterYSeries = candidates[candidates.size() > 1 ? 1 : 0];
}

void DrawHistogram(Slot& slot, const DisplaySettings& settings, const QRXDataRequest& request)
{
    // Without a chosen series the histogram takes all fields. A chosen one that is not in the
    // request leaves this empty, and nothing is drawn. The test below asks whether there is a
    // field, not what its number is.
    const auto field = settings.HistogramSeries ? FieldOf(request, settings.HistogramSeries) : AllFields;
    if (field) {
        DisplayHistogram(slot, *field, settings.HistogramIntervals, settings.HistogramMinimum,
                         settings.HistogramMaximum, *request.Result(), false);
    }
}

void DrawScatter(Slot& slot, const DisplaySettings& settings, const QRXDataRequest& request)
{
    const auto xField = FieldOf(request, settings.ScatterXSeries);
    const auto yField = FieldOf(request, settings.ScatterYSeries);
    // One missing axis is enough to leave the chart empty.
    if (xField && yField)
        DisplayXYChart(slot, *xField, *yField, *request.Result());
}

} // namespace

void DisplayTrendData(Slot& slot, DisplaySettings& settings, const QRXDataRequest& request, const AttributeBags& bags)
{
    // The emptied series stay, so that each attribute keeps its colour.
    slot.ClearAll(false);
    // The pointer keeps the result while it is drawn. The return below also lets DrawHistogram and
    // DrawScatter dereference it unchecked.
    const RecordsetPtr result = request.Result();
    if (!result)
        return;

    switch (settings.TrendChartType) {
    case ChartType::Line:
        DisplayLineChart(slot, settings.TrendNormalise, *result, false);
        break;
    case ChartType::Histogram:
        DrawHistogram(slot, settings, request);
        break;
    case ChartType::XY:
        // Must run before DrawScatter, which reads the two series from the settings.
        ChooseScatterSeries(settings, request, bags);
        DrawScatter(slot, settings, request);
        break;
    case ChartType::DataList:
        DisplayTrendList(slot, *result);
        break;
    default:
        break;
    }
}

void DisplayAlarmData(Slot& slot, const DisplaySettings& settings, const Recordset& result)
{
    slot.ClearAll();
    if (result.RecordCount() == 0)
        return;

    switch (settings.AlarmChartType) {
    case ChartType::DataList:
        DisplayAlarmList(slot, result);
        break;
    case ChartType::Gantt:
        DisplayAlarmGantt(slot, settings.GanttOrder, result);
        break;
    case ChartType::Pareto:
        DisplayAlarmPareto(slot, result);
        // Applies to the Pareto chart that the call before has just put into the slot.
        SetParetoMode(slot, settings.ParetoMode);
        break;
    default:
        break;
    }
}

void DisplaySnapshotData(Slot& slot, const DisplaySettings& settings, const Recordset& history)
{
    slot.ClearAll();
    switch (settings.TagChartType) {
    case ChartType::Line:
        // Snapshots are not normalised but may carry markers, the reverse of the line chart for
        // trends.
        DisplayLineChart(slot, false, history, settings.TagMarkers);
        break;
    case ChartType::DataList:
        DisplaySnapshotList(slot, history);
        break;
    case ChartType::CrossTab:
        DisplaySnapshotCrossTab(slot, history);
        break;
    default:
        break;
    }
}

void DisplayRecordsetData(Slot& slot, const QRXRequestItemPtr& item)
{
    slot.ClearAll();
    // There may be no item, or an item without a result. In both cases the slot stays emptied.
    if (item && item->Result())
        DisplayRecordsetList(slot, *item->Result());
}

void DisplayPage(Slot& slot, const LMRAttribDspBag& bag)
{
    // The bag must have an attribute. UpdateUnrequestedAttributes sees to that by calling for
    // reports and links alone.
    const QRXAttribute& attribute = *bag.DisplayAttribute();
    // Whatever is not a report is treated as a link. A link without a "URL" property does nothing,
    // and since the slot is not cleared here, its page stays.
    if (attribute.DataFormat() == AttributeDataFormat::CrystalReport)
        ShowReportInSlot(slot, attribute, *bag.DisplayParameters());
    else if (const auto url = attribute.Properties().Find("URL"))
        NavigateSlotBrowser(slot, url->Value().ToText());
}

} // namespace vellum::client
