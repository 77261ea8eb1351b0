/*
 * Works out what an account may do and keeps the permission lists of items and attributes.
 * ReadPermissions loads a list, RightsIn reduces it to one set of bits for a caller, and
 * StorePermissions writes a list back. RequireRights computes nothing: it tests the bits that the
 * element record already carries, so these must be filled in before.
 */
#include "archive/server/caller.h"

#include "archive/protocol/failure.h"
#include "platform/core/outside_text.h"

namespace vellum::archive {

using namespace protocol;

// Entries only add rights; none can take one away. View from one group joined with modify and
// manage from another makes all three, which on an item counts as AllRights.
int Caller::RightsIn(const std::vector<PermissionRecord>& permissions, ElementKind kind) const
{
    int rights = isAdministrator ? AllRights : 0;
    for (const auto& permission : permissions) {
        if (permission.account.name == name || groups.contains(permission.account.name))
            rights |= permission.rights;
    }
    // An item has no data, so these three are all there is to hold.
    constexpr int AllItemRights = RightView | RightModify | RightManage;
    return kind == ElementKind::Item && (rights & AllItemRights) == AllItemRights ? AllRights : rights;
}

std::vector<PermissionRecord> ReadPermissions(Database& database, ElementKind kind, int id)
{
    auto row = database.Select(kind == ElementKind::Item
                                   ? "SELECT name, is_group, rights FROM item_permissions "
                                     "JOIN accounts ON id = account_id WHERE item_id = ? ORDER BY account_id"
                                   : "SELECT name, is_group, rights FROM attribute_permissions "
                                     "JOIN accounts ON id = account_id WHERE attribute_id = ? ORDER BY account_id",
                               id);
    std::vector<PermissionRecord> permissions;
    while (row.Next())
        permissions.push_back({{row.Text(0), row.Flag(1)}, row.Int(2)});
    return permissions;
}

// The old list is deleted before the new entries are checked, so if one raises, only a rollback by
// the caller brings the old list back. An empty list leaves no permissions.
void StorePermissions(Database& database, ElementKind kind, int id, const std::vector<PermissionRecord>& permissions)
{
    const bool ofItem = kind == ElementKind::Item;
    database.Run(ofItem ? "DELETE FROM item_permissions WHERE item_id = ?"
                        : "DELETE FROM attribute_permissions WHERE attribute_id = ?",
                 id);
    for (const auto& [account, rights] : permissions) {
        // Any bit outside AllRights is refused, while 0 passes and is stored as an entry without
        // rights.
        if ((rights & ~AllRights) != 0)
            throw Failure(ArchiveError::BadRequest, QString("%1 is not a set of rights.").arg(rights));
        auto found = database.Select("SELECT id FROM accounts WHERE name = ?", account.name);
        if (!found.Next())
            throw Failure(ArchiveError::NotFound, QString("There is no account '%1'.").arg(OutsideField(account.name)));
        database.Run(ofItem ? "INSERT OR REPLACE INTO item_permissions VALUES (?, ?, ?)"
                            : "INSERT OR REPLACE INTO attribute_permissions VALUES (?, ?, ?)",
                     id, found.Int(0), rights);
    }
}

// Holding some of the bits is not enough: view alone fails where view and modify are needed.
// `action` must read well after "permitted to".
void RequireRights(const ElementRecord& element, int needed, const char* action)
{
    if ((element.rights & needed) != needed)
        throw Failure(ArchiveError::AccessDenied,
                      QString("You are not permitted to %1 '%2'.").arg(action, element.name));
}

} // namespace vellum::archive
