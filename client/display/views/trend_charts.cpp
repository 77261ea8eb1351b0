/*
 * Draws trend results as lines, histograms or X-Y points, taking field 0 as the time and the later
 * fields as values. Each function sets up legend and axes first, so that an empty result still
 * shows a labelled chart, and adds series only when there are records. The line chart extends
 * lines already present, whereas the histogram removes all series before it draws.
 */
#include "client/display/views/trend_charts.h"

#include "client/display/slot/slot.h"
#include "client/display/statistics/histogram_buckets.h"
#include "client/display/statistics/series_statistics.h"
#include "client/display/views/chart_setup.h"
#include "client/display/views/typed_columns.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/ui/busy_pointer.h"

namespace vellum::client {

namespace {

// A cell that holds something other than a number is still a sample: it takes its number and leaves a gap.
Field SampleNumbers(const Field& field)
{
    QList<double> numbers(field.RowCount());
    double next = 0;
    // Each row takes the current number, and only a filled cell moves it on. The texts "5", "",
    // "bad", "7" give 0, 1, 1, 2.
    for (int row = 0; row < field.RowCount(); ++row) {
        numbers[row] = next;
        next += field.Type() == FieldType::Text ? !field.Texts()[row].isEmpty() : !field.IsNull(row);
    }
    return Field::OfNumbers({}, std::move(numbers));
}

ChartSeries& LineFor(Chart& chart, const QString& title)
{
    // A line with the same title is reused, so a later result is added to it instead of starting a
    // second line. A series of another kind with that title is passed over.
    if (ChartSeries* kept = FindSeriesByTitle(chart, title); kept && kept->Kind() == SeriesKind::Line)
        return *kept;
    // Chosen before the series is added: SeriesCount is then the index of the new line, and its
    // initial colour cannot count as taken.
    const QColor colour = FreeSeriesColour(chart, chart.SeriesCount());
    ChartSeries& line = chart.AddSeries(SeriesKind::Line);
    line.colour = colour;
    line.title = title;
    return line;
}

QString BucketLabel(const HistogramBucket& bucket)
{
    // Limits of 10 and 20 read "10 to 20" for an interval; the outer buckets show one limit, as in
    // "< 10" or "> 20".
    switch (bucket.Kind) {
    case BucketKind::BelowMinimum:
        return "< " + FormatNumber(bucket.Lower);
    case BucketKind::AboveMaximum:
        return "> " + FormatNumber(bucket.Upper);
    case BucketKind::Interval:
        break;
    }
    return FormatNumber(bucket.Lower) + " to " + FormatNumber(bucket.Upper);
}

QString FieldName(const Recordset& result, int field)
{
    return OrNothing([&] { return result.FieldAt(field).Name(); });
}

} // namespace

void DisplayLineChart(Slot& slot, bool normalise, const Recordset& result, bool markers)
{
    Chart& chart = slot.Chart();
    chart.SetLegendVisible(true);
    ShowNumbers(chart.LeftAxis(), QStringLiteral("Value"));
    if (normalise)
        ShowNumbers(chart.BottomAxis(), QStringLiteral("Normalised Sample #"), WholeNumbers);
    else
        ShowTimes(chart.BottomAxis());
    chart.Repaint();
    if (result.RecordCount() == 0) {
        // Without records there is no range to label, so the titles stay and the labels of the
        // bottom axis go.
        chart.BottomAxis().labels = AxisLabels::None;
        return;
    }

    const Field times = AsTimes(result, 0);
    for (int field = 1; field < result.FieldCount(); ++field) {
        const Field values = AsNumbers(result, field);
        ChartSeries& line = LineFor(chart, values.Name());
        // Markers can be switched on for a line that is reused but are not switched off again.
        line.pointMarkers |= markers;
        // The sample numbers come from the original field, not from the converted values, because
        // a filled cell counts even when it is not a number.
        line.AddColumns({normalise ? SampleNumbers(result.FieldAt(field)) : times, values});
    }
}

void DisplayHistogram(Slot& slot, int field, int intervals, double min, double max, const Recordset& result, bool marks)
{
    Chart& chart = slot.Chart();
    chart.SetLegendVisible(true);
    chart.SetTitle(QStringLiteral("Histogram"));
    ShowNumbers(chart.LeftAxis(), QStringLiteral("Occurances"), WholeNumbers);
    ShowTexts(chart.BottomAxis(), QStringLiteral("Interval"));
    chart.Repaint();
    if (result.RecordCount() == 0)
        return;

    const BusyPointer busy;
    // This comes after the check for records, so an empty result leaves the series that were
    // there.
    chart.RemoveAllSeries();
    for (int counted = 1; counted < result.FieldCount(); ++counted) {
        if (field != AllFields && field != counted)
            continue;
        std::vector<double> values = GetNumericColumn(result, counted);
        // Sorts the values in place for the bucket builder. A column for which this fails gets no
        // series.
        if (!SortDoubles(values))
            continue;

        ChartSeries& bars = chart.AddSeries(SeriesKind::Bars);
        // The colour follows the field number, not the series count, so field 3 has palette entry
        // 2 whether it is drawn alone or with the others.
        bars.colour = GetSeriesColour(counted - 1);
        bars.valueMarks = marks;
        bars.title = FieldName(result, counted);
        // The number of bars so far serves as the position of the next one, which places the
        // buckets side by side in the order they were built.
        for (const auto& bucket : OrNothing([&] { return BuildHistogramBuckets(intervals, values, min, max); }))
            bars.AddBar(bars.Count(), bucket.Count, BucketLabel(bucket));
    }
}

void DisplayXYChart(Slot& slot, int xField, int yField, const Recordset& result)
{
    Chart& chart = slot.Chart();
    chart.SetLegendVisible(false);
    ShowNumbers(chart.BottomAxis(), FieldName(result, xField));
    ShowNumbers(chart.LeftAxis(), FieldName(result, yField));
    chart.Repaint();
    if (result.RecordCount() == 0)
        return;

    ChartSeries& points = chart.AddSeries(SeriesKind::Points);
    // The series has already been added here, so its own index is the count less one.
    points.colour = GetSeriesColour(chart.SeriesCount() - 1);
    // The two columns are paired by row: each record gives the x and the y of one point.
    points.AddColumns({AsNumbers(result, xField), AsNumbers(result, yField)});
}

} // namespace vellum::client
