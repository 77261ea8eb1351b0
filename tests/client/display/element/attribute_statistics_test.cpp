// The statistics of results that a well-kept archive would not give.
#include "client/display/element/attribute_statistics.h"
#include "client/foundation/period_text.h"
#include "platform/core/user_locale.h"
#include "tests/support/common/testing.h"

namespace vellum::client {
namespace {

using test::At;

// Names are trimmed but keep their case, so " Pump " counts as "Pump" and "pump" stands alone. The
// event from 900 to 1100 ms adds a whole second, which gives 30 + 1 = 31. An event without an end
// lasts until the time passed in, here one hour; one without a start adds no time, and one that
// ends before it starts counts as negative.
TEST(EventTotals, CountEveryEventAndWhatTimeCanBeTold)
{
    const Time ten = At("2024-05-03 10:00:00");
    const auto after = [&](int milliseconds) { return ten + std::chrono::milliseconds(milliseconds); };
    const Recordset events({
        Field::OfTexts("Tag", {"Pump", "pump", " Pump ", "Open", "Backwards", "Timeless"}),
        Field::OfTimes("Active", {ten, ten, after(900), ten, after(5000), NullTime}),
        Field::OfTimes("End", {after(30'000), after(7000), after(1100), NullTime, ten, ten}),
    });

    const auto totals = TotalEvents(events, after(3'600'000));
    const std::tuple<const char*, int, int> cases[] = {
        {"Pump", 2, 31}, {"pump", 1, 7}, {"Open", 1, 3600}, {"Backwards", 1, -5}, {"Timeless", 1, 0}};
    for (const auto& [tag, occurrences, seconds] : cases) {
        EXPECT_EQ(totals.value(tag).occurrences, occurrences) << tag;
        EXPECT_EQ(totals.value(tag).active.count(), seconds) << tag;
    }
    EXPECT_TRUE(TotalEvents({}, ten).isEmpty());
}

// A column without any number adds no properties at all. In the second column one value remains,
// so the deviation is shown as 0, although dividing by n - 1 would have no result.
TEST(SeriesProperties, SkipWhatIsNoNumber)
{
    const Recordset result({Field::OfTexts("Words", {"on", "", {}}), Field::OfTexts("Mixed", {"bad", "1.23456", {}})});
    LMRAttribDspProps properties;
    AddSeriesProperties(properties, result, 0);
    EXPECT_EQ(properties.Count(), 0);

    AddSeriesProperties(properties, result, 1);
    EXPECT_EQ(properties.Item("# Samples")->Value(), Variant(1));
    EXPECT_EQ(properties.Item("Mean")->Value(), Variant("1.2346"));
    EXPECT_EQ(properties.Item("Standard Deviation")->Value(), Variant("0"));
}

// Some of these locales write numbers with digits of their own. The interval text and the
// statistics appear side by side, so both have to use the same set, here the one that begins with
// "0".
TEST(SeriesProperties, ShowOneSetOfDigitsInEveryScript)
{
    const Recordset result({Field::OfNumbers("Level", {43.31, -2.5, 1200, 7})});
    for (const auto* name : {"ar_EG", "fa_IR", "ff_Adlm_GN", "en_US"}) {
        const ScopedLocale locale{QLocale(name)};
        LMRAttribDspProps properties;
        AddSeriesProperties(properties, result, 0);
        QString shown = FormatTimeInterval(std::chrono::seconds(3725), 10);
        // The properties are numbered from 1.
        for (int index = 1; index <= properties.Count(); ++index)
            shown += ' ' + properties.Item(index)->Value().ToText();
        EXPECT_EQ(test::DigitSets(shown), QStringList("0")) << name << ": " << shown;
    }
}

} // namespace
} // namespace vellum::client
