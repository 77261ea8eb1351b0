// Password hashes, random tokens and sealed values. Every function may be called from any thread.
#pragma once

#include "platform/core/error.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <optional>

namespace vellum::secrets {

// A hash records its own cost. Minimal is for throw-away archives in tests.
enum class HashCost { Normal, Minimal };

// Argon2id. Only a few run at once, since each takes 64 MiB; the others wait their turn.
QByteArray HashPassword(const QString& password, HashCost cost = HashCost::Normal);
bool VerifyPassword(const QByteArray& hash, const QString& password);

// While one lives, the hashes of its thread wait for their turn only until the deadline, and then raise `busy`, so
// that a server can tell its caller at once that it is alive but crowded.
class HashTurnLimit
{
public:
    HashTurnLimit(QDeadlineTimer deadline, Error busy);
    ~HashTurnLimit();
    Q_DISABLE_COPY_MOVE(HashTurnLimit)

    // The innermost of this thread; null when there is none.
    static const HashTurnLimit* Current();
    QDeadlineTimer Deadline() const { return m_deadline; }
    const Error& Busy() const { return m_busy; }

private:
    QDeadlineTimer m_deadline;
    Error m_busy;
    HashTurnLimit* m_outer;
};

// Takes every slot for hashes, waiting for those in use, and gives them back when it ends. For tests, which hold the
// checks that a crowd would, for as long as they need and no longer, whatever the pace of the machine.
class HashSlotsTaken
{
public:
    HashSlotsTaken();
    ~HashSlotsTaken();
    Q_DISABLE_COPY_MOVE(HashSlotsTaken)
};

// 256 random bits in 43 characters that are safe in a URL and a cookie.
QByteArray RandomToken();
// Sixteen letters and digits that are hard to mistake for each other.
QString RandomPassword();
quint32 RandomBelow(quint32 limit);

// A quick hash for telling whether a secret was seen before without keeping it. `key` is a RandomToken().
QByteArray Fingerprint(const QByteArray& key, const QByteArray& secret);

// Enciphers with the key in the file, which is created for its owner alone when it is missing.
QString Seal(const QString& plainText, const QString& keyFile);
// Nothing when the key is missing or another, or the text was changed. Raises when others can read the key file.
std::optional<QString> Unseal(const QString& sealedText, const QString& keyFile);

} // namespace vellum::secrets
