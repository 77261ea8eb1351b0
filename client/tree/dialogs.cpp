/*
 * Each function builds its dialog on the stack, runs it with ShowModal and reduces the outcome to
 * a bool, so the dialog is gone when the caller carries on.
 */
#include "client/tree/dialogs.h"

#include "client/tree/dialogs/properties_dialog.h"
#include "client/tree/dialogs/save_as_dialog.h"
#include "platform/ui/prompts.h"

namespace vellum::client {

bool ShowItemProperties(const QRXConnectionPtr& connection, const QRXItemPtr& item, bool performUpdate, QWidget* owner)
{
    if (item) {
        frmProps dialog(connection, item, performUpdate);
        // The outcome of ShowModal is dropped here, whereas the attribute version below passes it
        // on.
        ShowModal(dialog, owner, CentredOn::Screen);
    }
    return false;
}

bool ShowAttributeProperties(const QRXConnectionPtr& connection, const QRXAttributePtr& attribute, bool performUpdate,
                             QWidget* owner)
{
    if (!attribute)
        return false;
    frmProps dialog(connection, attribute, performUpdate);
    return ShowModal(dialog, owner, CentredOn::Screen);
}

bool ShowSaveAsDialog(QString& name, QString& description, const QRXConnectionPtr& connection, QRXItemPtr& parentItem,
                      QWidget* owner)
{
    frmSaveAs dialog(name, description, connection, parentItem);
    if (!ShowModal(dialog, owner))
        return false;
    // The answers are read while the dialog still exists, and a cancelled dialog has already
    // returned above without reaching these assignments.
    name = dialog.ItemName();
    description = dialog.ItemDesc();
    parentItem = dialog.ParentItem();
    return true;
}

} // namespace vellum::client
