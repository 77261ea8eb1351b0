// event-draw: the painted Gantt and Pareto charts and the statistics of 100,000 events, against those of 10,000.
#include "bench/benchmark.h"
#include "client/display/element/attribute_statistics.h"
#include "client/display/slot/slot.h"
#include "client/display/views/event_charts.h"

#include <QCoreApplication>

#include <random>

namespace vellum::bench {

namespace {

using namespace client;
using std::chrono::seconds;

// A week of alarms on forty tags.
Recordset Events(int count)
{
    constexpr seconds week = std::chrono::days(7);
    // The fixed seed makes repeated programs draw the same tags and durations.
    std::mt19937 engine(1);
    const Time first = Now() - week;
    Recordset events({Field("Tag", FieldType::Text), Field("Active", FieldType::Time), Field("End", FieldType::Time),
                      Field("Acknowledged", FieldType::Time)});
    for (int event = 0; event < count; ++event) {
        // Multiplying before dividing keeps the spread over the whole week: 10,000 events are
        // 60.48 s apart, so event 3 starts at second 181. Dividing first would cut the step to 60
        // s.
        const Time start = first + week * event / count;
        // End and acknowledgement are drawn separately, 0 to 299 s after the start, so either may
        // come first.
        events.AddRow({QStringLiteral("Alarm %1").arg(engine() % 40), start, start + seconds(engine() % 300),
                       start + seconds(engine() % 300)});
    }
    return events;
}

double DrawMs(const Recordset& events)
{
    // The slot is shown once, before the clock starts, and reused by the seven runs.
    Slot slot;
    slot.SetDisplayType(SlotDisplayType::Chart);
    slot.resize(1200, 600);
    slot.show();
    QCoreApplication::processEvents();

    return MedianMs(7, [&] {
        return TimeMs([&] {
            slot.ClearAll();
            DisplayAlarmGantt(slot, GanttOrder::ByTime, events);
            // repaint() paints at once instead of queuing an update, which keeps the painting
            // inside the timed part.
            slot.repaint();

            slot.ClearAll();
            DisplayAlarmPareto(slot, events);
            SetParetoMode(slot, ParetoMode::Counts);
            slot.repaint();

            TotalEvents(events, Now());
        });
    });
}

// Work that grows in step with the events gives a ratio near 10.
const Benchmark eventDraw("event-draw", [] { return Figure{DrawMs(Events(100'000)), DrawMs(Events(10'000))}; });

} // namespace

} // namespace vellum::bench
