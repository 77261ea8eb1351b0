/*
 * Draws event results as a Gantt chart of alarm periods or as a ranking of tags by count and
 * duration. Both charts first reduce the tags to small numbers with TagsOf, and those numbers then
 * index every per-tag vector: names, lanes, latest events and totals. The Gantt chart treats tags
 * that differ only in case as one, while the ranking keeps them apart. SetParetoMode works on the
 * two series that DisplayAlarmPareto has added and depends on their order.
 */
#include "client/display/views/event_charts.h"

#include "client/display/slot/slot.h"
#include "client/display/views/chart_setup.h"
#include "client/display/views/event_fields.h"
#include "client/display/views/typed_columns.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace vellum::client {

namespace {

using std::chrono::seconds;

constexpr QColor ActiveColour(255, 0, 0);
constexpr QColor AcknowledgedColour(0, 255, 0);
constexpr QColor UnacknowledgedColour(255, 255, 0);
constexpr QColor CountColour(0, 128, 0);
constexpr QColor DurationColour(128, 0, 0);

// Events are many and tags few, so rows are numbered by tag once and everything else works on the numbers.
struct Tags
{
    std::vector<QString> names; // trimmed, in order of first appearance
    // One entry for each record, holding an index into names.
    std::vector<int> ofRow;
};

Tags TagsOf(const Recordset& result, Qt::CaseSensitivity sensitivity)
{
    Tags tags;
    tags.ofRow.reserve(result.RecordCount());
    // byText remembers each raw spelling, so trimming and folding happen once per spelling; byName
    // joins the spellings that mean the same tag. Without regard to case, "Pump1", "pump1 " and
    // "Pump1" give the rows 0, 0, 0 and one name; with case they give 0, 1, 0 and two names.
    QHash<QString, int> byText;
    QHash<QString, int> byName;
    for (int row = 0; row < result.RecordCount(); ++row) {
        const QString text = result.FieldAt(TagField).TextAt(row);
        int tag = byText.value(text, -1);
        if (tag < 0) {
            const QString name = text.trimmed();
            const QString key = sensitivity == Qt::CaseSensitive ? name : name.toCaseFolded();
            // The fallback is the next free number, so getting it back means that the name is new
            // and has to be added.
            tag = byName.value(key, static_cast<int>(tags.names.size()));
            if (tag == std::ssize(tags.names))
                tags.names.push_back(name);
            byName.insert(key, tag);
            byText.insert(text, tag);
        }
        tags.ofRow.push_back(tag);
    }
    return tags;
}

// Gives tag numbers in sorted order, not names. The sort is stable, so names that differ only in
// case stay in order of first appearance.
std::vector<int> InOrderOfName(const Tags& tags)
{
    std::vector<int> order(tags.names.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&tags](int left, int right) {
        return tags.names[left].compare(tags.names[right], Qt::CaseInsensitive) < 0;
    });
    return order;
}

std::vector<int> InOrderOfLatestEvent(const Tags& tags, std::span<const Time> starts)
{
    // Holds the latest start of each tag with its row, and the row decides between equal times. If
    // A starts at 10:00 and 11:00 and B at 12:00, A comes before B, and LanesOf then puts B at the
    // bottom.
    std::vector<std::pair<Time, size_t>> latest(tags.names.size(), {NullTime, 0});
    for (size_t row = 0; row < starts.size(); ++row)
        latest[tags.ofRow[row]] = std::max(latest[tags.ofRow[row]], std::pair(starts[row], row));
    std::vector<int> order = InOrderOfName(tags);
    std::ranges::sort(order, {}, [&latest](int tag) { return latest[tag]; });
    return order;
}

// Lane 1 lies at the bottom and goes to the last tag, so the chart reads in order from the top.
std::vector<int> LanesOf(const std::vector<int>& order)
{
    std::vector<int> lanes(order.size());
    // Turns the list of tags by place into a list of lanes by tag: the order 2, 0, 1 gives tag 2
    // lane 3, tag 0 lane 2 and tag 1 lane 1.
    for (size_t place = 0; place < order.size(); ++place)
        lanes[order[place]] = static_cast<int>(order.size() - place);
    return lanes;
}

// Some sources store midnight where an event has not been acknowledged.
bool IsMidnight(Time time)
{
    // Every zone is a whole number of quarter hours from UTC, which spares most events the look-up.
    return time.time_since_epoch() % std::chrono::minutes(15) == seconds(0) && ToLocal(time).time == QTime(0, 0);
}

ChartSeries& AddGanttSeries(Chart& chart, const QString& title, const QColor& colour, int barHeight)
{
    ChartSeries& series = chart.AddSeries(SeriesKind::Gantt);
    series.title = title;
    series.colour = colour;
    series.barHeight = barHeight;
    return series;
}

