/*
 * Asks for a name, a description and a parent group, and leaves saving the favourite to the
 * caller, who reads the answers through the getters. The group comes from the selection in the
 * embedded tree or, with no selection, from the proposed parent. EnableButtons follows that state
 * after clicks and selection changes, so OK is enabled just while ParentItem gives a group. New
 * groups are the exception to the rule above: CreateNewGroup stores them at once, whether or not
 * the dialog is accepted later.
 */
#include "client/tree/dialogs/save_as_dialog.h"

#include "archive/client/connection.h"
#include "client/tree/new_group.h"
#include "client/tree/node_rules.h"
#include "client/tree/tree.h"
#include "platform/ui/tree_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vellum::client {

frmSaveAs::frmSaveAs(const QString& name, const QString& description, const QRXConnectionPtr& connection,
                     QRXItemPtr proposedParent)
    : m_proposedParent(std::move(proposedParent))
    , txtName(NewNamed<QLineEdit>("txtName"))
    , txtDesc(NewNamed<QLineEdit>("txtDesc"))
    , tvSchema(NewNamed<Tree>("tvSchema"))
    , cmdOK(NewButton("&OK"))
    , cmdNewGroup(NewButton("&New Group..."))
{
    setWindowTitle("Save favorite...");
    auto* cmdCancel = NewButton("&Cancel");
    LayOut(cmdCancel);
    cmdOK->setDefault(true);
    SetEscapeButton(cmdNewGroup);

    txtName->setText(name);
    // With the whole name selected, typing replaces the proposal.
    txtName->selectAll();
    txtName->setFocus();
    txtDesc->setText(description);

    // The bag holds a single value, the caption of the root node, which the tree reads like any
    // stored setting.
    PropertyBag stored;
    stored.WriteProperty("RootNodeText", "Quorix Server");
    tvSchema->ReadProperties(stored);
    tvSchema->SetQRXClientConnection(connection);
    // No click has come yet, so the first state is set by hand; with a writable proposed parent OK
    // can be used at once.
    EnableButtons();

    connect(tvSchema, &Tree::NodeClick, this, &frmSaveAs::EnableButtons);
    // A new group, a deletion or a refresh moves the selection without a click. Queued, since the tree is in the middle
    // of changing then.
    connect(&tvSchema->View(), &TreeView::itemSelectionChanged, this, &frmSaveAs::EnableButtons, Qt::QueuedConnection);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNewGroup, &QPushButton::clicked, this, &frmSaveAs::CreateNewGroup);
}

// Column 0 holds the captions, column 1 the fields and column 2 the buttons. Row 3, with the tree,
// takes the spare height.
void frmSaveAs::LayOut(QPushButton* cmdCancel)
{
    txtDesc->setMinimumHeight(Scaled(44));
    txtDesc->setAlignment(Qt::AlignTop);

    auto* grid = new QGridLayout(this);
    const auto addRow = [grid](int row, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption);
        label->setContentsMargins(0, Scaled(3), 0, 0);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(field, row, 1);
    };
    grid->addWidget(NewWrappingLabel("Select the location within the tree where you would like this item to be saved."),
                    0, 1);
    addRow(1, "Name:", txtName);
    addRow(2, "Description:", txtDesc);
    addRow(3, "Save in:", tvSchema);
    grid->addWidget(cmdOK, 0, 2, Qt::AlignTop);
    grid->addWidget(cmdCancel, 1, 2, Qt::AlignTop);
    grid->addWidget(cmdNewGroup, 3, 2, Qt::AlignTop);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, Scaled(219));

    // The tree is entered through its inner view, and comes after the buttons.
    SetTabSequence({txtName, txtDesc, cmdOK, cmdCancel, cmdNewGroup, &tvSchema->View()});
    FixSize(401, 308);
}

QString frmSaveAs::ItemName() const
{
    return txtName->text();
}

QString frmSaveAs::ItemDesc() const
{
    return txtDesc->text();
}

// A selection overrides the proposed parent even when it cannot take the item: with a read-only
// group selected and a writable one proposed the result is null, and OK is disabled.
QRXItemPtr frmSaveAs::ParentItem() const
{
    if (tvSchema->View().SelectedNode())
        return SelectedGroup();
    return m_proposedParent && !m_proposedParent->ReadOnly() ? m_proposedParent : nullptr;
}

// Null both when nothing is highlighted and when the highlighted item takes no new ones.
QRXItemPtr frmSaveAs::SelectedGroup() const
{
    const auto item = tvSchema->HighlightedItem();
    return item && TakesNewItems(*item) ? item : nullptr;
}

// The two can differ: with no selection and a writable proposed parent OK is on, but New Group is
// off, since it needs a group selected in the tree.
void frmSaveAs::EnableButtons()
{
    cmdOK->setEnabled(ParentItem() != nullptr);
    cmdNewGroup->setEnabled(SelectedGroup() != nullptr);
}

void frmSaveAs::CreateNewGroup()
{
    // Held across the prompt, so the group goes under the parent that was selected when the button
    // was pressed.
    const auto parent = SelectedGroup();
    const QString name = parent ? AskNewGroupName(this) : QString();
    if (name.isEmpty())
        return;

    // Stays false when Save returns false and when something throws, so one test covers both
    // failures; only the second has a description.
    bool saved = false;
    const auto error =
        Attempt([&] { saved = tvSchema->QRXClientConnection()->Items().AddGroup(name, parent)->Save(false); });
    if (!saved)
        ReportNewGroupFailure(this, "(" + (error ? error->Description() : QString()));
}

} // namespace vellum::client
