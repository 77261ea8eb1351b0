// The Permissions tab of the properties dialog. It edits a working copy: the rows of its list of accounts, whose tags
// are their rights.
#pragma once

#include "archive/client/permissions.h"
#include "client/tree/dialogs/rights_list.h"

namespace vellum::client {

class PermissionsPage : public QWidget
{
    Q_OBJECT

public:
    PermissionsPage(QRXConnectionPtr connection, const QRXPermissions& permissions, ElementKind kind, bool editable);

    // Writes the working copy into the element's list; true when that changed it.
    bool ApplyPermissions(QRXPermissions& permissions) const;

signals:
    void Edited();

private:
    void SelectAccount(const ListRow* account);
    void lvUsers_ItemClick(int row);
    void lvUserPriv_ItemCheck(const ListRow* right);
    void AddUsersAndGroups();
    void RemoveAccount();

    QRXConnectionPtr m_connection;
    ElementKind m_kind;
    bool m_editable;
    KeyedList* lvUsers;
    KeyedList* lvUserPriv;
    QString m_account; // whose rights are shown, also after a click beside the rows has left none selected
};

} // namespace vellum::client
