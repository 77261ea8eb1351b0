/*
 * Checks how the page server finds a project's place and a user's group with the portal
 * administrator's password, and how its self test reports on the archive. The functions are called
 * directly with the site's settings, and their effects are read from return values and from the
 * event log, which is emptied each time it is taken.
 */
#include "webserver/services/portal_lookups.h"

#include "tests/support/common/testing.h"
#include "tests/support/site/test_site.h"
#include "webserver/component_test.h"
#include "webserver/services/administrator.h"
#include "webserver/services/trace.h"

#include <QUrl>

using namespace vellum;
using namespace vellum::test;
using namespace vellum::webserver;

namespace {

// Gives the tests short forms of the group lookup and the self test, both run against the site's
// own archive and settings.
class PortalLookUps : public testing::Test, protected TestSite
{
protected:
    QString GroupOf(const QString& userName)
    {
        return GetUserGroup(folder.app, userName, archive.ServerName(), TestArchive::Project);
    }

    // Reduces the self test's table to the Succeeded column, one value for each row in order, so a
    // missing or extra test also fails the comparison.
    std::vector<bool> SelfTest() const
    {
        const auto results = ComponentTest(folder.app).RunTests();
        std::vector<bool> outcomes(results.RecordCount());
        for (int row = 0; row < results.RecordCount(); ++row)
            outcomes[row] = results.Value(row, results.IndexOf("Succeeded")).ToBoolean();
        return outcomes;
    }
};

} // namespace

TEST_F(PortalLookUps, ResolvingIsLoggedAndAFailureChangesNothing)
{
    // A value set beforehand shows that a failed lookup leaves the caller's variable as it was.
    QString server = "earlier";
    QString database;
    g_pParseRegisteredServer(archive.ServerName(), "Unknown.", server, database);
    EXPECT_EQ(server, "earlier");
    auto logged = events.Take();
    EXPECT_EQ(logged.value(0), "Vellum.Client.WebServer|4|Requesting connection to '" + archive.ServerName() + "'");
    EXPECT_TRUE(logged.value(1).startsWith("Vellum.Client.WebServer|1|mLumora.g_pParseRegisteredServer: Error Test="));

    g_pParseRegisteredServer(archive.ServerName(), TestArchive::Project, server, database);
    WriteEventLog("text", EventType::Error, "Other");
    // Holds three entries: the request, the result and the text written by hand. Those of the
    // failed lookup were taken above.
    logged = events.Take();
    EXPECT_TRUE(logged.value(1).endsWith("|4|RegisteredServer='LMWTesting', sServer='" + server
                                         + "', sDatabase='LMWTesting'."));
    EXPECT_EQ(logged.value(2), "Vellum.Client.WebServer, Other|1|text");
}

TEST_F(PortalLookUps, NeedTheAdministratorsSealedPassword)
{
    EXPECT_FALSE(folder.Read("VellumSvr.ini").contains(TestArchive::Password));
    EXPECT_EQ(GroupOf("engineer"), "Engineers");
    EXPECT_EQ(GroupOf("operator"), "Everyone");
    EXPECT_TRUE(Attempt([&] { GroupOf("nobody"); }));

    // Stores the right password unsealed, which must not be accepted. The group lookup then
    // answers Everyone, also the true group of operator, so that answer alone does not prove a
    // successful lookup.
    folder.Set("Settings", "PortalAdminPassword", TestArchive::Password);
    EXPECT_EQ(GroupOf("engineer"), "Everyone");
    EXPECT_EQ(ReadAttributeTag(folder.app, archive.ServerName(), TestArchive::Project, 1), "ERROR");
}

TEST_F(PortalLookUps, TheSelfTestPassesOnlyWithAnArchive)
{
    EXPECT_EQ(SelfTest(), std::vector({true, true}));
    archive.Stop();
    EXPECT_EQ(SelfTest(), std::vector({false, false}));
}

// As behind a reverse proxy: this computer's port answers, but not as an archive, and the settings name the way.
TEST_F(PortalLookUps, TheSelfTestReachesTheArchiveThroughTheSettingsURL)
{
    const auto archivePort = qgetenv("VELLUM_ARCHIVE_PORT");
    // Points the port at the page server, which answers but is no archive. A self test that went
    // by the port and not by the Server setting would fail.
    qputenv("VELLUM_ARCHIVE_PORT", QByteArray::number(QUrl(Url()).port()));
    folder.Set("Server", "Server", "http://" + archive.ServerName() + "/");
    const auto outcomes = SelfTest();
    // Put back before the result is judged, since the variable belongs to the whole process and
    // later tests read it too.
    qputenv("VELLUM_ARCHIVE_PORT", archivePort);
    EXPECT_EQ(outcomes, std::vector({true, true})) << events.Take().join('\n');
}
