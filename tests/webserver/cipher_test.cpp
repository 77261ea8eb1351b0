/*
 * Checks that deciphering undoes enciphering, that known results stay the same, and that malformed
 * text gives an empty result.
 */
#include "webserver/login/cipher.h"

#include "tests/support/common/testing.h"

using namespace vellum::webserver;

TEST(Cipher, CarriesEveryLatin1TextUnderEveryKeyThatIsNotNegative)
{
    QString text;
    for (int code = 0; code < 256; ++code) {
        for (const qint32 key : {0, 1, 250, 20240503, 2147483647}) {
            const auto cipherText = EncryptString(text, key);
            ASSERT_EQ(cipherText.size(), 2 * text.size());
            ASSERT_EQ(DecryptString(cipherText.toLower(), key), text);
        }
        // The text grows by one character a round, starting from empty. As 37 is odd, the product
        // modulo 256 takes each value from 0 to 255 once.
        text += QChar(code * 37 % 256);
    }
}

// Stored cookies and other systems' group logins depend on these staying as they are.
TEST(Cipher, KeepsItsForm)
{
    EXPECT_EQ(EncryptString("A", 12345), "41");
    EXPECT_EQ(EncryptString("Vellum", 12345), "0DD639F33A29");
    EXPECT_EQ(EncryptString("€", 1), "20AC");
    // As a signed 16-bit number 0x8000 is negative, and widened to 32 bits it is written FFFF8000.
    EXPECT_EQ(EncryptString(QChar(0x8000), 1), "FFFF8000");
}

TEST(Cipher, MalformedTextDeciphersToNothing)
{
    // An odd length, a letter beyond F, a blank, a sign, and full-width digits, which Unicode
    // counts as digits too.
    for (const auto* text : {"4", "41G1", "4 ", "+1", "４１"})
        EXPECT_EQ(DecryptString(text, 7), "") << text;
}
