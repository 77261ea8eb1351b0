/*
 * Checks which ticks and labels TicksFor chooses for numbers, times and bar texts at various axis
 * lengths. A test fills the fixture's ChartContent with series and axis settings, then reads ticks
 * through Ticks or Labels, which compute them afresh from that content on each call. Label widths
 * are measured with the same font metrics that TicksFor receives, so the overlap checks hold for
 * whatever default font the machine has.
 */
#include "platform/ui/chart/axis_ticks.h"

#include "platform/core/user_locale.h"
#include "tests/support/common/testing.h"

#include <QFont>

namespace vellum {
namespace {

class AxisTicks : public testing::Test
{
protected:
    // The series is held by pointer, so the returned reference stays valid when later calls make
    // the vector grow.
    ChartSeries& Add(SeriesKind kind) { return *content.series.emplace_back(std::make_unique<ChartSeries>(kind)); }

    std::vector<AxisTick> Ticks(AxisSide side, int length) const
    {
        return TicksFor(content, side, {length, 200, metrics});
    }

    QStringList Labels(AxisSide side, int length) const
    {
        QStringList labels;
        for (const AxisTick& tick : Ticks(side, length))
            labels.append(tick.label);
        return labels;
    }

    // Drops earlier series first, so that a loop can call it again and the bottom axis spans just
    // these two times.
    void ShowTimes(Time from, Time to, const QString& pattern)
    {
        content.series.clear();
        Add(SeriesKind::Line).AddPoints({{AxisValue(from), 0}, {AxisValue(to), 1}});
        content.bottom.datePattern = pattern;
    }

    void ExpectNoOverlap(AxisRange range, int length) const
    {
        const auto ticks = Ticks(AxisSide::Bottom, length);
        EXPECT_FALSE(ticks.empty()) << length;
        for (size_t next = 1; next < ticks.size(); ++next) {
            // Turns a distance in axis units into pixels: on the range -1 to 100 at length 700,
            // neighbouring bars are 1 * 700 / 101, about 6.9 pixels, apart.
            const double apart = (ticks[next].position - ticks[next - 1].position) * length / range.Size();
            // Labels are centred on their ticks, so two of them stay clear of each other when the
            // ticks are further apart than half of both widths together.
            EXPECT_GT(apart,
                      (metrics.size(0, ticks[next].label).width() + metrics.size(0, ticks[next - 1].label).width()) / 2)
                << ticks[next].label << " at " << length;
        }
    }

