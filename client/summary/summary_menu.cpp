/*
 * Sets which entries are enabled and visible each time before the shared menu opens, from the
 * state of the list or, over the panel, from whether there is anything to refresh.
 */
#include "client/summary/summary_menu.h"

#include "archive/client/attribute.h"
#include "client/foundation/value_names.h"
#include "platform/ui/popup_menu.h"

namespace vellum::client {

SummaryMenu::SummaryMenu(QWidget* parent)
    : QMenu(parent)
{
    mnuRightClick_Params->setCheckable(true);
    SetWriteVisible(false);
}

void SummaryMenu::ShowForList(const ListState& state, const QWidget& over, QPoint position)
{
    // Writing is offered for exactly one selected row whose attribute holds a single value.
    const bool snapshot =
        state.selected == 1 && state.attribute && state.attribute->DataFormat() == AttributeDataFormat::SingleValue;
    mnuRightClick_Remove->setEnabled(state.selected > 0);
    mnuRightClick_Fields->setEnabled(true);
    mnuRightClick_Refresh->setEnabled(state.canRefresh);
    SetWriteVisible(snapshot);
    // Testing snapshot first keeps a null attribute from being read. Without the write right the
    // entry is visible but disabled.
    mnuRightClick_Write->setEnabled(snapshot && IsFlagSet(state.attribute->AccessRights(), RightWrite));
    mnuRightClick_Props->setEnabled(state.onRow);
    ShowPopupMenu(*this, over, position, state.onRow ? mnuRightClick_Props : nullptr);
}

void SummaryMenu::ShowForPanel(bool canRefresh, const QWidget& over, QPoint position)
{
    for (QAction* entry : {mnuRightClick_Remove, mnuRightClick_Fields, mnuRightClick_Props})
        entry->setEnabled(false);
    mnuRightClick_Refresh->setEnabled(canRefresh);
    ShowPopupMenu(*this, over, position);
}

void SummaryMenu::SetWriteVisible(bool visible)
{
    // The separator goes with its entry; otherwise Bar3 and Bar4 would stand next to each other.
    mnuRightClick_Bar3->setVisible(visible);
    mnuRightClick_Write->setVisible(visible);
}

} // namespace vellum::client
