/*
 * Checks the line, histogram and XY charts that are drawn from a recordset, by reading points,
 * colours, titles and axes from the chart. The fixture's result mixes nulls, unreadable text, a
 * row without a time and a field without values, so one recordset covers most rules on what counts
 * as a sample. Field numbers passed to the views count the time field as 0, so Level is 1 and Mode
 * is 2. Several tests draw twice, because series and colours can outlive ClearAll(false).
 */
#include "client/display/views/trend_charts.h"

#include "client/display/views/chart_setup.h"
#include "tests/client/display/slot/shown_slot.h"

#include <QSet>

namespace vellum::client {
namespace {

using Points = std::vector<ChartPoint>;

class TrendCharts : public ShownSlot
{
protected:
    Points PointsOf(int series) { return chart.Series(series).Points(); }

    static ChartPoint Sample(const char* timeOfDay, double value) { return {AxisValue(At(timeOfDay)), value}; }

    const Recordset result{{Times("DateTime", {"10:00", "10:01", "10:02", nullptr}),
                            Field::OfNumbers("Level", {1, NullNumber, 3, 4}),
                            Field::OfTexts("Mode", {"5", "Bad", "", "8"}), Field("Idle", FieldType::Number)}};
};

TEST_F(TrendCharts, LineHasASeriesForEachFieldAndSkipsWhatIsNoSample)
{
    DisplayLineChart(slot, false, result, false);

    ASSERT_EQ(chart.SeriesCount(), 3);
    // The null at 10:01 leaves a gap, and the value 4 is lost because its row has no time to place
    // it at.
    EXPECT_EQ(PointsOf(0), (Points{Sample("10:00", 1), Sample("10:02", 3)}));
    // Text that reads as a number is a sample; "Bad" and the empty text are not.
    EXPECT_EQ(PointsOf(1), Points{Sample("10:00", 5)});
    // A field without values still gets its series, and with it a title and a colour.
    EXPECT_EQ(PointsOf(2), Points{});
    EXPECT_EQ(chart.Series(2).title, "Idle");
    EXPECT_EQ(chart.Series(2).colour, QColor(0, 0, 255));
    EXPECT_FALSE(chart.Series(0).pointMarkers);
    EXPECT_TRUE(chart.LegendVisible());
    EXPECT_EQ(chart.LeftAxis().title, "Value");
    EXPECT_EQ(chart.BottomAxis().title, "Time/Date");
    EXPECT_EQ(chart.BottomAxis().datePattern, "M/d/yyyy HH:MM:SS");
}

TEST_F(TrendCharts, NormalisedLinesCountTheirOwnSamples)
{
    DisplayLineChart(slot, true, result, true);

    // x counts samples, not rows: the null takes no number, so 3 lands at 1. No time is needed, so
    // the last row counts too.
    EXPECT_EQ(PointsOf(0), (Points{{0, 1}, {1, 3}, {2, 4}}));
    // Of "Bad" and the empty text just one uses up a number, without a point, which puts 8 at 2
    // instead of 1 or 3.
    EXPECT_EQ(PointsOf(1), (Points{{0, 5}, {2, 8}}));
    EXPECT_TRUE(chart.Series(0).pointMarkers);
    EXPECT_EQ(chart.BottomAxis().title, "Normalised Sample #");
    EXPECT_FALSE(chart.BottomAxis().IsDateTime());
}

TEST_F(TrendCharts, AnAttributeKeepsItsColourAndANewOneTakesAFreeOne)
{
    DisplayLineChart(slot, false, result, false);
    // Takes Level out for good, whereas ClearAll(false) leaves the series of Mode and Idle in
    // place for the next drawing.
    slot.ClearTrend("Level");
    slot.ClearAll(false);
    DisplayLineChart(
        slot, false,
        Recordset({Times("DateTime", {"11:00"}), Field::OfNumbers("Flow", {7}), Field::OfNumbers("Mode", {6})}), false);

    ASSERT_EQ(chart.SeriesCount(), 3);
    // Mode has moved from second to first place and keeps its red, so colour follows the attribute
    // and not the position.
    EXPECT_EQ(chart.Series(0).colour, QColor(255, 0, 0));
    EXPECT_EQ(PointsOf(0), Points{Sample("11:00", 6)});
    EXPECT_EQ(chart.Series(2).title, "Flow");
    EXPECT_EQ(chart.Series(2).colour, GetSeriesColour(3)) << "entry 2 belongs to Idle";
}

TEST_F(TrendCharts, LinesBeyondThePaletteStillDiffer)
{
    std::vector<Field> fields{Times("DateTime", {"10:00"})};
    for (int field = 0; field < 40; ++field)
        fields.push_back(Field::OfNumbers(QString::number(field), {1}));
    DisplayLineChart(slot, false, Recordset(fields), false);

    // White starts in the set, so 40 series make 41 colours if none repeats and none is white.
    QSet<QRgb> colours{QColor(Qt::white).rgb()};
    for (int series = 0; series < chart.SeriesCount(); ++series)
        colours.insert(chart.Series(series).colour.rgb());
    EXPECT_EQ(colours.size(), 41);
    EXPECT_EQ(chart.Series(12).colour, QColor(192, 192, 0));
}

TEST_F(TrendCharts, HistogramLabelsItsBucketsAndLeavesOutFieldsWithoutNumbers)
{
    // Two intervals from 0 to 5 are 2.5 wide, and one bucket at either end takes what lies
    // outside: four in all. Idle has no numbers and gets no series.
    DisplayHistogram(slot, AllFields, 2, 0, 5, result, false);

    ASSERT_EQ(chart.SeriesCount(), 2);
    // Level's 1 falls in the first interval, 3 and 4 in the second. The 4 counts although its row
    // has no time.
    EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 0}}));
    EXPECT_EQ(chart.Series(0).Labels(),
              (std::map<double, QString>{{0, "< 0"}, {1, "0 to 2.5"}, {2, "2.5 to 5"}, {3, "> 5"}}));
    EXPECT_EQ(chart.LeftAxis().title, "Occurances");
    EXPECT_EQ(chart.BottomAxis().labels, AxisLabels::Texts);

    DisplayHistogram(slot, 2, 2, 0, 5, result, false);

    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0).title, "Mode");
    // Mode is the sole series but keeps the colour it has when all fields are drawn.
    EXPECT_EQ(chart.Series(0).colour, GetSeriesColour(1));
    // The 5 belongs to "2.5 to 5", so the upper limit is inclusive, and 8 goes to the last bucket.
    EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
}

