/*
 * Measures a widget without its window frame, in screen coordinates; for twips, position and size
 * are each multiplied by 15.
 */
#include "client/foundation/window_helpers.h"

#include <QWidget>

namespace vellum::client {

QRect GetWindowRect(const QWidget& window)
{
    return {window.mapToGlobal(QPoint()), window.size()};
}

QRect GetWindowRectTwips(const QWidget& window)
{
    const auto pixels = GetWindowRect(window);
    return {pixels.topLeft() * TwipsPerPixel, pixels.size() * TwipsPerPixel};
}

} // namespace vellum::client
