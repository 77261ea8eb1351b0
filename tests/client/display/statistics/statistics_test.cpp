/*
 * Checks the arithmetic behind the statistics and histograms of a series, mostly against figures
 * that can be worked out by hand. GetNumericColumn takes the usable numbers from a result,
 * CalcStatistics turns such numbers into figures or into nothing when there are none, and
 * BuildHistogramBuckets counts sorted values between two limits. Many cases sit at the edges of
 * double arithmetic, where a simpler formula would overflow or drift, so most comparisons are
 * exact on purpose.
 */
#include "client/display/statistics/histogram_buckets.h"
#include "client/display/statistics/series_statistics.h"
#include "platform/core/user_locale.h"
#include "tests/support/common/testing.h"

namespace vellum::client {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Sorts the values before they are counted, so the tests can give them in any order. The result
// has two entries more than there are intervals: the first counts what lies below the minimum and
// the last what lies above the maximum.
std::vector<int> Counts(int intervals, std::vector<double> values, double min, double max)
{
    SortDoubles(values);
    std::vector<int> counts;
    for (const HistogramBucket& bucket : BuildHistogramBuckets(intervals, values, min, max))
        counts.push_back(bucket.Count);
    return counts;
}

// No figures at all become a count of -1, which no real series can have, so a comparison fails
// visibly.
SeriesStatistics StatisticsOf(std::vector<double> values)
{
    return CalcStatistics(std::move(values)).value_or(SeriesStatistics{.Count = -1});
}

TEST(NumericColumn, KeepsOnlyFiniteNumbers)
{
    // The decimal comma in "2,5" is read by the user's locale, which stays German until the end of
    // the test. "1e999" is too large for a double and is dropped like the infinities.
    const ScopedLocale german{QLocale(QLocale::German)};
    const Recordset result({Field::OfNumbers("Numbers", {3, NullNumber, Infinity, -Infinity, 1}),
                            Field::OfTexts("Texts", {"2,5", "Bad", "", QString(), "1e999"}),
                            Field::OfTimes("Times", {Now()}), Field::OfNumbers("Running", {1, 0}, FieldType::Boolean)});

    EXPECT_EQ(GetNumericColumn(result, 0), (std::vector{3.0, 1.0}));
    EXPECT_EQ(GetNumericColumn(result, 1), std::vector{2.5});
    // A column of times, one of booleans, and an index past either end all give no numbers, and
    // therefore no statistics.
    for (const int field : {2, 3, 4, -1})
        EXPECT_FALSE(CalcStatistics(GetNumericColumn(result, field))) << field;
}

TEST(Statistics, MatchFiguresWorkedOutByHand)
{
    // The sum is 40, so the mean is 5, and the squared deviations add up to 32, divided by 8 - 1.
    // In order the middle values are 4 and 5, hence 4.5. The confidence figures are about 1.96 and
    // 2.58 times the deviation over the root of 8.
    const SeriesStatistics figures = StatisticsOf({9, 4, 2, 5, 4, 7, 4, 5});

    EXPECT_EQ(figures.Count, 8);
    EXPECT_EQ(figures.Minimum, 2);
    EXPECT_EQ(figures.Maximum, 9);
    EXPECT_EQ(figures.Range, 7);
    EXPECT_EQ(figures.Sum, 40);
    EXPECT_EQ(figures.Mean, 5);
    EXPECT_EQ(figures.Median, 4.5);
    EXPECT_DOUBLE_EQ(figures.Variance, 32.0 / 7);
    EXPECT_NEAR(figures.StdDeviation, 2.1380899353, 1e-9);
    EXPECT_NEAR(figures.Confidence95, 1.4815913149, 1e-8);
    EXPECT_NEAR(figures.Confidence99, 1.9471478700, 1e-7);
}

TEST(Statistics, FindTheMedianInAnyOrder)
{
    // An even count takes the mean of the two middle values. In the last case adding them first
    // would overflow to infinity.
    const std::pair<std::vector<double>, double> cases[] = {{{7}, 7},
                                                            {{1, 3}, 2},
                                                            {{5, 1, 3}, 3},
                                                            {{1, 2, 3, 4}, 2.5},
                                                            {{4, 3, 2, 1}, 2.5},
                                                            {{1, 2, 3}, 2},
                                                            {{1e308, 1e308}, 1e308}};
    for (const auto& [values, median] : cases)
        EXPECT_EQ(StatisticsOf(values).Median, median);
}

TEST(Statistics, HaveNoSpreadForOneValueOrAConstant)
{
    // One value would divide by 1 - 1 = 0. Adding 0.1 up 300,000 times gathers rounding errors,
    // yet the mean must be exactly 0.1 and the spread exactly zero.
    for (const size_t count : {1, 300'000}) {
        const SeriesStatistics figures = StatisticsOf(std::vector(count, 0.1));
        EXPECT_EQ(figures.Mean, 0.1);
        EXPECT_EQ(figures.Variance, 0);
        EXPECT_EQ(figures.Confidence99, 0);
    }
}

TEST(Statistics, GiveZeroForAFigureTooLargeToHold)
{
    // The distance between these values is 2e308, more than a double can hold, while the values
    // themselves remain valid.
    const SeriesStatistics figures = StatisticsOf({-1e308, 1e308});

    EXPECT_EQ(figures.Range, 0);
    EXPECT_EQ(figures.Variance, 0);
    EXPECT_EQ(figures.Maximum, 1e308);
}

TEST(HistogramBuckets, HoldTheirUpperBound)
{
    // The intervals are 2 wide. -1 lies below, 0 and 2 fall in the first, 2.5 in the second, 10 in
    // the last, and 11 lies above.
    EXPECT_EQ(Counts(5, {11, -1, 0, 2, 2.5, 10}, 0, 10), (std::vector{1, 2, 1, 0, 0, 1, 1}));
    EXPECT_EQ(Counts(2, {-2, -1}, 0, 10), (std::vector{2, 0, 0, 0}));
    EXPECT_EQ(Counts(2, {-1, 11, 12}, 0, 10), (std::vector{1, 0, 0, 2}));
    // Equal limits are allowed: both fives go into the first interval, while 4 and 6 still count
    // as outside.
    EXPECT_EQ(Counts(2, {4, 5, 5, 6}, 5, 5), (std::vector{1, 2, 0, 1}));
    EXPECT_EQ(Counts(2, {0}, 0, 0), (std::vector{0, 1, 0, 0}));
    // The width of this range overflows although both limits are finite. The middle bound must
    // still come out as 0 and part -1 from 1.
    EXPECT_EQ(Counts(2, {-1, 1}, -1e308, 1e308), (std::vector{0, 1, 1, 0}));
}

TEST(HistogramBuckets, DoNotDriftFromRoundBounds)
{
    // Ten widths of 0.1 add up to less than 1.
    EXPECT_EQ(Counts(10, {0.3, 0.8, 1}, 0, 1), (std::vector{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0}));
    // Index 1 is the first real interval, after the one for values below the minimum. Its bound
    // must be exactly 0 and not a tiny remainder of -0.1 + 0.1.
    EXPECT_EQ(BuildHistogramBuckets(4, {}, -0.1, 0.3)[1].Upper, 0);
    // The number nearest to 2.3 is a little less, and so is a fifth of it: 0.46 still belongs in "0 to 0.46".
    EXPECT_EQ(Counts(5, {0.46, 0.92, 1.38, 1.84, 2.3}, 0, 2.3), (std::vector{0, 1, 1, 1, 1, 1, 0}));
    // A bound that has no short decimal form must not be rounded to one.
    EXPECT_EQ(BuildHistogramBuckets(3, {}, 0, 1)[1].Upper, 1.0 / 3);
}

TEST(HistogramBuckets, RefuseLimitsThatMakeNoSense)
{
    for (const int intervals : {0, -5, MaxHistogramIntervals + 1})
        EXPECT_TRUE(test::Raises(ErrorCode::InvalidArgument, [=] { Counts(intervals, {1}, 0, 10); })) << intervals;
    // Only a maximum below the minimum is refused, as equal limits are valid.
    EXPECT_TRUE(test::Raises(ErrorCode::InvalidArgument, [] { Counts(5, {1}, 10, 0); }));
}

} // namespace
} // namespace vellum::client
