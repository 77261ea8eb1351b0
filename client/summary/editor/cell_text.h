// The kinds of value that the editor cell holds, and the rules for their texts.
#pragma once

#include <QString>

#include <optional>

namespace vellum::client {

enum class CellControlType { Text = 0, DateTime = 1, Period = 2 };

// Such as "=Now()-8h". The archive works it out; here it is kept as typed.
bool IsExpression(const QString& text);

// A date in the pattern, a period in words. An expression, an unreadable text and a date with a daylight-saving marker
// stay as they are, and so does any date when the pattern is empty.
QString FormatCellText(CellControlType type, const QString& text, const QString& datePattern);

// Typed text in the form that a cell takes as its value; nothing when it is no value of that kind.
std::optional<QString> CheckCellText(CellControlType type, const QString& typed);

// A date in the pattern, or in the general date format without one, keeping a "DST" at its end. Raises the
// type-mismatch error for a text that is no date.
QString NormaliseDateTime(const QString& text, const QString& datePattern);

} // namespace vellum::client
