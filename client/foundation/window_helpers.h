// Where a widget is, and lengths in twips. For painting held back during an update, see UpdateLock.
#pragma once

#include <QRect>

class QWidget;

namespace vellum::client {

inline constexpr int TwipsPerPixel = 15;

// Rounded to the nearest pixel.
constexpr int TwipsToPixels(int twips)
{
    return qRound(static_cast<double>(twips) / TwipsPerPixel);
}

// On the screen, in logical pixels and in twips.
QRect GetWindowRect(const QWidget& window);
QRect GetWindowRectTwips(const QWidget& window);

} // namespace vellum::client
