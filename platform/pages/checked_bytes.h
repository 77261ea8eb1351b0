// Little-endian reading of bytes that came from a file and cannot be trusted.
#pragma once

#include "platform/core/error.h"

#include <QtEndian>

namespace vellum::pages {

// Every member raises instead of reading beyond the end.
class CheckedBytes
{
public:
    explicit CheckedBytes(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    QByteArrayView Slice(qint64 offset, qint64 size) const
    {
        if (offset < 0 || size < 0 || offset + size > m_bytes.size())
            throw Error(ErrorCode::OutOfRange, QStringLiteral("The resource library is damaged."));
        return m_bytes.sliced(offset, size);
    }

    CheckedBytes From(qint64 offset) const { return CheckedBytes(Slice(offset, m_bytes.size() - offset)); }
    qint64 Word(qint64 offset) const { return qFromLittleEndian<quint16>(Slice(offset, 2).data()); }
    qint64 DoubleWord(qint64 offset) const { return qFromLittleEndian<quint32>(Slice(offset, 4).data()); }

    // A count of UTF-16 units, followed by the units.
    QString CountedText(qint64 offset) const
    {
        QString text(Word(offset), Qt::Uninitialized);
        qFromLittleEndian<quint16>(Slice(offset + 2, 2 * text.size()).data(), text.size(), text.data());
        return text;
    }

private:
    QByteArrayView m_bytes;
};

} // namespace vellum::pages
