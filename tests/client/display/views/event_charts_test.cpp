/*
 * Checks the alarm Gantt and Pareto charts by turning the drawn bars back into short strings.
 * Events builds a recordset from clock times, a display function draws it into the slot, and
 * GanttBars or Ranking reads one series of the chart. Series 0 and 1 hold different things: active
 * periods and acknowledgement state in a Gantt chart, counts and durations in a Pareto chart. A
 * manual clock fixed at 15:00 gives events that are still active a known end.
 */
#include "client/display/views/event_charts.h"

#include "platform/core/date_pattern.h"
#include "tests/client/display/slot/shown_slot.h"

namespace vellum::client {
namespace {

class EventCharts : public ShownSlot
{
protected:
    // Times are clock times; a null pointer becomes a null cell, so an event with just a tag and a
    // start is still active and not acknowledged.
    struct Event
    {
        const char* tag;
        const char* start;
        const char* end = nullptr;
        const char* acknowledged = nullptr;
    };

    static Recordset Events(std::initializer_list<Event> events)
    {
        Recordset result({Field("Tag", FieldType::Text), Times("Active", {}), Times("End", {}), Times("Ack", {})});
        const auto cell = [](const char* time) { return time ? Variant(At(time)) : Variant::Null(); };
        for (const Event& event : events)
            result.AddRow({event.tag, cell(event.start), cell(event.end), cell(event.acknowledged)});
        return result;
    }

    // "lane label start-end colour" for each bar, sorted.
    QStringList GanttBars(int index)
    {
        // Points, Ends and BarColour run in parallel, one entry per bar. The lane is the y value
        // and also the key of its label, so a lane without a label makes the lookup throw.
        const ChartSeries& series = chart.Series(index);
        const auto clock = [](double x) { return FormatDateTime(TimeFromMilliseconds(qint64(x)), u"hh:nn"); };
        QStringList bars;
        for (int bar = 0; bar < series.Count(); ++bar) {
            const ChartPoint start = series.Points()[bar];
            bars.append(QString("%1 %2 %3-%4 %5")
                            .arg(start.y)
                            .arg(series.Labels().at(start.y), clock(start.x), clock(series.Ends()[bar]),
                                 QColor(series.BarColour(bar)).name()));
        }
        // Sorting frees the expectations from drawing order. It compares text, so lane 10 would
        // come before lane 2; the tests stay below that.
        bars.sort();
        return bars;
    }

    // "position label length" for each bar.
    QString Ranking(int index)
    {
        const ChartSeries& series = chart.Series(index);
        QStringList bars;
        // Bars are left in series order here, because the ranking itself is under test.
        for (int bar = 0; bar < series.Count(); ++bar)
            bars.append(QString("%1 %2 %3")
                            .arg(series.Points()[bar].y)
                            .arg(series.Labels().at(series.Points()[bar].y))
                            .arg(series.Points()[bar].x));
        return bars.join(", ");
    }

