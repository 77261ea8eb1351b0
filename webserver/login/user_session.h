// Who is logged in, and to what: the values that the application keeps in the visitor's session.
#pragma once

#include "platform/pages/session.h"
#include "webserver/content/language.h"

namespace vellum::webserver {

// Names that have no value yet read as the language's text for "none".
class UserSession
{
public:
    UserSession(pages::Session& session, const ResourceTexts& texts);

    qint32 SessionID() const { return m_session.SessionID(); }
    // Its first request: a form that it posts was made in a session that has ended.
    bool IsNew() const { return m_session.IsNew(); }
    // Where the visitor is, as far as the server can tell, whom its session is counted against while nobody is
    // logged in.
    void SetVisitorAddress(const QString& address);
    void Abandon() { m_session.Abandon(); }

    bool IsLoggedIn() const;
    QString UserID() const;
    void SetUserID(int id);
    // Logs out, and forgets the name and the password.
    void ForgetUser();

    QString UserName() const { return ValueOr(QStringLiteral("UserName"), Text::NoUser); }
    void SetUserName(const QString& name);
    QString UserPassword() const;
    void SetUserPassword(const QString& password);
    QString UserGroup() const { return ValueOr(QStringLiteral("UserGroup"), Text::NoUser); }
    void SetUserGroup(const QString& group) { m_session.SetValue("UserGroup", group); }
    QString Server() const { return ValueOr(QStringLiteral("Server"), Text::NoServer); }
    void SetServer(const QString& server) { m_session.SetValue("Server", server); }
    QString Project() const { return ValueOr(QStringLiteral("Project"), Text::NoServer); }
    void SetProject(const QString& project) { m_session.SetValue("Project", project); }
    QString WebServer() const { return ValueOr(QStringLiteral("WebServer"), Text::NoServer); }

private:
    QString ValueOr(const QString& key, Text none) const;

    pages::Session& m_session;
    const ResourceTexts& m_texts;
};

} // namespace vellum::webserver
