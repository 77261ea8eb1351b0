/*
 * Creates the buttons from one table and keeps their state in step with the settings, the bags and
 * the focused slot. Buttons start disabled except "Settings" and "Parameters"; "Refresh" follows
 * UpdateToolbarState and "Copy" follows SetFocusedSlot. CanRefreshData reads whether "Link" and
 * "Recordset" are enabled, so those two must be set before UpdateToolbarState is called.
 */
#include "client/display/element/display_toolbar.h"

#include "client/display/element/bag_lookup.h"
#include "client/display/element/slot_copying.h"
#include "client/display/slot/slot.h"
#include "client/foundation/display_type_icons.h"
#include "client/foundation/list_services.h"
#include "platform/ui/popup_menu.h"

#include <QMenu>

#include <algorithm>

// Resources are registered from outside any namespace.
static void LoadToolbarImages()
{
    Q_INIT_RESOURCE(display_toolbar);
}

namespace vellum::client {

namespace {

struct ButtonInfo
{
    const char* key;
    const char* caption; // until the labels are first switched
    const char* label;
    const char* toolTip;
    AttributeDataFormat format; // lends its picture to a button for one kind of data
};

constexpr auto NoFormat = AttributeDataFormat::Unknown;

// The rows stand in toolbar order. Buttons and their menus are looked up by key, so a key must not
// occur twice.
constexpr ButtonInfo Buttons[] = {
    {button::Refresh, "Refresh Data", "Refresh Data", "Refresh Data.", NoFormat},
    {TrendKind.button, "Time-series", "Time-series", "Show/hide time-series data display.", TrendKind.format},
    {EventKind.button, "Events", "Events", "Show/hide historical event data display.", EventKind.format},
    {SnapshotKind.button, "Snapshot", "Snapshot ", "Show/hide snapshot data display.", SnapshotKind.format},
    {button::Recordset, "Recordset", "Recordset data", "Show or hide recordset data display",
     AttributeDataFormat::ADORS},
    {button::Link, "Web Links", "Reports or Web Links", "Show/hide links.", AttributeDataFormat::URL},
    {button::Copy, "Copy", "Copy", "Copy selected display to clipboard.", NoFormat},
    {button::Settings, "Settings", "Settings", "Show display settings.", NoFormat},
    {button::Parameters, "Parameters", "Parameters", "Show/hide parameters", NoFormat},
};

QIcon IconOf(const ButtonInfo& info)
{
    if (info.format != NoFormat)
        return DisplayTypeIcon(info.format);
    // The key "Refresh" leads to ":/display/refresh.svg".
    return IconFromFile(":/display/" + QString(info.key).toLower() + ".svg");
}

} // namespace

DisplayToolbar::DisplayToolbar(const QHash<QString, QMenu*>& menus, QWidget* parent)
    : Toolbar(parent)
{
    // Must come before the loop, whose icons are partly read from these resources.
    LoadToolbarImages();
    // A key without a menu yields null here, which makes a button without a drop-down.
    for (const ButtonInfo& info : Buttons)
        AddButton(info.key, IconOf(info), info.caption, info.toolTip, menus.value(info.key))->setEnabled(false);
    // The separator goes in front of "Copy", which must already exist.
    insertSeparator(Button(button::Copy));

    for (const KindInfo& kind : DisplayKinds)
        Button(kind.button)->setCheckable(true);
    Button(button::Settings)->setEnabled(true);
    Button(button::Parameters)->setEnabled(true);
    Button(button::Parameters)->setCheckable(true);
    Button(button::Parameters)->setChecked(true);

    connect(this, &Toolbar::RightClick, this, &DisplayToolbar::ShowLabelMenu);
    connect(Button(button::Copy), &QAction::triggered, this, [this] {
        // The pointer turns null by itself when the slot is destroyed, which can happen while the
        // button is still enabled.
        if (m_copySource)
            CopySlot(*m_copySource);
    });
}

void DisplayToolbar::UpdateToolbarState(const DisplaySettings& settings, const AttributeBags& bags)
{
    // Setting the check mark from code does not emit triggered, so this does not act like a click
    // by the user.
    for (const KindInfo& kind : DisplayKinds)
        Button(kind.button)->setChecked(settings.*kind.visible);
    Button(button::Refresh)->setEnabled(CanRefreshData(settings, bags));
}

bool DisplayToolbar::CanRefreshData(const DisplaySettings& settings, const AttributeBags& bags) const
{
    const auto hasData = [&](const KindInfo& kind) { return settings.*kind.visible && AnyReadable(bags, kind.format); };
    // The kinds count by their visible setting, links and record sets by their enabled button. Web
    // links alone do not enable "Refresh", as only reports are asked about for the "Link" button.
    return std::ranges::any_of(DisplayKinds, hasData)
        || (Button(button::Link)->isEnabled() && AnyReadable(bags, AttributeDataFormat::CrystalReport))
        || (Button(button::Recordset)->isEnabled() && AnyReadable(bags, AttributeDataFormat::ADORS));
}

void DisplayToolbar::SetFocusedSlot(Slot* slot)
{
    m_copySource = slot;
    // Whether the slot can be copied is settled at this moment. A later change of its content
    // shows on the button after the next call.
    Button(button::Copy)->setEnabled(slot && CanCopySlot(*slot));
}

void DisplayToolbar::ShowLabelMenu(QPoint position)
{
    QMenu mnuToolBar_Right;
    // A click flips the check mark and passes the new state to ShowLabels. The setChecked below
    // does not, so opening the menu changes nothing.
    QAction* labels = mnuToolBar_Right.addAction("Show &Text Labels", this, &DisplayToolbar::ShowLabels);
    labels->setCheckable(true);
    labels->setChecked(CaptionsVisible());
    ShowPopupMenu(mnuToolBar_Right, *this, position);
}

void DisplayToolbar::ShowLabels(bool shown)
{
    // From the first switch on, the longer labels replace the captions, so "Web Links" becomes
    // "Reports or Web Links".
    for (const ButtonInfo& info : Buttons)
        Button(info.key)->setText(info.label);
    SetCaptionsVisible(shown);
    // Comes last, since the sizes depend on the texts and on whether they show.
    AutoSizeToolbarButtons(*this);
    emit LabelsChanged();
}

} // namespace vellum::client
