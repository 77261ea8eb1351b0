// The dialog that asks under which name, and in which group, a new favourite is to be saved.
#pragma once

#include "archive/client/fwd.h"
#include "client/tree/dialogs/dialog_parts.h"

class QLineEdit;

namespace vellum::client {

class Tree;

class frmSaveAs : public FixedDialog
{
public:
    frmSaveAs(const QString& name, const QString& description, const QRXConnectionPtr& connection,
              QRXItemPtr proposedParent);

    QString ItemName() const;
    QString ItemDesc() const;
    // The group that is selected in the tree, or the proposed one while nothing is. Null when it takes no favourites.
    QRXItemPtr ParentItem() const;

private:
    void LayOut(QPushButton* cmdCancel);
    QRXItemPtr SelectedGroup() const;
    void EnableButtons();
    void CreateNewGroup();

    QRXItemPtr m_proposedParent;
    QLineEdit* txtName;
    QLineEdit* txtDesc;
    Tree* tvSchema;
    QPushButton* cmdOK;
    QPushButton* cmdNewGroup;
};

} // namespace vellum::client
