// Changes to items and attributes, on behalf of one caller or of an administrator's tool such as the import. Each runs
// inside its caller's transaction and raises when a right is missing or a value is not accepted.
#pragma once

#include "archive/server/tree_view.h"

namespace vellum::archive {

// The longest name of an item or attribute.
inline constexpr qsizetype LongestName = 255;

// A tab, a line break or another control character, which no name of the tree may hold.
bool HoldsControlCharacter(const QString& name);

// What a tool such as the import makes for an administrator, with no caller's rights to check: groups, and the
// attributes of tags, as in the sample plant.
namespace tree {

// The group at the end of the names, with the groups along them made where they are missing, which "Everyone" may view;
// the last is an area. They are not read-only, so that a later import can add to them. Gives the paths that it made.
int MakeGroups(Database& database, const QStringList& names, QStringList& made);

struct TagAttribute
{
    QString name;
    AttributeDataFormat format;
    AttributeDataType type;
};

// What a tag gets in a group: a snapshot and a trend for a tag of samples, an alarm for a tag of events alone. Nothing
// when the group has an attribute of the tag already.
std::vector<TagAttribute> MissingTagAttributes(Database& database, int groupId, int tagId, const QString& tag,
                                               bool hasSamples);

// Adds one of them, which "Everyone" may read. Raises when the group has an attribute of that name already.
void AddTagAttribute(Database& database, int groupId, const QString& groupPath, int tagId, const QString& tag,
                     const TagAttribute& attribute);

} // namespace tree

class TreeEditor
{
public:
    TreeEditor(Database& database, const Caller& caller);

    // An outcome with `nameTaken` has changed nothing.
    protocol::SaveOutcome Save(const protocol::SaveItem& call);
    protocol::SaveOutcome Save(const protocol::SaveAttribute& call);
    std::vector<int> Delete(int itemId);

private:
    protocol::SaveOutcome Create(const protocol::SaveItem& call);
    protocol::SaveOutcome Update(const protocol::SaveItem& call);
    protocol::SaveOutcome SaveSource(const protocol::SaveAttribute& call);
    protocol::SaveOutcome SaveCopy(const protocol::SaveAttribute& call, const protocol::ItemRecord& favourite);

    void RequireRoomIn(int groupId, int itemId) const;
    bool IsNameTaken(int groupId, const QString& name, int itemId) const;
    std::vector<std::pair<int, size_t>> Subtree(int itemId) const;
    void StoreCopies(int itemId, bool isGroup, const std::vector<protocol::AttributeDraft>& drafts);
    void StoreCopy(int itemId, const protocol::AttributeDraft& draft);
    void CheckDraft(const protocol::AttributeDraft& draft) const;

    Database& m_database;
    const Caller& m_caller;
    TreeView m_view;
};

} // namespace vellum::archive
