/*
 * Checks password hashes, the limit on waiting for a hashing slot, and the sealing of text with a
 * key file. Hashing tests compare right and wrong passwords and then fill the slots with threads;
 * the sealing test changes the text, the key and the key file's permissions in turn.
 */
#include "platform/secrets/secrets.h"
#include "tests/support/common/testing.h"

#include <QFile>
#include <QTemporaryDir>

#include <thread>

namespace vellum::test {

using namespace secrets;

TEST(Secrets, AHashKnowsOnlyItsOwnPassword)
{
    const QByteArray hash = HashPassword("pässword");
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_TRUE(VerifyPassword(hash, "pässword"));
    EXPECT_FALSE(VerifyPassword(hash, "Pässword"));
    EXPECT_FALSE(VerifyPassword({}, ""));
}

TEST(Secrets, AHashWaitsForItsTurnOnlyAsLongAsItIsLet)
{
    const QByteArray hash = HashPassword("pässword", HashCost::Minimal);
    std::atomic<bool> hashing = true;
    std::vector<std::jthread> crowd;
    crowd.reserve(3);
    for (int thread = 0; thread < 3; ++thread) {
        crowd.emplace_back([&] {
            while (hashing)
                HashPassword("other");
        });
    }
    {
        // Until the crowd has taken all the slots, a check finds one free at once.
        const HashTurnLimit limit(QDeadlineTimer(0), Error(ErrorCode::Overflow, "busy"));
        // Polled, because the threads need a moment to fill the slots; until then the check
        // succeeds and raises nothing.
        EXPECT_TRUE(WaitUntil([&] { return Raises(ErrorCode::Overflow, [&] { VerifyPassword(hash, "pässword"); }); }));
    }
    hashing = false;
    // Destroying a jthread joins it, so no slot is still held when the last check runs with an
    // expired deadline.
    crowd.clear();
    const HashTurnLimit late(QDeadlineTimer(0), Error(ErrorCode::Overflow, "busy"));
    EXPECT_TRUE(VerifyPassword(hash, "pässword")) << "a free slot is taken even at the deadline";
}

TEST(Secrets, ASealOpensOnlyUnchangedAndWithItsPrivateKey)
{
    const QTemporaryDir folder;
    const QString key = folder.filePath("key");
    const QString sealed = Seal("top secret", key);
    EXPECT_EQ(Unseal(sealed, key), "top secret");
    // Empty text must come back as a value, not as a failed Unseal, and a leading byte order mark
    // must survive.
    for (const QString& plain : {QString(""), QStringLiteral("\uFEFFpässword")})
        EXPECT_EQ(Unseal(Seal(plain, key), key), plain);

    QString changed = sealed;
    // Choosing between two letters makes sure that the character really changes, whatever it was.
    changed[5] = changed[5] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Unseal(changed, key));
    EXPECT_FALSE(Unseal("short", key));
    EXPECT_FALSE(Unseal(sealed, folder.filePath("missing")));
    EXPECT_FALSE(Unseal(Seal("other", folder.filePath("other")), key));

    // A key file that others can read raises an error, whereas a missing one just gives no text.
    QFile::setPermissions(key, QFile::ReadOwner | QFile::ReadOther);
    EXPECT_TRUE(Raises(ErrorCode::InputOutput, [&] { Unseal(sealed, key); }));
}

} // namespace vellum::test
