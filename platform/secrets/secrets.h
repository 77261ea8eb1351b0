// Password hashes, random tokens and sealed values. Every function may be called from any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vellum::secrets {

// A hash records its own cost. Minimal is for throw-away archives in tests.
enum class HashCost { Normal, Minimal };

// Argon2id. Only a few run at once, since each takes 64 MiB; the others wait their turn.
QByteArray HashPassword(const QString& password, HashCost cost = HashCost::Normal);
bool VerifyPassword(const QByteArray& hash, const QString& password);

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
