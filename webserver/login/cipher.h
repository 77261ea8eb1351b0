// The reversible mixer that keeps passwords from plain sight in the session, the login cookie and the forms. It is not
// strong encryption. The pages' script (LMW_Forms.js) has the same algorithm and must keep the same constants.
#pragma once

#include <QString>

namespace vellum::webserver {

// Two hexadecimal digits for each character. Only characters up to U+00FF, under a key that is not negative, come back.
QString EncryptString(const QString& text, qint32 key);

// Both give the empty text unless the text consists of pairs of hexadecimal digits.
QString DecryptString(const QString& cipherText, qint32 key);
QString HexToString(const QString& digits);

} // namespace vellum::webserver
