// The context menu that the summary's list and its parameter panel share.
#pragma once

#include "archive/client/fwd.h"

#include <QMenu>

namespace vellum::client {

class SummaryMenu : public QMenu
{
    Q_OBJECT

public:
    struct ListState
    {
        int selected = 0;
        bool onRow = false;
        QRXAttributePtr attribute; // under the pointer
        bool canRefresh = false;
    };

    explicit SummaryMenu(QWidget* parent);

    void ShowForList(const ListState& state, const QWidget& over, QPoint position);
    // "Write Data" stays as the list left it.
    void ShowForPanel(bool canRefresh, const QWidget& over, QPoint position);

    // In the order of the menu; the separators are part of it.
    QAction* const mnuRightClick_Remove = addAction("&Remove");
    QAction* const mnuRightClick_Fields = addAction("&Select visible fields");
    QAction* const mnuRightClick_Bar1 = addSeparator();
    QAction* const mnuRightClick_Params = addAction("Parameters");
    QAction* const mnuRightClick_Bar2 = addSeparator();
    QAction* const mnuRightClick_Refresh = addAction("Refresh &Data");
    QAction* const mnuRightClick_Bar3 = addSeparator();
    QAction* const mnuRightClick_Write = addAction("&Write Data");
    QAction* const mnuRightClick_Bar4 = addSeparator();
    QAction* const mnuRightClick_Props = addAction("P&roperties");

private:
    void SetWriteVisible(bool visible);
};

} // namespace vellum::client
