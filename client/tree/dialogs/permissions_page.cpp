/*
 * Shows the accounts with rights on an element and lets the user add or remove accounts and tick
 * single rights. The upper list holds the edited state, the lower one shows the rights of the
 * account named by m_account, and SelectAccount keeps the two together. Edits change row tags and
 * emit Edited, while the element's permissions stay untouched until ApplyPermissions compares them
 * with the rows. On a page that is not editable, the buttons and the list of rights are disabled.
 */
#include "client/tree/dialogs/permissions_page.h"

#include "archive/client/connection.h"
#include "client/tree/dialogs/permission_picker.h"
#include "platform/ui/prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace vellum::client {

PermissionsPage::PermissionsPage(QRXConnectionPtr connection, const QRXPermissions& permissions, ElementKind kind,
                                 bool editable)
    : m_connection(std::move(connection))
    , m_kind(kind)
    , m_editable(editable)
    , lvUsers(NewList("lvUsers", {{.text = "Name"}}))
    , lvUserPriv(NewRightsList("lvUserPriv", "Permission"))
{
    auto* cmdAdd = NewButton("&Add...", editable);
    auto* cmdRemove = NewButton("&Remove", editable);
    // Inside a dialog, push buttons are auto-default, so Enter could press one of these when it
    // has the focus.
    cmdAdd->setAutoDefault(false);
    cmdRemove->setAutoDefault(false);
    lvUserPriv->setEnabled(editable);

    auto* content = LayOutPage(
        *this,
        NewWrappingLabel("The following users and/or groups have privileges to access this object as listed below."));
    auto* accounts = new QGridLayout;
    content->addLayout(accounts, 1);
    accounts->addWidget(lvUsers, 0, 0, 3, 1);
    accounts->addWidget(cmdAdd, 0, 1);
    accounts->addWidget(cmdRemove, 1, 1);
    accounts->setRowStretch(2, 1);
    accounts->setColumnStretch(0, 1);
    content->addWidget(new QLabel("Permissions:"));
    content->addWidget(lvUserPriv, 1);

    for (const auto& permission : permissions) {
        const auto account = permission->Account();
        if (auto* row = lvUsers->Add(account->Name(), account->Name(), AccountIcon(account->IsGroup())))
            row->SetTag(permission->Rights());
    }
    // Without permissions there is no row 0, and SelectAccount then clears the list of rights.
    SelectAccount(lvUsers->Row(0));

    // Connected last, so that filling the lists does not report an edit.
    connect(lvUsers, &ListView::ItemClick, this, &PermissionsPage::lvUsers_ItemClick);
    connect(lvUserPriv, &KeyedList::ItemCheck, this, &PermissionsPage::lvUserPriv_ItemCheck);
    connect(cmdAdd, &QPushButton::clicked, this, &PermissionsPage::AddUsersAndGroups);
    connect(cmdRemove, &QPushButton::clicked, this, &PermissionsPage::RemoveAccount);
}

void PermissionsPage::SelectAccount(const ListRow* account)
{
    // Keeps the key and not the row, which may be removed later. An empty key stands for no
    // account.
    m_account = account ? account->Key() : QString();
    if (!account) {
        lvUserPriv->ClearRows();
        return;
    }
    lvUsers->SetRowSelected(account->Index(), true);
    lvUsers->EnsureVisible(account->Index());
    ShowRights(*lvUserPriv, m_kind, account->Tag().ToLong());
    lvUserPriv->clearSelection();
}

void PermissionsPage::lvUsers_ItemClick(int row)
{
    SelectAccount(lvUsers->Row(row));
}

void PermissionsPage::lvUserPriv_ItemCheck(const ListRow* right)
{
    if (auto* account = lvUsers->Find(m_account)) {
        const int rights = account->Tag().ToLong();
        const int bit = right->Tag().ToLong();
        // Sets or clears just the one bit: from rights 5, ticking bit 2 gives 7 and unticking bit
        // 4 gives 1. The other bits of the tag survive.
        account->SetTag(right->Checked() ? rights | bit : rights & ~bit);
    }
    lvUserPriv->SetRowSelected(right->Index(), true);
    emit Edited();
}

void PermissionsPage::AddUsersAndGroups()
{
    std::vector<QRXAccountPtr> available;
    if (m_connection) {
        // Offers only accounts that have no row yet, so the names that come back are new to
        // lvUsers. Without a connection the picker opens with an empty list.
        std::ranges::copy_if(m_connection->Accounts(), std::back_inserter(available),
                             [this](const auto& account) { return !lvUsers->Find(account->Name()); });
    }

    frmPermission picker(available);
    if (!ShowModal(picker, this) || picker.Chosen().empty())
        return;

    // These rows belong to the picker, which lives until the end of this function; their key, text
    // and icon are used to make new rows here.
    const auto chosen = picker.Chosen();
    for (const auto* account : chosen)
        lvUsers->Add(account->Key(), account->Text(), account->Icon())->SetTag(int{RightView});
    SelectAccount(lvUsers->Find(chosen.front()->Key()));
    emit Edited();
}

void PermissionsPage::RemoveAccount()
{
    const auto* account = lvUsers->Find(m_account);
    // Worked out before the removal, while the row still has its index. Removing row 3 selects row
    // 2, and removing row 0 selects the new row 0, or clears the rights if no row is left.
    const int above = account ? std::max(account->Index() - 1, 0) : 0;
    lvUsers->Remove(m_account);
    SelectAccount(lvUsers->Row(above));
    emit Edited();
}

bool PermissionsPage::ApplyPermissions(QRXPermissions& permissions) const
{
    // Even dropping the bits that mean nothing for an item is a change, for which the archive would refuse the save.
    if (!m_editable)
        return false;

    bool changed = false;
    // Positions count from 1 and run backwards, so a removal moves only entries already visited.
    // With three entries, removing the second shifts the third to position 2, and the loop goes on
    // with 1.
    for (int index = permissions.Count(); index >= 1; --index) {
        const QString name = permissions.Item(index)->Account()->Name();
        if (!lvUsers->Find(name)) {
            permissions.Remove(name);
            changed = true;
        }
    }
    for (const auto* account : lvUsers->Rows()) {
        // Drops the bits that do not apply to this kind before comparing, so stored rights that
        // contain such bits count as different and are rewritten.
        const int rights = RightsOf(m_kind, account->Tag().ToLong());
        const auto permission = permissions.Find(account->Key());
        if (!permission) {
            // An account can have been deleted since the dialog opened; the others are still applied.
            changed |= !Attempt([&] { permissions.Add(account->Key(), rights); });
        } else if (permission->Rights() != rights) {
            permission->SetRights(rights);
            changed = true;
        }
    }
    return changed;
}

} // namespace vellum::client
