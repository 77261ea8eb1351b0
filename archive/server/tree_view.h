// The archive's items and attributes as one caller may see them.
#pragma once

#include "archive/protocol/calls.h"
#include "archive/server/caller.h"

namespace vellum::archive {

// An attribute in the item that defines it, as opposed to a favourite's copy.
struct SourceAttribute
{
    protocol::AttributeRecord record;
    int itemId = NoID;
    int tagId = 0;
    QString recordTable;
};

// No item lies deeper than this.
inline constexpr size_t DeepestLevel = 32;

class TreeView
{
public:
    TreeView(Database& database, const Caller& caller);

    // From the top level down to the item. Empty when it does not exist, or it or a group above it may not be seen.
    std::vector<protocol::ItemRecord> PathTo(int itemId) const;
    // Raises NotFound where PathTo is empty.
    protocol::ItemRecord RequireItem(int itemId) const;
    // Raises NotFound when it does not exist or may not be seen, which the caller cannot tell apart.
    SourceAttribute RequireAttribute(int attributeId) const;

    protocol::Level ReadLevel(int itemId) const;
    // Each level once.
    std::vector<protocol::Level> ReadLevels(std::vector<int> itemIds) const;
    protocol::ReadCatalogue::Answer ReadCatalogue() const;

private:
    void Describe(protocol::ElementRecord& element, ElementKind kind) const;
    protocol::ItemRecord ToItem(const Query& row) const;
    SourceAttribute ToAttribute(const Query& row) const;
    std::optional<SourceAttribute> FindAttribute(int attributeId) const;
    std::vector<protocol::AttributeRecord> ReadCopies(const protocol::ElementRecord& favourite) const;

    Database& m_database;
    const Caller& m_caller;
};

} // namespace vellum::archive
