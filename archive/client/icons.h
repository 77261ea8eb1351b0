// The pictures that the archive keeps for its items and attributes.
#pragma once

#include "archive/client/fwd.h"

#include <QByteArray>

#include <vector>

namespace vellum {

// Each picture is the content of an SVG or PNG file; empty when the icon has none of that kind.
class QRXIcon
{
public:
    int ID() const;
    const QByteArray& Image() const;
    const QByteArray& SelectedImage() const;
    const QByteArray& LargeImage() const;
};

class QRXIcons
{
public:
    QRXIconPtr Item(int iconId) const; // null when unknown

    std::vector<QRXIconPtr>::const_iterator begin() const;
    std::vector<QRXIconPtr>::const_iterator end() const;
};

} // namespace vellum
