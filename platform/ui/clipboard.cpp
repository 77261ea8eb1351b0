/*
 * Passes text and pictures straight to and from the application's one QGuiApplication clipboard,
 * without keeping a copy here.
 */
#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vellum {

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void SetClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void SetClipboardImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

} // namespace vellum
