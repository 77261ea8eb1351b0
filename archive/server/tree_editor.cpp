/*
 * Turns a caller's save and delete requests into SQL on the tables of items and attributes. A save
 * resolves what it touches through m_view, so that hidden targets count as missing, then checks
 * rights and values, writes, and reads the changed levels back for the answer. In a group the
 * attribute itself is edited, in a favourite a copy with its own name and parameter values. Some
 * checks come after the first write, so a raised failure relies on the caller's transaction to
 * undo it. The functions in `tree` serve tools and check no rights.
 */
#include "archive/server/tree_editor.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/parameter_values.h"
#include "archive/server/accounts.h"
#include "archive/server/setup.h"
#include "platform/core/outside_text.h"

#include <QSet>

#include <algorithm>

namespace vellum::archive {

using namespace protocol;

namespace {

constexpr qsizetype LongestText = 4000;

const SaveOutcome NameTaken{.nameTaken = true};

void CheckLength(const QString& text, qsizetype longest, const char* what)
{
    if (text.size() > longest)
        throw Failure(ArchiveError::BadRequest, QString("A %1 has at most %2 characters.").arg(what).arg(longest));
}

void CheckTexts(const QString& name, const QString& description)
{
    if (name.trimmed().isEmpty())
        throw Failure(ArchiveError::BadRequest, "A name is needed.");
    if (HoldsControlCharacter(name))
        throw Failure(ArchiveError::BadRequest, "A name cannot hold tabs or line breaks.");
    CheckLength(name, LongestName, "name");
    CheckLength(description, LongestText, "description");
}

// The flag stands apart from permissions: a caller with all rights is refused as well.
void RequireWritable(const ItemRecord& item)
{
    if (item.readOnly)
        throw Failure(ArchiveError::AccessDenied, QString("The item '%1' is read-only.").arg(item.element.name));
}

// Whoever may only manage permissions can save those alone; any other save needs Modify, even one that changes nothing.
void RequireSaveRights(const ElementRecord& element, bool changesContent, bool changesPermissions)
{
    if (changesContent || !changesPermissions)
        RequireRights(element, RightModify, "change");
    if (changesPermissions)
        RequireRights(element, RightManage, "change the permissions of");
}

} // namespace

bool HoldsControlCharacter(const QString& name)
{
    return std::ranges::any_of(name, [](QChar letter) { return letter.category() == QChar::Other_Control; });
}

// The view shares the editor's database, so levels read after a write show it before the
// transaction is committed. The caller is held by reference and must outlive the editor.
TreeEditor::TreeEditor(Database& database, const Caller& caller)
    : m_database(database)
    , m_caller(caller)
    , m_view(database, caller)
{
}

SaveOutcome TreeEditor::Save(const SaveItem& call)
{
    return call.itemId == NoID ? Create(call) : Update(call);
}

SaveOutcome TreeEditor::Create(const SaveItem& call)
{
    // A missing parent or name leads to a refusal, not to a default item: RequireRoomIn raises for
    // the top level and CheckTexts for the empty name.
    const int groupId = call.parentId.value_or(TopLevelID);
    const auto name = call.name.value_or(QString());
    const auto description = call.description.value_or(QString());
    RequireRoomIn(groupId, NoID);
    CheckTexts(name, description);
    if (IsNameTaken(groupId, name, NoID))
        return NameTaken;

    m_database.Run("INSERT INTO items (parent_id, name, description, is_group, read_only, icon_id) "
                   "VALUES (?, ?, ?, ?, 0, ?)",
                   groupId, name, description, call.isGroup, call.isGroup ? Icon::Group : Icon::Favourite);
    // Must be read before permissions and copies are inserted, since a later insert can replace
    // the last ID.
    const int itemId = m_database.LastInsertedID();
    auto permissions = call.permissions.value_or(std::vector<PermissionRecord>());
    // Whatever list was sent, the creator gets all rights; a list without them could shut the
    // creator out of the new item.
    permissions.push_back({{m_caller.name}, AllRights});
    StorePermissions(m_database, ElementKind::Item, itemId, permissions);
    if (call.attributes)
        StoreCopies(itemId, call.isGroup, *call.attributes);
    return {false, itemId, m_view.ReadLevels({itemId, groupId})};
}

SaveOutcome TreeEditor::Update(const SaveItem& call)
{
    const auto item = m_view.RequireItem(call.itemId);
    // A field counts as changed when it was sent, even with its old value. Permissions are left
    // out, as they need another right and are not held back by the read-only flag.
    const bool changesContent = call.parentId || call.name || call.description || call.attributes;
    RequireSaveRights(item.element, changesContent, call.permissions.has_value());

    const int groupId = call.parentId.value_or(item.parentId);
    if (changesContent) {
        RequireWritable(item);
        // A parent that was sent but is the same is no move. This also lets a top-level item be
        // renamed, though RequireRoomIn refuses the top level as a target.
        if (groupId != item.parentId) {
            // A move takes the item away from those who see it where it is, as deleting it would.
            RequireRights(item.element, AllRights, "move");
            RequireRoomIn(groupId, call.itemId);
        }
        const auto name = call.name.value_or(item.element.name);
        const auto description = call.description.value_or(item.element.description);
        CheckTexts(name, description);
        if (IsNameTaken(groupId, name, call.itemId))
            return NameTaken;
        // Fields that were not sent are written back with their present values. nullif turns
        // parent 0, which the view gives for a top-level item, back into null.
        m_database.Run("UPDATE items SET parent_id = nullif(?, 0), name = ?, description = ? WHERE id = ?", groupId,
                       name, description, call.itemId);
    }
    if (call.attributes)
        StoreCopies(call.itemId, item.isGroup, *call.attributes);
    if (call.permissions)
        StorePermissions(m_database, ElementKind::Item, call.itemId, *call.permissions);
    // A move changes the level it leaves and the one it reaches, so both are read. Without a move
    // the IDs are equal and ReadLevels drops the repeat.
    return {false, call.itemId, m_view.ReadLevels({call.itemId, groupId, item.parentId})};
}

void TreeEditor::RequireRoomIn(int groupId, int itemId) const
{
    if (groupId == TopLevelID || groupId == NoID)
        throw Failure(ArchiveError::BadRequest, "An item must be saved in a group.");
    const auto group = m_view.RequireItem(groupId);
    if (!group.isGroup)
        throw Failure(ArchiveError::BadRequest, QString("'%1' is not a group.").arg(group.element.name));
    // The group of favourites takes items even when it is marked read-only; the right to modify it
    // is still needed.
    if (groupId != FavouritesGroupID)
        RequireWritable(group);
    RequireRights(group.element, RightModify, "add to");

    // Levels that the item takes up, itself included: a group holding one favourite gives depths 1
    // and 0, so 2. A new item comes as NoID, matches no row and counts as 1.
    size_t height = 1;
    for (const auto& [id, depth] : Subtree(itemId)) {
        // Such a move would close a loop of parents, on which the recursive query in Subtree would
        // never end.
        if (id == groupId)
            throw Failure(ArchiveError::BadRequest, "A group cannot be moved into itself.");
        height = std::max(height, depth + 1);
    }
    // With the limit of 32, a group at level 30 still takes an item of height 2, while height 3
    // would reach 33 and is refused. PathTo gives nothing for anything deeper, so it would vanish
    // from view.
    if (m_view.PathTo(groupId).size() + height > DeepestLevel)
        throw Failure(ArchiveError::BadRequest, QString("Groups nest at most %1 deep.").arg(DeepestLevel));
}

// Also counts items that the caller cannot see. IS, unlike =, matches the null parent of the top
// level, and the last condition keeps an item from clashing with its own name.
bool TreeEditor::IsNameTaken(int groupId, const QString& name, int itemId) const
{
    return m_database.Exists("SELECT 1 FROM items WHERE parent_id IS nullif(?, 0) AND name = ? AND id <> ?", groupId,
                             name, itemId);
}

// The item and all under it, each with its distance from the item, the deepest first.
std::vector<std::pair<int, size_t>> TreeEditor::Subtree(int itemId) const
{
    std::vector<std::pair<int, size_t>> items;
    auto row = m_database.Select("WITH RECURSIVE under (id, depth) AS (SELECT id, 0 FROM items WHERE id = ? UNION ALL "
                                 "SELECT items.id, depth + 1 FROM items JOIN under ON parent_id = under.id) "
                                 "SELECT id, depth FROM under ORDER BY depth DESC, id",
                                 itemId);
    while (row.Next())
        items.emplace_back(row.Int(0), row.Int(1));
    return items;
}

// Makes the favourite's copies match the drafts. An empty list removes all copies, whereas a save
// without a list does not get here and leaves them alone.
void TreeEditor::StoreCopies(int itemId, bool isGroup, const std::vector<AttributeDraft>& drafts)
{
    if (isGroup)
        throw Failure(ArchiveError::BadRequest, "Only a favorite takes attributes.");
    QSet<int> kept;
    for (const auto& draft : drafts) {
        StoreCopy(itemId, draft);
        kept.insert(draft.id);
        // The size of the set is the place in the list: 1 for the first draft, 2 for a second with
        // another ID. StoreCopy alone would leave older copies where they were.
        m_database.Run("UPDATE favourite_attributes SET position = ? WHERE item_id = ? AND attribute_id = ?",
                       kept.size(), itemId, draft.id);
    }
    QSet<int> stored;
    for (auto row = m_database.Select("SELECT attribute_id FROM favourite_attributes WHERE item_id = ?", itemId);
         row.Next();)
        stored.insert(row.Int(0));
    for (const int attributeId : stored - kept)
        m_database.Run("DELETE FROM favourite_attributes WHERE item_id = ? AND attribute_id = ?", itemId, attributeId);
}

// Adds a copy at the end or updates an existing one, which keeps its position. With positions 1 to
// 3 taken a new copy gets 4; the first in a favourite gets 1.
void TreeEditor::StoreCopy(int itemId, const AttributeDraft& draft)
{
    // Only a new copy needs an attribute that the caller can see. One already stored may have
    // become hidden since, and the favourite must still be saveable with it.
    if (!m_database.Exists("SELECT 1 FROM favourite_attributes WHERE item_id = ? AND attribute_id = ?", itemId,
                           draft.id))
        m_view.RequireAttribute(draft.id);
    CheckDraft(draft);
    m_database.Run("INSERT INTO favourite_attributes VALUES (?1, ?2, "
                   "(SELECT coalesce(max(position), 0) + 1 FROM favourite_attributes WHERE item_id = ?1), ?3, ?4) "
                   "ON CONFLICT DO UPDATE SET name = ?3, description = ?4",
                   itemId, draft.id, draft.name, draft.description);
    for (const auto& [name, value] : draft.parameters)
        m_database.Run("INSERT OR REPLACE INTO favourite_parameters VALUES (?, ?, ?, ?)", itemId, draft.id, name,
                       value);
}

// A value that no request could use is refused now, rather than failing for everyone who opens the favourite.
void TreeEditor::CheckDraft(const AttributeDraft& draft) const
{
    CheckTexts(draft.name, draft.description);
    for (const auto& parameter : draft.parameters) {
        auto row = m_database.Select("SELECT data_type FROM parameters WHERE attribute_id = ? AND name = ?", draft.id,
                                     parameter.name);
        if (!row.Next())
            throw Failure(
                ArchiveError::BadRequest,
                QString("'%1' has no parameter '%2'.").arg(OutsideField(draft.name), OutsideField(parameter.name)));
        CheckLength(parameter.value.ToText(), LongestText, "parameter");
        const auto type = AttributeDataType(row.Int(0));
        // The results are dropped: the calls are there to raise on text that cannot be read as a
        // moment or a period.
        if (IsDateType(type))
            ReadMoment(parameter, Now());
        else if (type == AttributeDataType::Duration)
            ReadPeriod(parameter);
    }
}

SaveOutcome TreeEditor::Save(const SaveAttribute& call)
{
    // Rights are checked on attributeId but the draft is written under its own ID, so differing
    // IDs would change an attribute that was not checked.
    if (call.draft && call.draft->id != call.attributeId)
        throw Failure(ArchiveError::BadRequest, "The changes are those of another attribute.");
    const auto owner = m_view.RequireItem(call.itemId);
    return owner.isGroup ? SaveSource(call) : SaveCopy(call, owner);
}

// Edits the attribute itself, so favourites that hold it follow wherever they have no parameter
// value of their own. call.itemId is not used here; the answer names the group that holds the
// attribute.
SaveOutcome TreeEditor::SaveSource(const SaveAttribute& call)
{
    const auto source = m_view.RequireAttribute(call.attributeId);
    RequireSaveRights(source.record.element, call.draft.has_value(), call.permissions.has_value());
    if (const auto& draft = call.draft) {
        CheckDraft(*draft);
        if (m_database.Exists("SELECT 1 FROM attributes WHERE item_id = ? AND name = ? AND id <> ?", source.itemId,
                              draft->name, draft->id))
            return NameTaken;
        m_database.Run("UPDATE attributes SET name = ?, description = ? WHERE id = ?", draft->name, draft->description,
                       draft->id);
        for (const auto& [name, value] : draft->parameters)
            m_database.Run("UPDATE parameters SET value = ? WHERE attribute_id = ? AND name = ?", value, draft->id,
                           name);
    }
    if (call.permissions)
        StorePermissions(m_database, ElementKind::Attribute, call.attributeId, *call.permissions);
    return {false, source.itemId, m_view.ReadLevels({source.itemId})};
}

SaveOutcome TreeEditor::SaveCopy(const SaveAttribute& call, const ItemRecord& favourite)
{
    RequireRights(favourite.element, RightModify, "change");
    RequireWritable(favourite);
    if (call.permissions)
        throw Failure(ArchiveError::AccessDenied, "Permissions are set on an attribute itself, not in a favorite.");
    if (const auto& draft = call.draft) {
        if (m_database.Exists("SELECT 1 FROM favourite_attributes WHERE item_id = ? AND name = ? AND attribute_id <> ?",
                              call.itemId, draft->name, draft->id))
            return NameTaken;
        StoreCopy(call.itemId, *draft);
    }
    return {false, call.itemId, m_view.ReadLevels({call.itemId})};
}

std::vector<int> TreeEditor::Delete(int itemId)
{
    const auto item = m_view.RequireItem(itemId);
    RequireWritable(item);
    RequireRights(item.element, AllRights, "delete");

    std::vector<int> deleted;
    for (const auto& [id, depth] : Subtree(itemId)) {
        // Looked up by its full path, a hidden item gives an empty one and blocks the deletion.
        // The message names the item asked for, not the one in the way.
        const auto path = m_view.PathTo(id);
        if (path.empty() || path.back().readOnly || path.back().element.rights != AllRights) {
            throw Failure(ArchiveError::AccessDenied,
                          QString("'%1' holds items that you are not permitted to delete.").arg(item.element.name));
        }
        deleted.push_back(id);
    }
    m_database.Run("DELETE FROM items WHERE id = ?", itemId);
    return deleted;
}

namespace tree {

// Walks down from the top level, finding or making one group per name. With "Plant" present, the
// names Plant and Boilers give the ID of Boilers and add only "Plant/Boilers" to `made`. At least
// one name is needed, since the result is the parent that the loop has set.
int MakeGroups(Database& database, const QStringList& names, QStringList& made)
{
    std::optional<int> parent;
    QString reached;
    for (qsizetype index = 0; index < names.size(); ++index) {
        const auto& name = names[index];
        reached += (reached.isEmpty() ? "" : "/") + name;
        const auto parentId = parent ? Variant(*parent) : Variant();
        auto found = database.Select("SELECT id, is_group FROM items WHERE parent_id IS ? AND name = ? ORDER BY id",
                                     parentId, name);
        if (found.Next()) {
            if (!found.Flag(1))
                throw Error(ErrorCode::InvalidArgument, QString("'%1' is a favourite, not a group.").arg(reached));
            parent = found.Int(0);
            continue;
        }
        const auto icon = index + 1 == names.size() ? Icon::Area : Icon::Group;
        database.Run("INSERT INTO items (parent_id, name, icon_id, read_only) VALUES (?, ?, ?, 0)", parentId, name,
                     icon);
        parent = database.LastInsertedID();
        database.Run("INSERT INTO item_permissions VALUES (?, ?, ?)", *parent, EveryoneID, RightView);
        made << reached;
    }
    return *parent;
}

std::vector<TagAttribute> MissingTagAttributes(Database& database, int groupId, int tagId, const QString& tag,
                                               bool hasSamples)
{
    // Looks for the tag, not the name, so an attribute that was renamed still counts and is not
    // added again.
    if (database.Exists("SELECT 1 FROM attributes WHERE item_id = ? AND tag_id = ?", groupId, tagId))
        return {};
    if (hasSamples) {
        return {{tag, AttributeDataFormat::SingleValue, AttributeDataType::Double},
                {tag + " Trend", AttributeDataFormat::TimeSeries, AttributeDataType::Double}};
    }
    return {{tag, AttributeDataFormat::TramelAlarm, AttributeDataType::Unknown}};
}

void AddTagAttribute(Database& database, int groupId, const QString& groupPath, int tagId, const QString& tag,
                     const TagAttribute& attribute)
{
    const auto& [name, format, type] = attribute;
    if (database.Exists("SELECT 1 FROM attributes WHERE item_id = ? AND name = ?", groupId, name)) {
        throw Error(ErrorCode::DuplicateKey,
                    QString("'%1' has an attribute '%2' of another tag already.").arg(groupPath, name));
    }
    database.Run("INSERT INTO attributes (item_id, name, format, data_type, tag_id) VALUES (?, ?, ?, ?, ?)", groupId,
                 name, format, type, tagId);
    const int id = database.LastInsertedID();
    database.Run("INSERT INTO attribute_properties VALUES (?, 'Tag', ?)", id, tag);
    database.Run("INSERT INTO attribute_permissions VALUES (?, ?, ?)", id, EveryoneID, RightView | RightRead);
}

} // namespace tree

} // namespace vellum::archive
