/*
 * Reads items, attributes and levels from the database as one caller may see them. Rows become
 * records through ToItem and ToAttribute, where Describe works out the caller's rights; PathTo
 * then decides whether an item can be seen along with the groups above it, and MaySee does so for
 * a single element. ReadLevel joins these into what lies directly under one item: the children and
 * attributes of a group, or the copies in a favourite.
 */
#include "archive/server/tree_view.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/parameter_values.h"

#include <algorithm>

namespace vellum::archive {

using namespace protocol;

namespace {

// The column order is a contract: ToElement reads columns 0 to 3 of this query and of the next,
// and ToItem and ToAttribute read the rest by number.
const std::string SelectItems = "SELECT id, coalesce(icon_id, -1), name, description, coalesce(parent_id, 0), "
                                "is_group, read_only FROM items ";
const std::string SelectAttributes = "SELECT id, coalesce(icon_id, 0), name, description, item_id, format, data_type, "
                                     "tag_id, record_table FROM attributes ";

bool MaySee(const ElementRecord& element)
{
    return (element.rights & RightView) != 0;
}

ElementRecord ToElement(const Query& row)
{
    return {.id = row.Int(0), .iconId = row.Int(1), .name = row.Text(2), .description = row.Text(3)};
}

QString PathText(const std::vector<ItemRecord>& path)
{
    QStringList names;
    for (const auto& item : path)
        names << item.element.name;
    return names.join('/');
}

// A date parameter can hold a moment or something else; where TimeAt gives no time, the stored
// value is passed on as it is.
Variant ParameterValue(const Query& row, int column, AttributeDataType type)
{
    const auto time = IsDateType(type) ? row.TimeAt(column) : NullTime;
    return time == NullTime ? row.Value(column) : Variant(time);
}

} // namespace

TreeView::TreeView(Database& database, const Caller& caller)
    : m_database(database)
    , m_caller(caller)
{
}

void TreeView::Describe(ElementRecord& element, ElementKind kind) const
{
    // Rights are worked out from the permissions, so those are read first. Both need element.id to
    // be set.
    element.permissions = ReadPermissions(m_database, kind, element.id);
    element.rights = m_caller.RightsIn(element.permissions, kind);
    auto row = m_database.Select(
        kind == ElementKind::Item ? "SELECT name, value FROM item_properties WHERE item_id = ? ORDER BY name"
                                  : "SELECT name, value FROM attribute_properties WHERE attribute_id = ? ORDER BY name",
        element.id);
    while (row.Next())
        element.properties.push_back({row.Text(0), row.Value(1)});
}

ItemRecord TreeView::ToItem(const Query& row) const
{
    ItemRecord item{ToElement(row), row.Int(4), row.Flag(5), row.Flag(6)};
    Describe(item.element, ElementKind::Item);
    return item;
}

SourceAttribute TreeView::ToAttribute(const Query& row) const
{
    AttributeRecord record{ToElement(row), AttributeDataFormat(row.Int(5)), AttributeDataType(row.Int(6))};
    Describe(record.element, ElementKind::Attribute);
    auto parameter = m_database.Select(
        "SELECT name, data_type, value FROM parameters WHERE attribute_id = ? ORDER BY position", record.element.id);
    while (parameter.Next()) {
        const auto type = AttributeDataType(parameter.Int(1));
        record.parameters.push_back({parameter.Text(0), type, ParameterValue(parameter, 2, type)});
    }
    return {std::move(record), row.Int(4), row.Int(7), row.Text(8)};
}

// Climbs from the item to the top level, putting each parent in front. For TopLevelID itself the
// loop does not run and the path is empty, so RequireItem raises for it.
std::vector<ItemRecord> TreeView::PathTo(int itemId) const
{
    std::vector<ItemRecord> path;
    while (itemId != TopLevelID) {
        auto row = m_database.Select(SelectItems + "WHERE id = ?", itemId);
        // A path of exactly 32 items ends the loop before this test; a 33rd step, or a loop of
        // parents, gives an empty path instead of going on.
        if (path.size() == DeepestLevel || !row.Next())
            return {};
        path.insert(path.begin(), ToItem(row));
        if (!MaySee(path.front().element))
            return {};
        itemId = path.front().parentId;
    }
    // The range stops before the item itself: in Plant/Boilers/Pump the last gets "Plant/Boilers"
    // and the first an empty location.
    for (auto item = path.begin(); item != path.end(); ++item)
        item->element.location = PathText({path.begin(), item});
    return path;
}

ItemRecord TreeView::RequireItem(int itemId) const
{
    auto path = PathTo(itemId);
    if (path.empty())
        throw Failure(ArchiveError::NotFound, QString("There is no item with the ID %1.").arg(itemId));
    return std::move(path.back());
}

// An attribute in a group that is hidden from the caller is hidden too, whatever its own list says.
std::optional<SourceAttribute> TreeView::FindAttribute(int attributeId) const
{
    auto row = m_database.Select(SelectAttributes + "WHERE id = ?", attributeId);
    if (!row.Next())
        return std::nullopt;
    auto attribute = ToAttribute(row);
    auto& element = attribute.record.element;
    const auto path = PathTo(attribute.itemId);
    // A hidden attribute is still returned, with its element cut down to ID and icon, so that
    // ReadCopies can list it. Name, properties, permissions and rights are gone, and
    // RequireAttribute then refuses it.
    if (path.empty() || !MaySee(element))
        element = {.id = element.id, .iconId = element.iconId};
    else
        element.location = PathText(path);
    return attribute;
}

SourceAttribute TreeView::RequireAttribute(int attributeId) const
{
    auto attribute = FindAttribute(attributeId);
    if (!attribute || !MaySee(attribute->record.element))
        throw Failure(ArchiveError::NotFound, QString("There is no attribute with the ID %1.").arg(attributeId));
    return std::move(*attribute);
}

// Copies of hidden attributes are listed too, without data rights, or saving the favourite would drop them.
std::vector<AttributeRecord> TreeView::ReadCopies(const ElementRecord& favourite) const
{
    std::vector<AttributeRecord> copies;
    auto row = m_database.Select(
        "SELECT attribute_id, name, description FROM favourite_attributes WHERE item_id = ? ORDER BY position",
        favourite.id);
    while (row.Next()) {
        auto source = FindAttribute(row.Int(0));
        // A copy whose attribute no longer exists is left out.
        if (!source)
            continue;
        auto& copy = copies.emplace_back(std::move(source->record));
        copy.element.name = row.Text(1);
        copy.element.description = row.Text(2);
        copy.element.rights = RightsOnCopy(copy.element.rights, favourite.rights);
        // The list and its types come from the attribute. A value stored for the favourite
        // replaces the attribute's own; the other parameters follow the attribute.
        for (auto& parameter : copy.parameters) {
            auto own = m_database.Select(
                "SELECT value FROM favourite_parameters WHERE item_id = ? AND attribute_id = ? AND name = ?",
                favourite.id, copy.element.id, parameter.name);
            if (own.Next())
                parameter.value = ParameterValue(own, 0, parameter.dataType);
        }
    }
    return copies;
}

Level TreeView::ReadLevel(int itemId) const
{
    Level level{itemId};
    const auto path = PathTo(itemId);
    if (!path.empty())
        level.item = path.back();
    if (level.IsGone())
        return level;
    if (level.item && !level.item->isGroup) {
        level.attributes = ReadCopies(level.item->element);
        return level;
    }

    const auto location = PathText(path);
    // Hidden records are dropped silently. The rest share one location, as they all lie directly
    // in the item at the end of the path.
    const auto keepIfVisible = [&](auto& list, auto record) {
        record.element.location = location;
        if (MaySee(record.element))
            list.push_back(std::move(record));
    };
    // Without an item only the top level gets this far, and its children have a null parent.
    const auto parent = level.item ? Variant(itemId) : Variant::Null();
    for (auto row = m_database.Select(SelectItems + "WHERE parent_id IS ? ORDER BY is_group DESC, name", parent);
         row.Next();)
        keepIfVisible(level.children, ToItem(row));
    for (auto row = m_database.Select(SelectAttributes + "WHERE item_id = ? ORDER BY name", itemId); row.Next();)
        keepIfVisible(level.attributes, ToAttribute(row).record);
    return level;
}

std::vector<Level> TreeView::ReadLevels(std::vector<int> itemIds) const
{
    // unique removes only equal neighbours, so the list is sorted first: 7, 3, 7 gives levels 3
    // and 7, in order of ID.
    std::ranges::sort(itemIds);
    itemIds.erase(std::unique(itemIds.begin(), itemIds.end()), itemIds.end());
    std::vector<Level> levels;
    levels.reserve(itemIds.size());
    for (const int itemId : itemIds)
        levels.push_back(ReadLevel(itemId));
    return levels;
}

ReadCatalogue::Answer TreeView::ReadCatalogue() const
{
    ReadCatalogue::Answer catalogue{m_caller.name};
    for (auto row = m_database.Select("SELECT name, is_group FROM accounts ORDER BY is_group DESC, name"); row.Next();)
        catalogue.accounts.push_back({row.Text(0), row.Flag(1)});
    for (auto row = m_database.Select("SELECT id, image, selected_image, large_image FROM icons"); row.Next();)
        catalogue.icons.push_back({row.Int(0), row.Bytes(1), row.Bytes(2), row.Bytes(3)});
    return catalogue;
}

} // namespace vellum::archive
