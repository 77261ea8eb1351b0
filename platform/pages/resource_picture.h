// The icons, bitmaps and cursors of a resource library.
#pragma once

#include "platform/pages/resource_library.h"

#include <QSize>

namespace vellum::pages {

enum class PictureKind { Icon = 1, Bitmap = 2, Cursor = 3 };

struct Picture
{
    PictureKind kind; // a cursor becomes an icon
    QSize size;
    QByteArray data; // a device-independent bitmap, or for a large icon a PNG file
};

// Of an icon in several sizes, the first. Raises when the resource is damaged.
std::optional<Picture> LoadPicture(const ResourceLibrary& library, int id, PictureKind kind);

} // namespace vellum::pages
