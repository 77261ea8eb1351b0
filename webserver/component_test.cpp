/*
 * Checks an installation by making real lookups in the archive and recording whether each gave the
 * expected kind of answer. RunTests lays out the columns and RunAllTests adds the rows. Each check
 * runs inside OrNothing, so one that raises becomes a failed row and the next still runs.
 */
#include "webserver/component_test.h"

#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "webserver/services/inifile.h"
#include "webserver/services/portal_lookups.h"
#include "webserver/services/system_info.h"

namespace vellum::webserver {
namespace {

// The archive must hold this project, report EveryoneGroup for this user and have a number in this
// attribute, or the checks fail even when the server works.
constexpr auto TestProject = "LMWTesting";
constexpr auto UserWithoutGroup = "operator";
constexpr qint32 NumericAttribute = 1;

// The archive as the pages reach it. Behind a reverse proxy only the settings' URL leads there: this computer's name
// would mean plain HTTP to a port where TLS may answer.
QString ArchiveOf(const AppFolder& app)
{
    cInifile settings(app.SettingsFile());
    return settings.Read("Server", "Server", GetLocalComputerName() + "\\Quorix");
}

bool TestGroupFromUserForUserNotPartOfGroup(const AppFolder& app)
{
    const auto group = GetUserGroup(app, UserWithoutGroup, ArchiveOf(app), TestProject);
    return group.compare(EveryoneGroup, Qt::CaseInsensitive) == 0;
}

// Passes for any text that parses as a number; the value itself is not compared.
bool TestGetTramelAttributeValue(const AppFolder& app)
{
    return ParseNumber(ReadAttributeTag(app, ArchiveOf(app), TestProject, NumericAttribute)).has_value();
}

// The values go in by position, so their order must match the columns that RunTests appends.
void AddTestResult(Recordset& results, const char* name, const char* description, bool succeeded)
{
    results.AddRow({name, description, succeeded});
}

void RunAllTests(const AppFolder& app, Recordset& results)
{
    AddTestResult(results, "TestGroupFromUserForUserNotPartOfGroup", "Test Group From User For User Not Part Of Group",
                  OrNothing([&] { return TestGroupFromUserForUserNotPartOfGroup(app); }));
    AddTestResult(results, "TestGetTramelAttributeValue", "Tests Tramel Attribute Value is returned correctly",
                  OrNothing([&] { return TestGetTramelAttributeValue(app); }));
}

} // namespace

ComponentTest::ComponentTest(AppFolder app)
    : m_app(std::move(app))
{
}

Recordset ComponentTest::RunTests() const
{
    Recordset results;
    results.AppendField("Name", FieldType::Text, 80);
    results.AppendField("Description", FieldType::Text, 256);
    results.AppendField("Succeeded", FieldType::Boolean);
    RunAllTests(m_app, results);
    return results;
}

} // namespace vellum::webserver
