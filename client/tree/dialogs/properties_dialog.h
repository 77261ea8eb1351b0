// The property sheet of an item or attribute. OK writes the description and the permissions into the element.
#pragma once

#include "archive/client/fwd.h"
#include "client/tree/dialogs/dialog_parts.h"
#include "client/tree/dialogs/rights_list.h"
#include "platform/core/error.h"

namespace vellum {
class QRXElement;
}

namespace vellum::client {

class GeneralPage;
class PermissionsPage;

class frmProps : public FixedDialog
{
public:
    // With `performUpdate` Cancel drops the element's unsaved changes and OK saves an attribute. OK always saves an
    // item.
    frmProps(const QRXConnectionPtr& connection, const QRXItemPtr& item, bool performUpdate);
    frmProps(const QRXConnectionPtr& connection, const QRXAttributePtr& attribute, bool performUpdate);

private:
    void Load(QWidget* parametersPage);
    void Save();
    void Cancel();
    std::optional<Error> StoreEdits();

    std::shared_ptr<QRXElement> m_displayElement;
    ElementKind m_kind;
    bool m_performUpdate;
    std::function<bool()> m_save;
    GeneralPage* m_general;
    PermissionsPage* m_permissions;
    // Outlasts a failed save: the element keeps the applied list, but the archive has yet to get it.
    bool m_permissionsChanged = false;
};

} // namespace vellum::client
