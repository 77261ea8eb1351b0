// What the digits and the direction of a text are, apart from the script it is written in.
#pragma once

#include <QString>

namespace vellum {

// Marks that only steer the direction of the text, such as those that Arabic dates and Persian numbers hold.
bool IsDirectionMark(char32_t c);

// The decimal digits of every script as 0 to 9, those beyond the Basic Multilingual Plane included.
QString WithLatinDigits(QStringView text);

// The text as a unit that keeps the direction of its own first letter or mark, whatever the direction of the line it
// is shown in, each of its lines on its own. Only for showing: what is stored, copied or read back keeps the text as it
// was.
QString IsolateDirection(const QString& text);

} // namespace vellum
