// The pictures that the archive keeps for its items and attributes.
#pragma once

#include "archive/client/fwd.h"
#include "archive/protocol/records.h"

#include <QByteArray>

#include <vector>

namespace vellum {

// Each picture is the content of an SVG or PNG file; empty when the icon has none of that kind.
class QRXIcon
{
public:
    explicit QRXIcon(protocol::IconRecord record);

    int ID() const { return m_record.id; }
    const QByteArray& Image() const { return m_record.image; }
    const QByteArray& SelectedImage() const { return m_record.selectedImage; }
    const QByteArray& LargeImage() const { return m_record.largeImage; }

private:
    protocol::IconRecord m_record;
};

class QRXIcons
{
public:
    QRXIcons() = default;
    explicit QRXIcons(const std::vector<protocol::IconRecord>& records);

    QRXIconPtr Item(int iconId) const; // null when unknown

    std::vector<QRXIconPtr>::const_iterator begin() const { return m_icons.begin(); }
    std::vector<QRXIconPtr>::const_iterator end() const { return m_icons.end(); }

private:
    std::vector<QRXIconPtr> m_icons;
};

} // namespace vellum
