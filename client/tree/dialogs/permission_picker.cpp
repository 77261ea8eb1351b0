/*
 * Lets the user copy accounts from a list of available ones into a second list, which the caller
 * reads through Chosen() after OK. Accounts stay in the upper list when added, so the lower list
 * alone holds the choice. Each list drives the button that works on its selection, and a double
 * click presses that button. The rows belong to the dialog's lists, so the caller must use them
 * before the dialog is destroyed.
 */
#include "client/tree/dialogs/permission_picker.h"

#include "archive/client/permissions.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum::client {

namespace {

bool AnySelected(const KeyedList& list)
{
    return list.SelectedRow() != nullptr;
}

// The button is enabled while the list has a selected row, and a click beside a lone selected row lets go of it.
void TieToSelection(QPushButton* button, KeyedList* list)
{
    list->SetMultiSelect(true);
    // The button is the context of the connections, so they end with it. The list is captured as a
    // pointer.
    QObject::connect(list, &ListView::SelectionChanged, button, [=] { button->setEnabled(AnySelected(*list)); });
    QObject::connect(list, &ListView::MouseDown, button, [=](Qt::MouseButton, Qt::KeyboardModifiers, QPoint position) {
        // With several rows selected, a click beside them changes nothing here; only a single
        // selected row is released.
        if (list->SelectedRowIndexes().size() == 1 && !list->HitTest(position))
            list->clearSelection();
    });
    // Goes through click(), which does nothing while the button is disabled.
    QObject::connect(list, &ListView::DblClick, button, &QPushButton::click);
}

} // namespace

// The buttons start disabled because both lists are still empty and nothing has been chosen.
frmPermission::frmPermission(const std::vector<QRXAccountPtr>& available)
    : lvAvailable(NewList("lvAvailable", {{.text = "Name"}}))
    , lvSelected(NewList("lvSelected", {{.text = "Name"}}))
    , cmdAdd(NewButton("&Add", false))
    , cmdRemove(NewButton("&Remove", false))
    , cmdOK(NewButton("OK", false))
{
    setWindowTitle("Add users & groups to object...");
    auto* cmdCancel = NewButton("Cancel");
    LayOut(cmdCancel);
    cmdOK->setDefault(true);
    SetEscapeButton(cmdCancel);

    // The ties come before the first row is selected further down, so that cmdAdd can react to
    // that selection.
    TieToSelection(cmdAdd, lvAvailable);
    TieToSelection(cmdRemove, lvSelected);
    connect(cmdAdd, &QPushButton::clicked, this, &frmPermission::AddSelected);
    connect(cmdRemove, &QPushButton::clicked, this, &frmPermission::RemoveSelected);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (const auto& account : available)
        lvAvailable->Add(account->Name(), account->Name(), AccountIcon(account->IsGroup()));
    // Row 0 exists only if there are accounts to offer.
    if (!available.empty())
        lvAvailable->SetRowSelected(0, true);
    lvAvailable->setFocus();
}

void frmPermission::LayOut(QPushButton* cmdCancel)
{
    auto* listActions = new QHBoxLayout;
    listActions->addWidget(cmdAdd);
    listActions->addWidget(cmdRemove);
    listActions->addStretch();

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cmdOK);
    actions->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("All available users/groups:"));
    layout->addWidget(lvAvailable, 1);
    layout->addLayout(listActions);
    layout->addWidget(new QLabel("Allow the following users/groups to view this object:"));
    layout->addWidget(lvSelected, 1);
    layout->addLayout(actions);

    SetTabSequence({lvAvailable, cmdRemove, cmdAdd, lvSelected, cmdCancel, cmdOK});
    FixSize(365, 328);
}

void frmPermission::AddSelected()
{
    // Clearing first means that afterwards exactly the accounts of this step are selected,
    // including those that were in the list before.
    lvSelected->clearSelection();
    for (const auto* account : lvAvailable->SelectedRows()) {
        // An account can be added again, since it remains in the upper list. Its existing row is
        // then reused, so no name appears twice.
        const auto* row = lvSelected->Find(account->Key());
        if (!row)
            row = lvSelected->Add(account->Key(), account->Text(), account->Icon());
        lvSelected->SetRowSelected(row->Index(), true);
        lvSelected->EnsureVisible(row->Index());
    }
    // RemoveSelected does not take this back, so OK can also be pressed with an emptied list.
    // Callers have to check Chosen() for being empty, as PermissionsPage does.
    cmdOK->setEnabled(true);
}

void frmPermission::RemoveSelected()
{
    for (const auto* row : lvSelected->SelectedRows())
        lvSelected->Remove(QString(row->Key()));
    // No selected row is left once the selected ones are gone, so there is nothing more to remove.
    cmdRemove->setEnabled(false);
}

} // namespace vellum::client
