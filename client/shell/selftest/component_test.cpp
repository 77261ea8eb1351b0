/*
 * Runs a fixed list of self-tests and returns a record for each, in the order of the list.
 * AllTests pairs names and descriptions with callables, Passes runs one and counts an exception as
 * a failure, and RunTests gathers the outcomes. The icon and naming tests only call functions,
 * while the last three need a connection to an archive. One flag goes through the whole run, so
 * that a single cause reaches the event log.
 */
#include "client/shell/selftest/component_test.h"

#include "client/foundation/attributes.h"
#include "client/foundation/value_names.h"
#include "client/shell/selftest/live_tests.h"
#include "platform/core/error.h"
#include "platform/core/event_log.h"

#include <algorithm>
#include <utility>

namespace vellum::client {

namespace {

struct Test
{
    QString name;
    QString description;
    std::function<bool()> passes;
};

// SingleValue gives "TAG" for ID 0, so getting 5 back for 5 shows that an ID other than 0 wins
// over the format.
bool IconIDsAreKept()
{
    return std::ranges::all_of(std::array{1, 2, 5, 8}, [](int iconId) {
        return Get_ICON_ID(iconId, AttributeDataFormat::SingleValue).ToLong() == iconId;
    });
}

Test IconOfFormat(const QString& formatName, AttributeDataFormat format, const Variant& expected)
{
    // Quotes tell text from numbers in the description: "TAG" appears quoted, 0 appears bare, and
    // an empty Variant appears as [Empty].
    const auto shown = expected.IsText()  ? '"' + expected.ToText() + '"'
                     : expected.IsEmpty() ? QString("[Empty]")
                                          : expected.ToText();
    // The lambda copies the format and the expected value, because it runs after this function's
    // arguments are gone.
    return {"Test_Get_ICON_ID_with_IDZero_DataFormat_" + formatName,
            QString("Test Get_ICON_ID with IconID=0, DataFormat=%1; returns %2").arg(formatName, shown),
            [=] { return Get_ICON_ID(0, format) == expected; }};
}

// The name to be copied is "Name1" in each case, and the callers list it as taken, so a new name
// has to be made.
std::function<bool()> NextNameIs(const QString& expected, const QStringList& names,
                                 Qt::CaseSensitivity letterCase = Qt::CaseSensitive)
{
    return [=] { return GetNextAttributeName(names, "Name1").compare(expected, letterCase) == 0; };
}

std::vector<Test> AllTests()
{
    using enum AttributeDataFormat;
    // The naming cases show the rule: "Copy of Name1" is used while it is free, even if "Copy(2)
    // of Name1" exists, and the number 2 appears only once the plain copy is taken.
    return {
        {"Test_Get_ICON_ID_with_IDNOTZero", "Test Get_ICON_ID with IconID not equal to 0; returns IconID",
         IconIDsAreKept},
        IconOfFormat("Unknown", Unknown, 0),
        IconOfFormat("SingleValue", SingleValue, "TAG"),
        IconOfFormat("MultiValue", MultiValue, {}),
        IconOfFormat("ADORS", ADORS, "RECORDSET"),
        IconOfFormat("TimeSeries", TimeSeries, "TREND"),
        IconOfFormat("TramelAlarm", TramelAlarm, "ALARM"),
        IconOfFormat("CrystalReport", CrystalReport, "CRYSTAL"),
        IconOfFormat("URL", URL, "WEBLINK"),
        {"TestGetNextAttributeNameWhenOnlyOneExists", "Test getting next name for an attribute",
         NextNameIs("Copy of Name1", {"Name1", "Name2", "Name3"}, Qt::CaseInsensitive)},
        {"TestGetNextAttributeNameWhenAGapExists",
         "Test getting next name for an attribute when a gap exists in the names",
         NextNameIs("Copy of Name1", {"Name1", "Copy(2) of Name1", "Name3"})},
        {"TestGetNextAttributeNameWhenACopyAlreadyExists",
         "Test getting next name for an attribute when a copy already names",
         NextNameIs("Copy(2) of Name1", {"Name1", "Copy of Name1", "Name3"})},
        {"TestLMRMaximiseSlot", "Test maximising a slot", TestLMRMaximiseSlot},
        {"TestLMRRestoreSlot", "Test restoring a slot", TestLMRRestoreSlot},
        {"TestRefreshRecordsetAfterRemove", "Test of refresh for Recordset in LMW after removing it at least once.",
         TestRefreshRecordsetAfterRemove},
    };
}

// A failure that raised is told in the event log, and so on standard error, as the page server's self-test tells its
// own. Only the first is told: the live tests share one archive, and what fails the first fails the others, or makes
// the archive hold back their logins.
bool Passes(const Test& test, bool& causeTold)
{
    bool passed = false;
    const auto failure = Attempt([&] { passed = test.passes(); });
    // The flag is set only after a test that raised. One that merely returned false has no cause
    // to tell and leaves the entry to a later test.
    if (failure && !std::exchange(causeTold, true))
        ReportEvent({ComponentTest::EventSource, EventType::Error, test.name + ": " + failure->Description()});
    return passed;
}

} // namespace

RecordsetPtr ComponentTest::RunTests() const
{
    const auto results = std::make_shared<Recordset>();
    results->AppendField("Name", FieldType::Text, 64);
    results->AppendField("Description", FieldType::Text, 256);
    results->AppendField("Succeeded", FieldType::Boolean);
    bool causeTold = false;
    // A failure does not end the loop, so the record set is complete even when no connection can
    // be made.
    for (const auto& test : AllTests())
        results->AddRow({test.name, test.description, Passes(test, causeTold)});
    return results;
}

} // namespace vellum::client
