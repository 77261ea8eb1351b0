/*
 * Hashes passwords, makes random values and seals text with libsodium. Password hashes pass
 * through one process-wide semaphore, and a thread-local chain of limits decides how long a thread
 * waits for it. Sealing takes its key from a file and puts a fresh nonce before the box, so
 * unsealing needs only the text and the same file. The helpers that reach the library run its
 * initialisation first, and it takes effect once.
 */
#include "platform/secrets/secrets.h"

#include "platform/core/error.h"
#include "platform/core/utf8_text.h"

#include <QFile>
#include <QSemaphore>

#include <sodium.h>

#include <algorithm>

namespace vellum::secrets {

namespace {

// At 64 MiB for each normal hash, three at once need 192 MiB.
constexpr int ConcurrentHashes = 3;
constexpr auto Base64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QSemaphore hashSlots(ConcurrentHashes);
thread_local HashTurnLimit* turnLimit = nullptr;

void Initialise()
{
    // A static is initialised once even when threads race for it. The library answers 1 when it
    // was already started, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(ErrorCode::Internal, "The cryptography library cannot start.");
}

// The caller must keep the result in a variable for as long as it hashes, since the slot goes back
// when the releaser is destroyed.
[[nodiscard]] QSemaphoreReleaser TakeHashSlot()
{
    Initialise();
    const auto* limit = HashTurnLimit::Current();
    // The remaining time is 64-bit but the semaphore takes an int, hence the cap. A deadline that
    // has passed gives 0, which tries once without waiting; one that never expires gives -1, which
    // waits without limit.
    if (!limit)
        hashSlots.acquire();
    else if (!hashSlots.tryAcquire(1, static_cast<int>(std::min<qint64>(limit->Deadline().remainingTime(), INT_MAX))))
        throw limit->Busy();
    return QSemaphoreReleaser(hashSlots);
}

const unsigned char* Bytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

unsigned char* WritableBytes(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

QByteArray RandomBytes(qsizetype count)
{
    Initialise();
    QByteArray bytes(count, 0);
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

void CreateKey(const QString& keyFile)
{
    QFile file(keyFile);
    const QByteArray key = RandomBytes(crypto_secretbox_KEYBYTES);
    // NewOnly refuses a file that already exists, because replacing a key would make everything
    // sealed with it unreadable. The permissions are given on opening, so the file does not start
    // out with wider ones.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
        || file.write(key) != key.size() || !file.flush())
        throw Error(ErrorCode::InputOutput, QString("Cannot write %1: %2").arg(keyFile, file.errorString()));
}

std::optional<QByteArray> ReadKey(const QString& keyFile)
{
    Initialise();
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.permissions() & (QFile::ReadGroup | QFile::ReadOther))
        throw Error(ErrorCode::InputOutput, QString("%1 must be readable by its owner only.").arg(keyFile));
    // Asking for one byte more than a key has shows up a file that is too long: 33 bytes read are
    // not the 32 expected.
    const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
    return key.size() == crypto_secretbox_KEYBYTES ? std::optional(key) : std::nullopt;
}

} // namespace

QByteArray HashPassword(const QString& password, HashCost cost)
{
    const auto slot = TakeHashSlot();
    const bool minimal = cost == HashCost::Minimal;
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, bytes.constData(), bytes.size(),
                              minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw Error(ErrorCode::Internal, "There is not enough memory to hash the password.");
    // The text ends at its zero byte and holds the salt and the cost as well, so VerifyPassword()
    // needs nothing else.
    return hash;
}

bool VerifyPassword(const QByteArray& hash, const QString& password)
{
    const auto slot = TakeHashSlot();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), bytes.size()) == 0;
}

// Puts this limit in front of the thread's chain and remembers the one before. Limits must
// therefore end in the reverse order of their making, on the same thread, as scopes do.
HashTurnLimit::HashTurnLimit(QDeadlineTimer deadline, Error busy)
    : m_deadline(deadline)
    , m_busy(std::move(busy))
    , m_outer(std::exchange(turnLimit, this))
{
}

HashTurnLimit::~HashTurnLimit()
{
    turnLimit = m_outer;
}

const HashTurnLimit* HashTurnLimit::Current()
{
    return turnLimit;
}

HashSlotsTaken::HashSlotsTaken()
{
    hashSlots.acquire(ConcurrentHashes);
}

HashSlotsTaken::~HashSlotsTaken()
{
    hashSlots.release(ConcurrentHashes);
}

QByteArray RandomToken()
{
    return RandomBytes(32).toBase64(Base64);
}

QString RandomPassword()
{
    // These 50 characters leave out look-alikes such as l, o, 0, 1, B and 8. Sixteen of them give
    // about 90 bits.
    constexpr std::string_view Alphabet = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY34679";
    QString password(16, ' ');
    for (QChar& character : password)
        character = QLatin1Char(Alphabet[RandomBelow(Alphabet.size())]);
    return password;
}

quint32 RandomBelow(quint32 limit)
{
    Initialise();
    // Uniform even when the limit is no power of two, which a plain remainder would not be. Limits
    // of 0 and 1 both give 0.
    return randombytes_uniform(limit);
}

QByteArray Fingerprint(const QByteArray& key, const QByteArray& secret)
{
    Initialise();
    QByteArray hash(crypto_generichash_BYTES, 0);
    // The library takes at most 64 bytes of key, so the rest of a longer one has no effect. The 43
    // characters of a token fit whole.
    const auto keySize = std::min<size_t>(key.size(), crypto_generichash_KEYBYTES_MAX);
    crypto_generichash(WritableBytes(hash), hash.size(), Bytes(secret), secret.size(), Bytes(key), keySize);
    return hash;
}

QString Seal(const QString& plainText, const QString& keyFile)
{
    if (!QFile::exists(keyFile))
        CreateKey(keyFile);
    const auto key = ReadKey(keyFile);
    if (!key)
        throw Error(ErrorCode::InputOutput, QString("%1 cannot be read as a key.").arg(keyFile));

    // A nonce must not be used twice with one key. It is no secret and travels in front of the
    // box: 5 bytes of text become 24 + 16 + 5 = 45 bytes, or 60 characters.
    const QByteArray nonce = RandomBytes(crypto_secretbox_NONCEBYTES);
    const QByteArray plain = plainText.toUtf8();
    QByteArray box(plain.size() + crypto_secretbox_MACBYTES, 0);
    crypto_secretbox_easy(WritableBytes(box), Bytes(plain), plain.size(), Bytes(nonce), Bytes(*key));
    return QString::fromLatin1((nonce + box).toBase64(Base64));
}

std::optional<QString> Unseal(const QString& sealedText, const QString& keyFile)
{
    const auto key = ReadKey(keyFile);
    const QByteArray sealed = QByteArray::fromBase64(sealedText.toLatin1(), Base64);
    const QByteArray box = sealed.mid(crypto_secretbox_NONCEBYTES);
    // Text shorter than a nonce leaves an empty box. This has to be checked before the subtraction
    // below, which would otherwise give a negative size.
    if (!key || box.size() < crypto_secretbox_MACBYTES)
        return std::nullopt;

    QByteArray plain(box.size() - crypto_secretbox_MACBYTES, 0);
    if (crypto_secretbox_open_easy(WritableBytes(plain), Bytes(box), box.size(), Bytes(sealed), Bytes(*key)) != 0)
        return std::nullopt;
    return Utf8Text(plain);
}

} // namespace vellum::secrets
