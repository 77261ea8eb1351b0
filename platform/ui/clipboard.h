// The clipboard, for plain text and pictures.
#pragma once

#include <QImage>
#include <QString>

namespace vellum {

QString ClipboardText();
void SetClipboardText(const QString& text);
void SetClipboardImage(const QImage& image);

} // namespace vellum