    const ManualClock clock{At("15:00")};
};

TEST_F(EventCharts, GanttLanesFollowTheLatestEventOrTheName)
{
    // "a " and "A" are one tag once spaces and case are ignored, so their two events share a lane.
    const Recordset events =
        Events({{"a ", "12:00", "12:30"}, {"C", "09:00", "09:10"}, {"B", "11:00", "11:30"}, {"A", "10:00", "10:30"}});

    DisplayAlarmGantt(slot, GanttOrder::ByTime, events);
    // The latest start decides the lane: a at 12:00, B at 11:00, C at 09:00.
    EXPECT_EQ(GanttBars(0), (QStringList{"1 a 10:00-10:30 #ff0000", "1 a 12:00-12:30 #ff0000",
                                         "2 B 11:00-11:30 #ff0000", "3 C 09:00-09:10 #ff0000"}));

    slot.ClearAll();
    DisplayAlarmGantt(slot, GanttOrder::ByName, events);
    // By name the lanes count backwards through the alphabet, so C takes lane 1 and a takes lane
    // 3.
    EXPECT_EQ(GanttBars(0), (QStringList{"1 C 09:00-09:10 #ff0000", "2 B 11:00-11:30 #ff0000",
                                         "3 a 10:00-10:30 #ff0000", "3 a 12:00-12:30 #ff0000"}));
}

TEST_F(EventCharts, GanttShowsTheAcknowledgementState)
{
    // The second list is the red active bar, the third the state bar. An acknowledgement before
    // the end gives green from there to the end; one at or after the end gives yellow from the end
    // to the acknowledgement, of zero length when they coincide. One that precedes the start gives
    // no state bar, and an event without a start or with a blank tag gives no bars.
    const std::tuple<Event, QStringList, QStringList> cases[] = {
        {{"A", "10:00"}, {"1 A 10:00-15:00 #ff0000"}, {}},
        {{"A", "10:00", nullptr, "11:00"}, {"1 A 10:00-15:00 #ff0000"}, {"1 A 11:00-15:00 #00ff00"}},
        {{"A", "10:00", "12:00", "11:00"}, {"1 A 10:00-12:00 #ff0000"}, {"1 A 11:00-12:00 #00ff00"}},
        {{"A", "10:00", "12:00", "13:00"}, {"1 A 10:00-12:00 #ff0000"}, {"1 A 12:00-13:00 #ffff00"}},
        {{"A", "10:00", "12:00", "12:00"}, {"1 A 10:00-12:00 #ff0000"}, {"1 A 12:00-12:00 #ffff00"}},
        {{"A", "10:00", "12:00", "00:00"}, {"1 A 10:00-12:00 #ff0000"}, {}},
        {{"A", "10:00", "09:00"}, {"1 A 10:00-09:00 #ff0000"}, {}},
        {{"A", nullptr, "12:00"}, {}, {}},
        {{"  ", "10:00", "12:00", "11:00"}, {}, {}},
    };
    slot.SetDisplayType(SlotDisplayType::Chart);
    for (const auto& [event, active, state] : cases) {
        slot.ClearAll();
        DisplayAlarmGantt(slot, GanttOrder::ByTime, Events({event}));
        EXPECT_EQ(GanttBars(0), active);
        EXPECT_EQ(GanttBars(1), state);
        // Also renders the zero-length and backwards bars, which the checks on the series alone
        // would not do.
        EXPECT_FALSE(chart.Picture().isNull());
    }
}

TEST_F(EventCharts, ParetoRanksByCountAndByDuration)
{
    DisplayAlarmPareto(slot, Events({{"A", "10:00", "10:01"},
                                     {"B", "11:00", "11:04"},
                                     {"Still active", "14:50"},
                                     {"Backwards", "10:00", "09:00"},
                                     {" A", "12:00", "12:02"},
                                     {"A", nullptr, "12:02"}}));

    // Counts sit at even positions and durations at odd ones, so the two series never share a
    // position. Shorter bars come first and ties go by name. A counts 3, including the event
    // without a start.
    EXPECT_EQ(Ranking(0), "0 B 1, 2 Backwards 1, 4 Still active 1, 6 A 3");
    // A lasts 60 + 120 = 180 seconds, and Still active runs from 14:50 to the clock's 15:00, or
    // 600. Backwards ends before it starts and gets no duration.
    EXPECT_EQ(Ranking(1), "3 A 180, 5 B 240, 7 Still active 600");

    SetParetoMode(slot, ParetoMode::Durations);
    EXPECT_TRUE(!chart.Series(0).active && chart.Series(1).active);
    EXPECT_EQ(chart.BottomAxis().title, "Seconds");

    SetParetoMode(slot, ParetoMode::Counts);
    EXPECT_TRUE(chart.Series(0).active && !chart.Series(1).active);
    EXPECT_EQ(chart.BottomAxis().title, "Count");
    // The largest count is 3, whereas the inactive series reaches 600.
    EXPECT_LT(chart.ShownRange(AxisSide::Bottom).upper, 4) << "the hidden durations must not set the scale";
}

TEST_F(EventCharts, ParetoModeLeavesAGanttChartAlone)
{
    // Set beforehand so that the last check can tell whether drawing the chart restores the
    // labels.
    chart.BottomAxis().labels = AxisLabels::None;
    DisplayAlarmGantt(slot, GanttOrder::ByTime, Events({{"A", "10:00"}}));
    SetParetoMode(slot, ParetoMode::Durations);

    // A Gantt chart has two series as well, so switching the mode without checking the chart's
    // kind would hide the active bars.
    EXPECT_TRUE(chart.Series(0).active);
    EXPECT_EQ(chart.BottomAxis().title, "Time/Date");
    EXPECT_EQ(chart.BottomAxis().labels, AxisLabels::Values) << "a cleared slot gets its labels back";
}

TEST_F(EventCharts, ReadTimesThatComeAsTextAndDoWithoutMissingFields)
{
    DisplayAlarmGantt(
        slot, GanttOrder::ByTime,
        Recordset({Field::OfTexts("Tag", {"A", "B"}), Field::OfTexts("Active", {"5/1/2024 2:00 PM", "?"})}));

    // B is dropped because "?" is no time. With no End field, A counts as still active and runs to
    // 15:00.
    EXPECT_EQ(GanttBars(0), QStringList{"1 A 14:00-15:00 #ff0000"});
}

} // namespace
} // namespace vellum::client
