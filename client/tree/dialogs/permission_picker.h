// The dialog in which the user picks the users and groups that are to get permissions on an element.
#pragma once

#include "archive/client/fwd.h"
#include "client/tree/dialogs/dialog_parts.h"

namespace vellum::client {

class frmPermission : public FixedDialog
{
public:
    explicit frmPermission(const std::vector<QRXAccountPtr>& available);

    // Keyed by account name. They end with the dialog.
    std::vector<ListRow*> Chosen() const { return lvSelected->Rows(); }

private:
    void LayOut(QPushButton* cmdCancel);
    void AddSelected();
    void RemoveSelected();

    KeyedList* lvAvailable;
    KeyedList* lvSelected;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cmdOK;
};

} // namespace vellum::client
