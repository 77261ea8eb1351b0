/*
 * Keeps the fixed pictures, those of the display types and the server's icons in one image list,
 * under keys that tell them apart. Server icons come and go as a set while the others stay.
 * ResolveImageKey turns a node's value into a pair of keys and remembers it until the server icons
 * change.
 */
#include "client/tree/schema_images.h"

#include "archive/client/icons.h"
#include "client/foundation/display_type_icons.h"
#include "client/tree/tree_icons.h"

namespace vellum::client {

namespace {

// Icon 12 has the keys N12 and S12.
NodeImages ImagesOf(const QString& key)
{
    return {'N' + key, 'S' + key};
}

} // namespace

SchemaImages::SchemaImages(ImageList& imlSchema)
    : m_imlSchema(imlSchema)
{
    using namespace image_key;
    for (const QString key : {RootBad, RootOk, RootWarn, NodeWarn, NodeLoad, NodeConnect})
        m_imlSchema.Add(key, TreeIcon(key.toLower()));
    m_imlSchema.Add("NDEFAULT", TreeIcon("node_default"));
    m_imlSchema.Add("SDEFAULT", TreeIcon("node_default_selected"));
    CopyDisplayTypeImages();
}

void SchemaImages::CopyDisplayTypeImages()
{
    const ImageList imlList = DisplayTypeImages();
    for (const auto& key : imlList.Keys()) {
        const auto [normal, selected] = ImagesOf(key);
        m_imlSchema.Add(normal, imlList.Icon(key));
        m_imlSchema.Add(selected, imlList.Icon(key));
    }
}

void SchemaImages::LoadServerIcons(const QRXIcons& icons)
{
    // An ID that fell back to the default picture must be resolved again, as its icon may now be
    // there.
    m_resolved.clear();
    const auto load = [this](const QString& key, const QByteArray& picture) {
        // Only keys for which Add returned true are noted, so RemoveServerIcons leaves the others
        // alone.
        if (m_imlSchema.Add(key, IconFromBytes(picture)))
            m_loadedKeys << key;
    };
    for (const auto& icon : icons) {
        const auto [normal, selected] = ImagesOf(QString::number(icon->ID()));
        load(normal, icon->Image());
        load(selected, icon->SelectedImage().isEmpty() ? icon->Image() : icon->SelectedImage());
    }
}

void SchemaImages::RemoveServerIcons()
{
    m_resolved.clear();
    for (const auto& key : std::exchange(m_loadedKeys, {}))
        m_imlSchema.Remove(key);
}

NodeImages SchemaImages::ResolveImageKey(const Variant& key)
{
    if (key.IsEmpty())
        return {};
    const QString name = key.ToText();
    auto& images = m_resolved[name];
    // ImagesOf never gives an empty key, so an empty one marks a new entry. For 12 without N12 in
    // the list, the entry becomes NDEFAULT and SDEFAULT.
    if (images.normal.isEmpty())
        images = ImagesOf(m_imlSchema.Contains(ImagesOf(name).normal) ? name : "DEFAULT");
    return images;
}

} // namespace vellum::client
