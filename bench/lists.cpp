// Showing and sorting a long list of samples.
#include "bench/benchmark.h"
#include "client/foundation/list_services.h"
#include "client/foundation/locale_text.h"
#include "platform/core/date_pattern.h"

#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <random>

namespace vellum::bench {
namespace {

constexpr int Rows = 100'000;
constexpr QSize ListSize(800, 600);

// Out of order in every column, so that no sort has an easy time.
Recordset Samples()
{
    // With a fixed seed, the fill and the sort benchmark work on the same samples.
    std::mt19937 random(1);
    QList<Time> times(Rows);
    for (int row = 0; row < Rows; ++row)
        times[row] = TimeFromMilliseconds(1'700'000'000'000) + std::chrono::seconds(row);
    // The times stay distinct, one second apart, so sorting this column meets no ties.
    std::shuffle(times.begin(), times.end(), random);

    std::vector<Field> fields{Field::OfTimes("DateTime", times)};
    for (const auto* name : {"Level", "Flow", "Pressure", "Temperature"}) {
        QList<double> numbers(Rows);
        // Gives 0 to 999.999 in steps of a thousandth: a draw of 2,123,456 becomes 123.456.
        std::generate(numbers.begin(), numbers.end(), [&] { return static_cast<double>(random() % 1'000'000) / 1000; });
        fields.push_back(Field::OfNumbers(name, numbers));
    }
    return Recordset(std::move(fields));
}

void Fill(RecordsetList& list, const Recordset& samples)
{
    // The pattern is built once for each fill and kept in the lambda, so the format is not looked
    // up again for each cell.
    const auto timeText = [pattern = DatePattern(client::GetDefaultDateTimeFormat(false))](
                              const Field& field, int row) { return pattern.Format(field.Times()[row]); };
    client::SyncListColumns(list, samples, true);
    list.ShowRecords(samples, {{0, timeText}, {1}, {2}, {3}, {4}});
}

// An empty view is on the screen before the clock starts, and the filled one is painted before it stops.
double TimeUntilPainted(QWidget& view, const std::function<void()>& fill)
{
    view.resize(ListSize);
    view.show();
    // grab() renders the widget into a pixmap before it returns, so no event loop is needed to
    // have it laid out and painted.
    view.grab();
    return TimeMs([&] {
        fill();
        view.grab();
    });
}

Figure MeasureFill()
{
    const auto samples = Samples();
    // This list only supplies the finished cell texts. The reference tree gets them ready-made, so
    // its time holds no formatting, while ours does.
    RecordsetList source;
    Fill(source, samples);
    std::vector<QStringList> texts(Rows);
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < source.ColumnCount(); ++column)
            texts[row].append(source.CellText(row, column));
    }

    // A new list for each run, so that no run profits from the columns or rows of the one before.
    const auto ours = [&] {
        RecordsetList list;
        return TimeUntilPainted(list, [&] { Fill(list, samples); });
    };
    const auto reference = [&] {
        QTreeWidget tree;
        tree.setColumnCount(samples.FieldCount());
        tree.setUniformRowHeights(true);
        return TimeUntilPainted(tree, [&] {
            // The tree takes ownership of each item through the parent argument and deletes it
            // with itself.
            for (const auto& row : texts)
                new QTreeWidgetItem(&tree, row);
        });
    };
    return {MedianMs(5, ours), MedianMs(3, reference)};
}

template <typename Value>
double TimeStableSort(std::span<const Value> values)
{
    // Sorts row numbers and leaves the values in place: 3, 1, 2 gives the rows 1, 2, 0. Rows with
    // equal values keep their order.
    std::vector<int> rows(values.size());
    std::iota(rows.begin(), rows.end(), 0);
    return TimeMs([&] {
        std::stable_sort(rows.begin(), rows.end(), [&](int left, int right) { return values[left] < values[right]; });
    });
}

Figure MeasureSort()
{
    const auto samples = Samples();
    RecordsetList list;
    list.resize(ListSize);
    list.show();
    const auto timeSort = [&](int column) {
        // Filled afresh before the clock starts; otherwise later runs would sort a list that is
        // already in order.
        Fill(list, samples);
        return TimeMs([&] { client::SortListView(list, column, Qt::AscendingOrder); });
    };
    const auto reference = [&] {
        return TimeStableSort(samples.FieldAt(1).Numbers()) + TimeStableSort(samples.FieldAt(0).Times());
    };
    // A figure is the sum of a sort by number and one by time. The two calls may run in either
    // order, which is harmless because each refills the list first.
    return {MedianMs(9, [&] { return timeSort(1) + timeSort(0); }), MedianMs(9, reference)};
}

const Benchmark listFill("list-fill", MeasureFill);
const Benchmark listSort("list-sort", MeasureSort);

} // namespace
} // namespace vellum::bench
