// trend-draw: from a result of 4 x 250,000 samples to the painted line chart with all statistics, against the bare
// work of handing QCustomPlot the same samples, one replot, and a sort of each column.
#include "bench/benchmark.h"
#include "client/display/element/attribute_statistics.h"
#include "client/display/slot/slot.h"
#include "client/display/views/trend_charts.h"

#include <qcustomplot.h>

#include <random>

namespace vellum::bench {

namespace {

using namespace client;

constexpr int Columns = 4;
constexpr int Rows = 250'000;
constexpr int Runs = 7;
constexpr QSize SlotSize(1200, 600);

// Calls `valueAt` column by column with rising rows, so a generator behind it is drawn from in a
// fixed order.
Recordset ResultOf(const std::function<double(int row, int column)>& valueAt)
{
    QList<Time> times(Rows);
    // The samples are a second apart and end one second before now. Their times rise, which
    // BareMs() relies on.
    const Time start = Now() - std::chrono::seconds(Rows);
    for (int row = 0; row < Rows; ++row)
        times[row] = start + std::chrono::seconds(row);

    std::vector<Field> fields{Field::OfTimes("DateTime", times)};
    for (int column = 0; column < Columns; ++column) {
        QList<double> values(Rows);
        for (int row = 0; row < Rows; ++row)
            values[row] = valueAt(row, column);
        fields.push_back(Field::OfNumbers(QStringLiteral("Tag %1").arg(column), values));
    }
    return Recordset(fields);
}

double OursMs(const Recordset& result)
{
    // Set up and shown before the clock starts, so the runs measure a chart in a window that is
    // already on the screen.
    Slot slot;
    slot.SetDisplayType(SlotDisplayType::Chart);
    slot.resize(SlotSize);
    slot.show();
    QCoreApplication::processEvents();

    return MedianMs(Runs, [&] {
        return TimeMs([&] {
            slot.ClearAll();
            DisplayLineChart(slot, false, result, false);
            // Field 0 holds the times, so the value columns are 1 to 4.
            for (int field = 1; field <= Columns; ++field) {
                // The properties are dropped after each column; working them out is what is being
                // timed.
                LMRAttribDspProps properties;
                AddSeriesProperties(properties, result, field);
            }
            slot.repaint();
        });
    });
}

double BareMs(const Recordset& result)
{
    QVector<double> keys;
    // The plot takes its keys as double, here in seconds with the milliseconds as fraction.
    for (const Time time : result.FieldAt(0).Times())
        keys.append(static_cast<double>(ToMilliseconds(time)) / 1000);
    std::vector<QVector<double>> columns;
    QCustomPlot plot;
    for (int field = 1; field <= Columns; ++field) {
        const auto values = result.FieldAt(field).Numbers();
        columns.emplace_back(values.begin(), values.end());
        // The last argument says that the keys are sorted already, which spares QCustomPlot a sort
        // of its own. It holds because the times rise from row to row.
        plot.addGraph()->setData(keys, columns.back(), true);
    }
    // The axes are fitted once, outside the clock. The runs set the same data again, so the ranges
    // still fit.
    plot.rescaleAxes();
    plot.resize(SlotSize);
    plot.show();
    QCoreApplication::processEvents();

    return MedianMs(Runs, [&] {
        // std::sort() works in place, so each run gets fresh copies, made before the clock starts.
        // Sorting the same vectors again would measure columns already in order.
        std::vector<std::vector<double>> unsorted;
        unsorted.reserve(Columns);
        for (const QVector<double>& column : columns)
            unsorted.emplace_back(column.begin(), column.end());
        return TimeMs([&] {
            for (int column = 0; column < Columns; ++column) {
                plot.graph(column)->setData(keys, columns[column], true);
                std::sort(unsorted[column].begin(), unsorted[column].end());
            }
            // Paints before it returns; a queued replot would fall outside the timed part.
            plot.replot(QCustomPlot::rpImmediateRefresh);
        });
    });
}

Figure MeasureTrendDraw()
{
    std::mt19937 engine(1);
    std::uniform_real_distribution<double> random(0, 100);
    // The random shape draws on through the columns, so they differ. The constant one gives level
    // lines at 0, 20, 40 and 60. The rising one climbs from 0 to 249.999 in the first column, and
    // each further column lies 20 higher.
    const std::pair<const char*, std::function<double(int, int)>> shapes[] = {
        {"random", [&](int, int) { return random(engine); }},
        {"constant", [](int, int column) { return 20.0 * column; }},
        {"rising", [](int row, int column) { return row * 0.001 + 20.0 * column; }}};

    // Starts at a ratio of 0 without dividing by zero, so the first shape with a positive ratio
    // takes its place.
    Figure worst{0, 1};
    QStringList ratios;
    for (const auto& [name, valueAt] : shapes) {
        const Recordset result = ResultOf(valueAt);
        const Figure figure{OursMs(result), BareMs(result)};
        ratios.append(QStringLiteral("%1 %2").arg(name).arg(figure.oursMs / figure.referenceMs, 0, 'f', 2));
        // Compares ratios and not times: after 30 ms against 20 (1.5), a shape with 45 against 40
        // (1.125) does not replace it.
        if (figure.oursMs / figure.referenceMs > worst.oursMs / worst.referenceMs)
            worst = figure;
    }
    // Set after the loop, because taking over a figure also replaces the remark.
    worst.remark = "the worst of " + ratios.join(", ");
    return worst;
}

const Benchmark trendDraw("trend-draw", MeasureTrendDraw);

} // namespace

} // namespace vellum::bench