    ChartContent content;
    const QFontMetrics metrics{QFont()};
};

TEST_F(AxisTicks, NumbersAreRoundAndInTheUsersLocale)
{
    const ScopedLocale german{QLocale(QLocale::German)};
    Add(SeriesKind::Points).AddPoints({{0, -0.1}, {2, 0.3}});

    EXPECT_EQ(Labels(AxisSide::Left, 150).join(' '), "-0,1 0 0,1 0,2 0,3");

    // At 2000 pixels there is room for finer steps, but the fixed increment keeps the labels to
    // whole numbers.
    content.bottom.increment = 1;
    EXPECT_EQ(Labels(AxisSide::Bottom, 2000).join(' '), "0 1 2");

    content.bottom.labels = AxisLabels::None;
    EXPECT_EQ(Labels(AxisSide::Bottom, 2000), QStringList());
}

TEST_F(AxisTicks, BothAxesShowOneSetOfDigitsInEveryScript)
{
    for (const auto* name : {"ar_EG", "fa_IR", "ff_Adlm_GN"}) {
        const ScopedLocale locale{QLocale(name)};
        ShowTimes(test::At("2027-01-03 09:00:00"), test::At("2027-01-03 21:00:00"), GeneralDatePattern());
        // A second series brings a negative fraction and a number above a thousand to the left
        // axis, so sign, decimal point and grouping are formatted too; its times lie within the
        // first series' range and leave the bottom axis as it was.
        Add(SeriesKind::Line)
            .AddPoints({{AxisValue(test::At("2027-01-03 10:00:00")), -43.31},
                        {AxisValue(test::At("2027-01-03 11:00:00")), 1200.5}});
        const QString shown = Labels(AxisSide::Left, 300).join(' ') + ' ' + Labels(AxisSide::Bottom, 1200).join(' ');
        EXPECT_EQ(test::DigitSets(shown), QStringList("0")) << name << ": " << shown;
    }
}

TEST_F(AxisTicks, TimesStayOnLocalMidnightAcrossDaylightSaving)
{
    // The range starts at an odd time in winter and runs through the summer. Ticks a fixed number
    // of hours apart would slip to 23:00 or 01:00 after a clock change in a zone that has one.
    ShowTimes(test::At("2024-01-01 09:13:00"), test::At("2024-12-20 17:00:00"), "HH:MM:SS");

    const QStringList labels = Labels(AxisSide::Bottom, 1200);

    EXPECT_GE(labels.size(), 6);
    EXPECT_EQ(labels.count("00:00:00"), labels.size());
}

TEST_F(AxisTicks, TimesNeverOverlapAndNeverRunOut)
{
    using namespace std::chrono_literals;
    const Time from = test::At("2024-03-09 23:59:58");
    // The spans run from three seconds to about 28 years, to take in steps from seconds up to
    // years. The start is two seconds before midnight, so even the shortest span crosses into a
    // new day.
    for (const std::chrono::seconds span : {3s, 100s, 4000s, 30'000s, 200'000s, 3'000'000s, 900'000'000s}) {
        ShowTimes(from, from + span, "M/d/yyyy HH:MM:SS");
        for (const int length : {120, 333, 1900})
            ExpectNoOverlap({AxisValue(from), AxisValue(from + span)}, length);
    }
}

TEST_F(AxisTicks, TextsThinOutInsteadOfOverlapping)
{
    ChartSeries& bars = Add(SeriesKind::Bars);
    for (int bar = 0; bar < 100; ++bar)
        bars.AddBar(bar, 1, QString("%1 to %2").arg(bar * bar).arg(bar * bar + 1));
    // The fixed range leaves one unit free on the left of bar 0 and on the right of bar 99, and
    // equals the range that ExpectNoOverlap uses to convert to pixels.
    content.bottom = {.labels = AxisLabels::Texts, .fixedRange = AxisRange{-1, 100}};

    for (const int length : {100, 700, 3000})
        ExpectNoOverlap({-1, 100}, length);
    // At 20000 pixels each bar has about 198 of them, enough for the longest text, \"9801 to
    // 9802\", so none may be left out.
    EXPECT_EQ(Labels(AxisSide::Bottom, 20000).size(), 100);
}

TEST_F(AxisTicks, ACrowdedRankingKeepsItsTopLabelAndHiddenBarsHaveNone)
{
    ChartSeries& shown = Add(SeriesKind::HorizontalBars);
    ChartSeries& hidden = Add(SeriesKind::HorizontalBars);
    hidden.active = false;
    // Shown bars take the even places 0 to 98 and hidden ones the odd places 1 to 99. A hidden bar
    // is therefore the topmost, and would take the place of \"49\" if it were counted.
    for (int bar = 0; bar < 50; ++bar) {
        shown.AddBar(2 * bar, bar, QString::number(bar));
        hidden.AddBar(2 * bar + 1, bar, "hidden");
    }
    content.left.labels = AxisLabels::Texts;

    // Labels on a vertical axis need height, not width: with an ascent of 12, for example, 100 /
    // 12 + 1 allows at most 9 of them.
    EXPECT_LE(Labels(AxisSide::Left, 100).size(), 100 / metrics.ascent() + 1);
    EXPECT_TRUE(Labels(AxisSide::Left, 100).endsWith("49"));
    EXPECT_EQ(Labels(AxisSide::Left, 5000).size(), 50);
}

} // namespace
} // namespace vellum
