// A merge into a long snapshot history against a merge into a short one.
#include "bench/benchmark.h"
#include "client/display/element/snapshot_history.h"

namespace vellum::bench {

namespace {

constexpr int Attributes = 8;
constexpr int TimedMerges = 100;
constexpr int Runs = 15;

// One row with the present time and eight numbers, 1.5 to 12.
RecordsetPtr Snapshot()
{
    std::vector<Field> fields{Field::OfTimes("DateTime", {Now()})};
    for (int attribute = 1; attribute <= Attributes; ++attribute)
        fields.push_back(Field::OfNumbers("Tag " + QString::number(attribute), {attribute * 1.5}));
    return std::make_shared<Recordset>(std::move(fields));
}

double TimeMergesUpTo(int last)
{
    const RecordsetPtr snapshot = Snapshot();
    client::SnapshotHistory history;
    const auto merge = [&](int count) {
        for (int done = 0; done < count; ++done)
            history.AppendSnapshotHistory(snapshot);
    };
    // The history is built up outside the clock, by 9,900 merges for 10,000 and by 100 for 200.
    // `last` must not be below TimedMerges.
    merge(last - TimedMerges);
    return TimeMs([&] { merge(TimedMerges); });
}

Figure MeasureSnapshotAppend()
{
    // Both sides time 100 merges, so a ratio near 1 means that the cost of a merge does not grow
    // with the merges before it.
    return {MedianMs(Runs, [] { return TimeMergesUpTo(10'000); }), MedianMs(Runs, [] { return TimeMergesUpTo(200); })};
}

const Benchmark snapshotAppend("snapshot-append", MeasureSnapshotAppend);

} // namespace

} // namespace vellum::bench
