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

    // The session ends once the current request is answered.
    void Abandon() { m_abandoned = true; }
    bool IsAbandoned() const { return m_abandoned; }

    // Each login gets a new token, so that one known beforehand is worthless, and anonymous visitors cannot crowd a
    // logged-in session out.
    void NoteLogin() { m_loggedIn = m_needsNewToken = true; }
    void NoteLogout() { m_loggedIn = false; }
    bool IsLoggedIn() const { return m_loggedIn; }
    bool TakeNeedForNewToken() { return std::exchange(m_needsNewToken, false); }

private:
    qint32 m_id;
    QHash<QString, QString> m_values;
    bool m_abandoned = false;
    bool m_loggedIn = false;
    bool m_needsNewToken = false;
};

} // namespace vellum::pages
