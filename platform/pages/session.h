// What the server remembers of one visitor between requests.
#pragma once

#include <QHash>
#include <QString>

#include <utility>

namespace vellum::pages {

class Session
{
public:
    explicit Session(qint32 id)
        : m_id(id)
    {
    }

    // Random and never negative. Pages may show it: it is not what the visitor is recognised by.
    qint32 SessionID() const { return m_id; }

    QString Value(const QString& key) const { return m_values.value(key); }
    void SetValue(const QString& key, const QString& value) { m_values.insert(key, value); }

    // While its first request is served. Then nothing that an earlier page gave the visitor, such as a form keyed to
    // the session, can be from this session.
    bool IsNew() const { return m_isNew; }
    void NoteRequestServed() { m_isNew = false; }

    // The session ends once the current request is answered.
    void Abandon() { m_abandoned = true; }
    bool IsAbandoned() const { return m_abandoned; }

    // Each login gets a new token, so that one known beforehand is worthless, and anonymous visitors cannot crowd a
    // logged-in session out.
    void NoteLogin() { m_loggedIn = m_needsNewToken = true; }
    void NoteLogout() { m_loggedIn = false; }
    bool IsLoggedIn() const { return m_loggedIn; }
    bool TakeNeedForNewToken() { return std::exchange(m_needsNewToken, false); }

    // Whom the session is counted against: an anonymous one against the address it comes from, a logged-in one
    // against its account, so that nobody can push out the sessions of others by making many of their own.
    void SetVisitorAddress(QString addressKey) { m_address = std::move(addressKey); }
    void SetAccount(QString account) { m_account = std::move(account); }
    const QString& Owner() const { return m_loggedIn ? m_account : m_address; }

private:
    qint32 m_id;
    QHash<QString, QString> m_values;
    QString m_address;
    QString m_account;
    bool m_isNew = true;
    bool m_abandoned = false;
    bool m_loggedIn = false;
    bool m_needsNewToken = false;
};

} // namespace vellum::pages
