/*
 * Shows the property sheet of an item or an attribute and stores the user's edits. The two
 * constructors differ in how they save, in their rule for permissions and in the parameters tab,
 * and then share Load. OK runs Save, which has StoreEdits copy the pages into the element and call
 * m_save; the sheet closes on success and stays open for another try on failure. Cancel may
 * refresh the element first, to drop what a failed OK left in it.
 */
#include "client/tree/dialogs/properties_dialog.h"

#include "archive/client/item.h"
#include "client/foundation/value_names.h"
#include "client/tree/dialogs/fact_pages.h"
#include "client/tree/dialogs/general_page.h"
#include "client/tree/dialogs/permissions_page.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/prompts.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vellum::client {

// The save function reads m_permissionsChanged when OK runs it, not here, so Save gets true while
// the permissions are untouched and false once they have changed. The last argument of the
// permissions page is true for a writable item with the manage right.
frmProps::frmProps(const QRXConnectionPtr& connection, const QRXItemPtr& item, bool performUpdate)
    : m_displayElement(item)
    , m_kind(ElementKind::Item)
    , m_performUpdate(performUpdate)
    , m_save([this, item] { return item->Save(!m_permissionsChanged); })
    , m_general(new GeneralPage(connection.get(), *item))
    , m_permissions(new PermissionsPage(connection, item->Permissions(), m_kind,
                                        IsFlagSet(item->AccessRights(), RightManage) && !item->ReadOnly()))
{
    Load(nullptr);
}

// Without performUpdate the save function reports success and stores nothing, so OK leaves the
// edits in the shared attribute for the caller.
frmProps::frmProps(const QRXConnectionPtr& connection, const QRXAttributePtr& attribute, bool performUpdate)
    : m_displayElement(attribute)
    , m_kind(ElementKind::Attribute)
    , m_performUpdate(performUpdate)
    , m_save([=] { return !performUpdate || attribute->Save(); })
    , m_general(new GeneralPage(connection.get(), *attribute))
    , m_permissions(new PermissionsPage(connection, attribute->Permissions(), m_kind,
                                        IsFlagSet(attribute->AccessRights(), RightManage)))
{
    Load(NewParametersPage(attribute->Parameters()));
}

void frmProps::Load(QWidget* parametersPage)
{
    setWindowTitle(m_displayElement->Name() + " Properties");

    auto* tbsProperties = NewNamed<QTabWidget>("tbsProperties");
    tbsProperties->setUsesScrollButtons(false);
    // Adding a page also hands its ownership to the tab widget.
    const auto addTab = [&](QWidget* page, const QString& caption, const QString& toolTip) {
        tbsProperties->setTabToolTip(tbsProperties->addTab(page, caption), toolTip);
    };
    addTab(m_general, "General", "General information about this element.");
    addTab(m_permissions, "Permissions", "Other user's permissions over this object.");
    addTab(NewAccessPage(m_kind, m_displayElement->AccessRights()), "Access Rights", "Current user access rights.");
    if (parametersPage)
        addTab(parametersPage, "Parameters", "The attribute's request parameters.");
    addTab(NewPropertiesPage(m_kind, m_displayElement->Properties()), "Properties", "Other element information.");

    auto* layout = new QVBoxLayout(this);
    auto* actions = new QHBoxLayout;
    layout->addWidget(tbsProperties, 1);
    layout->addLayout(actions);
    actions->addStretch();

    auto* cmdOK = NewButton("OK", false);
    auto* cmdCancel = NewButton("Cancel");
    for (auto* button : {cmdOK, cmdCancel}) {
        // An auto-default button would be pressed by Enter in a field of the dialog.
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    SetEscapeButton(cmdCancel);
    FixSize(362, 418);

    // Nothing here disables OK again, so it stays on even after an edit is undone.
    const auto enableOK = [cmdOK] { cmdOK->setEnabled(true); };
    connect(m_general, &GeneralPage::Edited, cmdOK, enableOK);
    connect(m_permissions, &PermissionsPage::Edited, cmdOK, enableOK);
    connect(cmdOK, &QPushButton::clicked, this, &frmProps::Save);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProps::Cancel);
}

void frmProps::Save()
{
    const auto failure = StoreEdits();
    if (!failure) {
        accept();
        return;
    }
    const QString text = "The following error occurred when trying to update the %1:\r\n%2 (%3)\r\n\r\n"
                         "The %1 could not be saved!";
    const QString kindWord = m_kind == ElementKind::Item ? "Item" : "Attribute";
    // One arg call with three values fills both %1 places in a single pass, so a percent sign in
    // the error text is not taken for a placeholder.
    ShowMessageBox(this, text.arg(kindWord, failure->Description(), failure->Source()), "Vellum");
}

std::optional<Error> frmProps::StoreEdits()
{
    // Ends with this method, before Save shows its message.
    const BusyPointer busy;
    return Attempt([this] {
        m_displayElement->SetDescription(m_general->Description());
        // The flag is added to, not set: if the first try gives true and its save fails, a second
        // try that finds nothing new gives false, and true | false still makes m_save pass false
        // to Save.
        m_permissionsChanged |= m_permissions->ApplyPermissions(m_displayElement->Permissions());
        // A refusal that comes as a plain false becomes an Error, so Save handles both ways of
        // failing alike.
        if (!m_save())
            throw Error(ArchiveError::StoreFailed, "Vellum.Client", "The archive did not accept the change.");
    });
}

void frmProps::Cancel()
{
    // Without performUpdate the edits are the caller's to keep or drop, so they stay in the
    // element.
    if (m_performUpdate && m_displayElement->Edited()) {
        const BusyPointer busy;
        // The changes are dropped even when the archive cannot be reached.
        Attempt([this] { m_displayElement->Refresh(); });
    }
    reject();
}

} // namespace vellum::client
