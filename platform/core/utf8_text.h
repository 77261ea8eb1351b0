// Text that arrives as UTF-8 bytes: from a peer, a store or a request.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace vellum {

// UTF-8 as text. Unlike QString::fromUtf8 it keeps a U+FEFF at the start: in a name, a value or a stored text it is a
// character that someone wrote, not a byte order mark, and dropping it would give back another text than went in.
// Bytes that are no UTF-8 become U+FFFD, as fromUtf8 makes them.
QString Utf8Text(QByteArrayView bytes);

} // namespace vellum
