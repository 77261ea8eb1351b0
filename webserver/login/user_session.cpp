#include "webserver/login/user_session.h"

#include "platform/http/client_address.h"
#include "webserver/login/cipher.h"

namespace vellum::webserver {

UserSession::UserSession(pages::Session& session, const ResourceTexts& texts)
    : m_session(session)
    , m_texts(texts)
{
}

bool UserSession::IsLoggedIn() const
{
    return m_session.IsLoggedIn();
}

QString UserSession::UserID() const
{
    const auto id = m_session.Value(QStringLiteral("UserID"));
    return id.isEmpty() ? QStringLiteral("0") : id;
}

void UserSession::SetUserID(int id)
{
    m_session.SetValue("UserID", QString::number(id));
    if (id != 0 && id != -1)
        m_session.NoteLogin();
    else
        m_session.NoteLogout();
}

void UserSession::ForgetUser()
{
    SetUserID(0);
    SetUserName({});
    SetUserPassword({});
}

void UserSession::SetVisitorAddress(const QString& address)
{
    m_session.SetVisitorAddress(QString::fromLatin1(http::AddressKey(address.toLatin1())));
}

void UserSession::SetUserName(const QString& name)
{
    m_session.SetValue("UserName", name);
    // Names are told apart in no letter case.
    m_session.SetAccount(name.toCaseFolded());
}

QString UserSession::UserPassword() const
{
    return DecryptString(m_session.Value("UserPassword"), SessionID());
}

void UserSession::SetUserPassword(const QString& password)
{
    m_session.SetValue("UserPassword", EncryptString(password, SessionID()));
}

QString UserSession::ValueOr(const QString& key, Text none) const
{
    const auto value = m_session.Value(key);
    return value.isEmpty() ? m_texts[none] : value;
}

} // namespace vellum::webserver
