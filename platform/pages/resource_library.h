// Reads the resources of a DLL without running any of it. Every offset in the file is checked before it is followed.
#pragma once

#include <QStringList>

#include <optional>
#include <vector>

namespace vellum::pages {

enum class ResourceType {
    Cursor = 1,
    Bitmap = 2,
    Icon = 3,
    String = 6,
    GroupCursor = 12,
    GroupIcon = 14,
    Html = 23,
};

// Types and names are texts: one that is a number is written "#23". They match in any letter case.
QString NumberedResource(int number);
QString NumberedResource(ResourceType type);

class ResourceLibrary
{
public:
    // Raises when the file cannot be read or is no sound library.
    static ResourceLibrary Load(const QString& file);
    explicit ResourceLibrary(QByteArray image);

    // In the library's order.
    QStringList Types() const;
    QStringList Names(const QString& type) const;

    // Of several languages, the first. Empty when there is no such resource.
    QByteArray Find(const QString& type, const QString& name) const;
    QString String(int id) const;

private:
    struct Resource
    {
        QString type;
        QString name;
        QByteArrayView data; // within m_image
    };

    QByteArray m_image;
    std::vector<Resource> m_resources;
};

} // namespace vellum::pages