// The two rankings take turns at the positions, so that each bar has a label of its own.
void AddRanking(Chart& chart, const QString& name, const QColor& colour, int firstPosition, const Tags& tags,
                const std::vector<qint64>& totals)
{
    ChartSeries& series = chart.AddSeries(SeriesKind::HorizontalBars);
    series.name = name;
    series.colour = colour;
    series.valueMarks = true;

    // Sorting by name first and then stably by total leaves equal totals in order of name. Totals
    // ascend, so the largest gets the highest position.
    std::vector<int> order = InOrderOfName(tags);
    std::ranges::stable_sort(order, {}, [&totals](int tag) { return totals[tag]; });
    int position = firstPosition;
    for (const int tag : order) {
        // A total falls below zero when events end before they start. Its bar is left out, but its
        // position is still used up.
        if (totals[tag] >= 0)
            series.AddBar(position, static_cast<double>(totals[tag]), tags.names[tag]);
        // Counts start at position 0 and take 0, 2, 4, while durations start at 1 and take 1, 3,
        // 5.
        position += 2;
    }
}

} // namespace

void DisplayAlarmGantt(Slot& slot, GanttOrder order, const Recordset& result)
{
    Chart& chart = slot.Chart();
    ChartSeries& active = AddGanttSeries(chart, QStringLiteral("Alarm active"), ActiveColour, 4);
    ChartSeries& state = AddGanttSeries(chart, QStringLiteral("Alarm acknowledgement state"), AcknowledgedColour, 2);
    ShowTimes(chart.BottomAxis());
    ShowTexts(chart.LeftAxis(), {});

    const Tags tags = TagsOf(result, Qt::CaseInsensitive);
    const Field starts = AsTimes(result, StartField);
    const Field ends = AsTimes(result, EndField);
    const Field acknowledgements = AsTimes(result, AcknowledgedField);
    const std::vector<int> lanes =
        LanesOf(order == GanttOrder::ByName ? InOrderOfName(tags) : InOrderOfLatestEvent(tags, starts.Times()));
    // Read once, so that all events still open end at the same moment in the chart.
    const Time now = Now();
    active.ReserveGanttBars(result.RecordCount());
    state.ReserveGanttBars(result.RecordCount());

    for (int row = result.RecordCount() - 1; row >= 0; --row) {
        const QString& tag = tags.names[tags.ofRow[row]];
        // Rows without a tag are not drawn, though the empty name has been given a lane, which
        // stays blank.
        if (tag.isEmpty())
            continue;
        const int lane = lanes[tags.ofRow[row]];
        const Time start = starts.Times()[row];
        const Time end = ends.Times()[row];
        const Time acknowledged = acknowledgements.Times()[row];

        // An event without a start gets no active bar but can still get an acknowledgement bar
        // below.
        if (start != NullTime)
            active.AddGanttBar(start, end == NullTime ? now : end, lane, tag);
        if (acknowledged == NullTime)
            continue;
        // For an event that ended at 10:30, an acknowledgement at 10:10 gives a bar from 10:10 to
        // 10:30 in the series colour, and one at 10:45 gives a bar from 10:30 to 10:45 in
        // UnacknowledgedColour. The midnight test guards the last case, where a stored 00:00 would
        // otherwise draw a bar from the start of the day.
        if (end == NullTime)
            state.AddGanttBar(acknowledged, now, lane, tag);
        else if (acknowledged >= end)
            state.AddGanttBar(end, acknowledged, lane, tag, UnacknowledgedColour);
        else if (!IsMidnight(acknowledged))
            state.AddGanttBar(acknowledged, end, lane, tag);
    }
    chart.Repaint();
}

void DisplayAlarmPareto(Slot& slot, const Recordset& result)
{
    const Tags tags = TagsOf(result, Qt::CaseSensitive);
    const Field starts = AsTimes(result, StartField);
    const Field ends = AsTimes(result, EndField);
    const Time now = Now();

    // Both vectors start at zero and are indexed by tag number. An event without a start adds to
    // the count but nothing to the duration.
    std::vector<qint64> counts(tags.names.size());
    std::vector<qint64> durations(tags.names.size());
    for (int row = 0; row < result.RecordCount(); ++row) {
        ++counts[tags.ofRow[row]];
        durations[tags.ofRow[row]] += TimeActive(starts.Times()[row], ends.Times()[row], now).count();
    }

    Chart& chart = slot.Chart();
    // Counts have to be added before durations, because SetParetoMode takes series 0 for the
    // counts and series 1 for the durations.
    AddRanking(chart, QStringLiteral("Event occurances"), CountColour, 0, tags, counts);
    AddRanking(chart, QStringLiteral("Event duration"), DurationColour, 1, tags, durations);
    ShowTexts(chart.LeftAxis(), {});
    ShowNumbers(chart.BottomAxis(), {}, WholeNumbers);
    chart.Repaint();
}

void SetParetoMode(Slot& slot, ParetoMode mode)
{
    Chart& chart = slot.Chart();
    const auto isRanking = [&chart](int index) { return chart.Series(index).Kind() == SeriesKind::HorizontalBars; };
    // A chart that is not a pair of rankings is left untouched, so the call does nothing while the
    // slot shows another chart type.
    if (chart.SeriesCount() != 2 || !isRanking(0) || !isRanking(1))
        return;
    const bool counts = mode == ParetoMode::Counts;
    chart.Series(0).active = counts;
    chart.Series(1).active = !counts;
    chart.BottomAxis().title = counts ? QStringLiteral("Count") : QStringLiteral("Seconds");
    chart.Repaint();
}

} // namespace vellum::client
