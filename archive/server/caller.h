// The logged-in account behind a call, and what it may do.
#pragma once

#include "archive/protocol/records.h"
#include "archive/server/database.h"

#include <QStringList>

namespace vellum::archive {

enum class ElementKind { Item, Attribute };

struct Caller
{
    int id = 0;
    QString name;
    bool isAdministrator = false;
    QStringList groups;

    // What the list gives to the account and to its groups, taken together. An administrator holds every right.
    int RightsIn(const std::vector<protocol::PermissionRecord>& permissions, ElementKind kind) const;
};

std::vector<protocol::PermissionRecord> ReadPermissions(Database& database, ElementKind kind, int id);

// Replaces the list. Raises for an unknown account or bits that are no rights.
void StorePermissions(Database& database, ElementKind kind, int id,
                      const std::vector<protocol::PermissionRecord>& permissions);

// Raises AccessDenied, saying that the caller may not `action` the element, unless all of `needed` are held.
void RequireRights(const protocol::ElementRecord& element, int needed, const char* action);

} // namespace vellum::archive
