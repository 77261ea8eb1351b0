// Icons by key, and icons made from picture files.
#pragma once

#include <QHash>
#include <QIcon>

namespace vellum {

// From the content of an SVG or PNG file; a null icon when it is neither. An SVG stays sharp at every size and scale.
QIcon IconFromBytes(const QByteArray& picture);

// From a file or a resource such as ":/tree/root_ok.svg". Use this, not QIcon(path), which needs a plug-in for SVG.
QIcon IconFromFile(const QString& path);

class ImageList
{
public:
    int Count() const { return static_cast<int>(m_icons.size()); }
    bool Contains(const QString& key) const { return m_icons.contains(key); }
    QIcon Icon(const QString& key) const { return m_icons.value(key); } // null when there is none

    // False, and nothing changes, when the key is taken or the icon is null.
    bool Add(const QString& key, const QIcon& icon);
    void Remove(const QString& key) { m_icons.remove(key); }

    QStringList Keys() const { return m_icons.keys(); } // in no particular order

private:
    QHash<QString, QIcon> m_icons;
};

} // namespace vellum
