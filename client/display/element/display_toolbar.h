// The toolbar of a display element: its buttons, their state and their labels.
#pragma once

#include "client/display/element/display_kind.h"
#include "client/foundation/attribute_bag.h"
#include "platform/ui/toolbar.h"

#include <QPointer>

namespace vellum::client {

class Slot;

// The keys of the buttons that belong to no KindInfo.
namespace button {
inline constexpr auto Refresh = "Refresh";
inline constexpr auto Recordset = "Recordset";
inline constexpr auto Link = "Link";
inline constexpr auto Copy = "Copy";
inline constexpr auto Settings = "Settings";
inline constexpr auto Parameters = "Parameters";
} // namespace button

// It carries out "Copy" and its own context menu; the other clicks are for its owner.
class DisplayToolbar : public Toolbar
{
    Q_OBJECT

public:
    // The drop-down menus, by the keys of their buttons.
    DisplayToolbar(const QHash<QString, QMenu*>& menus, QWidget* parent);

    // Presses the buttons of the shown kinds, and enables "Refresh" when there is something to request.
    void UpdateToolbarState(const DisplaySettings& settings, const AttributeBags& bags);

    // "Copy" acts on this slot. Null disables it.
    void SetFocusedSlot(Slot* slot);

signals:
    void LabelsChanged();

private:
    bool CanRefreshData(const DisplaySettings& settings, const AttributeBags& bags) const;
    void ShowLabelMenu(QPoint position);
    void ShowLabels(bool shown);

    QPointer<Slot> m_copySource;
};

} // namespace vellum::client
