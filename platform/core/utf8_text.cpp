#include "platform/core/utf8_text.h"

#include <QStringDecoder>

namespace vellum {

QString Utf8Text(QByteArrayView bytes)
{
    // Stateless, so that a sequence cut short at the end is replaced as fromUtf8 does, not kept for more to come.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder(bytes);
}

} // namespace vellum