TEST_F(TrendCharts, HistogramWithImpossibleLimitsHasSeriesButNoBars)
{
    // First no intervals, then a minimum of 99 above the maximum of 5.
    for (const auto& [intervals, min] : {std::pair(0, 0.0), std::pair(10, 99.0)}) {
        DisplayHistogram(slot, 1, intervals, min, 5, result, false);
        ASSERT_EQ(chart.SeriesCount(), 1);
        EXPECT_EQ(chart.Series(0).Count(), 0);
    }
}

TEST_F(TrendCharts, XYPlotsTheRowsThatHaveBothValues)
{
    // Drawing over time first shows that the date axis and the legend do not linger in the XY
    // chart.
    DisplayLineChart(slot, false, result, false);
    slot.ClearAll();
    DisplayXYChart(slot, 2, 1, result);

    // Mode is x and Level is y. The last row takes part because time plays no role here.
    EXPECT_EQ(PointsOf(0), (Points{{5, 1}, {8, 4}}));
    EXPECT_EQ(chart.BottomAxis().title, "Mode");
    EXPECT_EQ(chart.LeftAxis().title, "Level");
    EXPECT_FALSE(chart.BottomAxis().IsDateTime());
    EXPECT_FALSE(chart.LegendVisible());

    slot.ClearAll(false);
    // There is no field 9; the chart gets an empty second series, not an error.
    DisplayXYChart(slot, 1, 9, result);

    EXPECT_EQ(PointsOf(1), Points{});
    EXPECT_EQ(chart.Series(1).colour, GetSeriesColour(1));
}

TEST_F(TrendCharts, OddResultsDrawOnUsableAxes)
{
    const auto with = [](const QList<double>& values) {
        return Recordset({Times("DateTime", {"10:00", "10:00", "09:00"}), Field::OfNumbers("A", values)});
    };
    // Covers no fields, no rows, a single point, equal values, a span too large for a double
    // (1.7e308 less -1.7e308 overflows to infinity), a subnormal value and neighbours 1e-15 apart.
    // The times repeat and run backwards.
    const Recordset results[] = {{},
                                 Recordset({Field("DateTime", FieldType::Time), Field("A", FieldType::Number)}),
                                 Recordset({Times("DateTime", {"10:00"}), Field::OfNumbers("A", {1})}),
                                 with({}),
                                 with({0, 0, 0}),
                                 with({1e300, 1e300, 1e300}),
                                 with({-1.7e308, 1.7e308, std::numeric_limits<double>::infinity()}),
                                 with({1e-320, 0, 0}),
                                 with({1, 1 + 1e-15, 1})};
    const std::function<void(const Recordset&)> views[] = {
        [this](const Recordset& odd) { DisplayLineChart(slot, false, odd, true); },
        [this](const Recordset& odd) { DisplayLineChart(slot, true, odd, false); },
        [this](const Recordset& odd) { DisplayHistogram(slot, AllFields, 100, 0, 0, odd, true); },
        [this](const Recordset& odd) { DisplayXYChart(slot, 1, 1, odd); }};
    slot.SetDisplayType(SlotDisplayType::Chart);

    for (const Recordset& odd : results) {
        for (const auto& view : views) {
            slot.ClearAll();
            view(odd);
            for (const AxisSide side : {AxisSide::Left, AxisSide::Bottom}) {
                // Flipping once per axis draws each combination both flat and in 3D.
                chart.SetView3D(!chart.View3D());
                EXPECT_FALSE(chart.Picture().isNull());
                // isnormal rejects zero, subnormal, infinite and NaN sizes, with which an axis
                // could not be scaled.
                EXPECT_TRUE(std::isnormal(chart.ShownRange(side).Size()) && chart.ShownRange(side).Size() > 0);
            }
        }
    }
}

} // namespace
} // namespace vellum::client
