// The pictures of the tree's nodes: its own, those of the display types, and those that the archive keeps.
#pragma once

#include "platform/core/variant.h"

#include <QHash>
#include <QStringList>

namespace vellum {
class ImageList;
class QRXIcons;
} // namespace vellum

namespace vellum::client {

namespace image_key {
inline constexpr auto RootBad = "ROOT_BAD";
inline constexpr auto RootOk = "ROOT_OK";
inline constexpr auto RootWarn = "ROOT_WARN";
inline constexpr auto NodeWarn = "NODE_WARN";
inline constexpr auto NodeLoad = "NODE_LOAD";
inline constexpr auto NodeConnect = "NODE_CONNECT";
} // namespace image_key

// Keys of the image list; both are empty for a node without a picture.
struct NodeImages
{
    QString normal;
    QString selected;
};

class SchemaImages
{
public:
    // Fills the list with the pictures that never change.
    explicit SchemaImages(ImageList& imlSchema);

    void LoadServerIcons(const QRXIcons& icons);
    void RemoveServerIcons();

    // Takes an icon ID or a display type. Empty gives no picture, and what is not in the list the default one.
    NodeImages ResolveImageKey(const Variant& key);

private:
    void CopyDisplayTypeImages();

    ImageList& m_imlSchema;
    QStringList m_loadedKeys;
    QHash<QString, NodeImages> m_resolved; // so that the nodes of a large level share their keys
};

} // namespace vellum::client
