/*
 * Sets up a page application on a temporary folder and a test archive, serves it through a
 * listener, and records logged events under a lock.
 */
#include "tests/support/site/test_site.h"

#include "tests/support/common/paths.h"
#include "tests/support/common/testing.h"
#include "webserver/installation.h"
#include "webserver/lumorix.h"

namespace vellum::test {

QStringList EventRecorder::Take()
{
    const std::lock_guard lock(m_mutex);
    // Emptying the list while handing it over means that each event is returned once.
    return std::exchange(m_events, {});
}

void EventRecorder::Record(const LogEvent& event)
{
    const std::lock_guard lock(m_mutex);
    m_events << QStringList{event.source, QString::number(static_cast<int>(event.type)), event.text}.join(u'|');
}

TestSite::TestSite()
    : m_site(webserver::PageApplication(folder.app))
    , m_listener({}, [this](const http::Request& request) { return m_site.Handle(request); })
{
    folder.Set("Settings", "LoginCookieKey", QString::number(CookieKey));
    folder.Set("Settings", "GroupLoginKey", QString::number(GroupKey));
    webserver::SetUpApplication(folder.app, BuildPath("lib"), {archive.ServerName(), TestArchive::Project});
    webserver::SetPortalAdminPassword(folder.app, TestArchive::Password);
}

PageClient TestSite::LoggedIn(const QString& userName) const
{
    auto visitor = Visitor();
    // A failed login is recorded as a test failure, but the visitor is returned all the same.
    EXPECT_EQ(visitor.LogIn(userName).Header("Location"), "/?WCI=Home");
    return visitor;
}

} // namespace vellum::test
