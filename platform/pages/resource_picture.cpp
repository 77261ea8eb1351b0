#include "platform/pages/resource_picture.h"

#include "platform/pages/checked_bytes.h"

namespace vellum::pages {
namespace {

constexpr qsizetype HotSpotSize = 4;

// Icons and cursors are found through a group that lists their sizes.
QByteArray FirstOfGroup(const ResourceLibrary& library, int id, ResourceType groupType, ResourceType imageType)
{
    const auto group = library.Find(NumberedResource(groupType), NumberedResource(id));
    if (group.isEmpty())
        return {};
    const auto imageId = static_cast<int>(CheckedBytes(group).Word(18));
    return library.Find(NumberedResource(imageType), NumberedResource(imageId));
}

QByteArray ImageOf(const ResourceLibrary& library, int id, PictureKind kind)
{
    switch (kind) {
    case PictureKind::Icon:
        return FirstOfGroup(library, id, ResourceType::GroupIcon, ResourceType::Icon);
    case PictureKind::Bitmap:
        return library.Find(NumberedResource(ResourceType::Bitmap), NumberedResource(id));
    case PictureKind::Cursor:
        return FirstOfGroup(library, id, ResourceType::GroupCursor, ResourceType::Cursor).mid(HotSpotSize);
    }
    return {};
}

QSize SizeOf(const QByteArray& image, bool hasMask)
{
    const CheckedBytes header(image);
    if (image.startsWith("\x89PNG"))
        return {qFromBigEndian<qint32>(header.Slice(16, 4).data()), qFromBigEndian<qint32>(header.Slice(20, 4).data())};
    // The height is negative when the rows run downwards, and counts the rows of a mask too.
    const qint64 rows = static_cast<qint32>(header.DoubleWord(8));
    return {static_cast<qint32>(header.DoubleWord(4)), static_cast<int>(std::abs(rows) / (hasMask ? 2 : 1))};
}

} // namespace

std::optional<Picture> LoadPicture(const ResourceLibrary& library, int id, PictureKind kind)
{
    const auto image = ImageOf(library, id, kind);
    if (image.isEmpty())
        return std::nullopt;
    const bool isBitmap = kind == PictureKind::Bitmap;
    return Picture{isBitmap ? PictureKind::Bitmap : PictureKind::Icon, SizeOf(image, !isBitmap), image};
}

} // namespace vellum::pages
