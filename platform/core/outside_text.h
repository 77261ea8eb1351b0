// Text that came from outside, such as a user name, made safe to write into a log or an error text.
#pragma once

#include <QString>

namespace vellum {

// A field from outside is written with at most this many characters, so that no visitor can roll the history out of a
// log, or make an answer as large as he likes.
inline constexpr qsizetype LongestOutsideField = 100;

// The text with what could pass for something else shown escaped: control, format and bidirectional characters, line
// and paragraph separators, the comma that divides a log's fields, and the backslash that starts an escape, each as
// "\u{2C}"; a backslash as "\\". Past LongestOutsideField characters it is cut, and says how long it was:
// "abc…[30000 characters]". Characters are counted as they are read, never in halves of a pair.
QString OutsideField(const QString& text);

// The whole text, with only the control, format and bidirectional characters and the line and paragraph separators
// escaped, so that an entry shows as one line and as what it says.
QString WithHiddenCharactersShown(const QString& text);

} // namespace vellum
