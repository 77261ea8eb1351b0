// The archive's contents as they travel, seen through the rights of the account that asked.
#pragma once

#include "archive/protocol/codes.h"
#include "platform/core/variant.h"

#include <optional>
#include <tuple>
#include <vector>

namespace vellum::protocol {

// Stands for the parent of the top-level items.
inline constexpr int TopLevelID = 0;

struct AccountRecord
{
    QString name;
    bool isGroup = false;

    bool operator==(const AccountRecord&) const = default;
    static auto Members(auto& self) { return std::tie(self.name, self.isGroup); }
};

struct PermissionRecord
{
    AccountRecord account;
    int rights = 0;

    bool operator==(const PermissionRecord&) const = default;
    static auto Members(auto& self) { return std::tie(self.account, self.rights); }
};

struct NamedValue
{
    QString name;
    Variant value;

    bool operator==(const NamedValue&) const = default;
    static auto Members(auto& self) { return std::tie(self.name, self.value); }
};

struct ParameterRecord
{
    QString name;
    AttributeDataType dataType = AttributeDataType::Unknown;
    Variant value; // a fixed date is a Time, never text in somebody's locale

    bool operator==(const ParameterRecord&) const = default;
    static auto Members(auto& self) { return std::tie(self.name, self.dataType, self.value); }
};

struct IconRecord
{
    int id = 0;
    QByteArray image;
    QByteArray selectedImage;
    QByteArray largeImage;

    static auto Members(auto& self) { return std::tie(self.id, self.image, self.selectedImage, self.largeImage); }
};

struct ElementRecord
{
    int id = NoID;
    int iconId = NoID;
    int rights = 0;
    QString name;
    QString description;
    QString location;
    std::vector<PermissionRecord> permissions;
    std::vector<NamedValue> properties;

    bool operator==(const ElementRecord&) const = default;
    static auto Members(auto& self)
    {
        return std::tie(self.id, self.iconId, self.rights, self.name, self.description, self.location, self.permissions,
                        self.properties);
    }
};

struct ItemRecord
{
    ElementRecord element;
    int parentId = TopLevelID;
    bool isGroup = false;
    bool readOnly = false;

    static auto Members(auto& self) { return std::tie(self.element, self.parentId, self.isGroup, self.readOnly); }
};

struct AttributeRecord
{
    ElementRecord element;
    AttributeDataFormat format = AttributeDataFormat::Unknown;
    AttributeDataType dataType = AttributeDataType::Unknown;
    std::vector<ParameterRecord> parameters;

    static auto Members(auto& self) { return std::tie(self.element, self.format, self.dataType, self.parameters); }
};

// One item with what lies directly in it.
struct Level
{
    int itemId = TopLevelID;
    std::optional<ItemRecord> item; // nothing for the top level, and for an item that is gone or may not be seen
    std::vector<ItemRecord> children;
    std::vector<AttributeRecord> attributes;

    bool IsGone() const { return itemId != TopLevelID && !item; }
    static auto Members(auto& self) { return std::tie(self.itemId, self.item, self.children, self.attributes); }
};

// A favourite's copy of an attribute: the data is the source's, the rest is the favourite's.
constexpr int RightsOnCopy(int sourceRights, int favouriteRights)
{
    return RightView | (sourceRights & (RightRead | RightWrite)) | (favouriteRights & RightModify);
}

} // namespace vellum::protocol
