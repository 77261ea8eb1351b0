/*
 * Gathers the edits of three panels and leaves the settings alone until someone calls ReadInto. OK
 * and Apply take the same path: the histogram intervals are checked, then UpdateComplete tells the
 * receiver to fetch the values. The flags behind Changed are cleared right after that signal, so a
 * receiver has to query them while handling it. The intervals are also checked when the focus
 * leaves their field, by way of a timer.
 */
#include "client/display/settings/display_props_dialog.h"

#include "client/display/settings/alarm_panel.h"
#include "client/display/settings/tag_panel.h"
#include "client/display/settings/trend_panel.h"
#include "client/display/slot/slot.h"
#include "client/foundation/window_helpers.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace vellum::client {

frmDisplayProps::frmDisplayProps(const DisplaySettings& settings, const AttributeBags& bags)
    : tbsConfig(new QTabWidget)
    , m_trendPanel(new TrendPanel(settings, bags))
    , cmdApply(new QPushButton("&Apply"))
    , cmdCancel(new QPushButton("&Cancel"))
{
    setWindowTitle("Display Configuration");
    // The tabs must be added in the order of the kinds' slot numbers, because PanelOf uses that
    // number as the tab index.
    AddTab(TrendKind, m_trendPanel, "Time-series");
    AddTab(EventKind, new AlarmPanel(settings), "Historical event");
    AddTab(SnapshotKind, new TagPanel(settings), "Snapshot");

    auto* cmdOK = new QPushButton("&OK");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {cmdOK, cmdApply, cmdCancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbsConfig);
    layout->addLayout(buttons);
    resize(sizeHint().expandedTo({TwipsToPixels(5520), TwipsToPixels(6600)}));

    cmdOK->setDefault(true);
    cmdApply->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(cmdApply, &QPushButton::clicked, this, &frmDisplayProps::Apply);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The check waits until the click or key that moved the focus has been delivered: a message box in the middle of a
    // click would leave that button pressed.
    m_intervalCheck.setSingleShot(true);
    m_intervalCheck.callOnTimeout(this, &frmDisplayProps::CheckIntervals);
    // The timer is the context of this connection, so it ends with the timer, before the child
    // widgets are destroyed and can move the focus.
    connect(qApp, &QApplication::focusChanged, &m_intervalCheck,
            [this](const QWidget* from, const QWidget* to) { OnFocusChanged(from, to); });
    // A check still pending when the dialog closes is dropped, so no message appears after it.
    connect(this, &QDialog::finished, &m_intervalCheck, &QTimer::stop);
}

void frmDisplayProps::AddTab(const KindInfo& kind, SettingsPanel* panel, const QString& caption)
{
    tbsConfig->addTab(panel, caption);
    // The panel is already filled in here, so its initial values do not count as changes. The kind
    // is captured by reference and has to outlive the dialog.
    connect(panel, &SettingsPanel::Changed, this, [this, &kind] { SetSettingsChanged(kind); });
}

SettingsPanel& frmDisplayProps::PanelOf(const KindInfo& kind) const
{
    return static_cast<SettingsPanel&>(*tbsConfig->widget(kind.slot));
}

void frmDisplayProps::SetSlot(const KindInfo& kind, Slot& slot)
{
    PanelOf(kind).SetChart(slot.Chart());
}

void frmDisplayProps::ShowTab(int number)
{
    // With three tabs, 0 gives the first and 9 gives index 2, the last.
    tbsConfig->setCurrentIndex(std::clamp(number, 1, tbsConfig->count()) - 1);
}

void frmDisplayProps::ReadInto(DisplaySettings& settings) const
{
    for (const KindInfo& kind : DisplayKinds)
        PanelOf(kind).ReadInto(settings);
}

void frmDisplayProps::SetSettingsChanged(const KindInfo& kind)
{
    m_changed.set(kind.slot);
    cmdApply->setEnabled(true);
}

void frmDisplayProps::OnFocusChanged(const QWidget* from, const QWidget* to)
{
    // Moving to another window, or to no widget at all, starts no check. Cancel is excepted so
    // that a wrong number does not keep the user from leaving.
    if (from == &m_trendPanel->IntervalsField() && isAncestorOf(to) && to != cmdCancel)
        m_intervalCheck.start();
}

bool frmDisplayProps::CheckIntervals()
{
    // Apply calls this directly as well, and a check still waiting could then show the same
    // message twice.
    m_intervalCheck.stop();
    if (m_trendPanel->Intervals())
        return true;

    // If the user left the field by opening a list, its popup would still hold the mouse and
    // keyboard in front of the message box.
    if (QWidget* droppedList = QApplication::activePopupWidget())
        droppedList->close();
    // OK can be chosen from another tab, and the field has to be showing to receive the focus.
    tbsConfig->setCurrentWidget(m_trendPanel);
    m_trendPanel->IntervalsField().setFocus();
    m_trendPanel->IntervalsField().selectAll();
    ShowMessageBox(this,
                   "The number of intervals to display for the histogram is invalid.\r\n"
                   "Please enter a number that is greater than 0.",
                   "Vellum - Histogram configuration");
    return false;
}

// Enter reaches OK without moving the focus, so the intervals are checked here as well.
bool frmDisplayProps::Apply()
{
    if (!CheckIntervals())
        return false;
    emit UpdateComplete();
    m_changed.reset();
    cmdApply->setEnabled(false);
    return true;
}

} // namespace vellum::client
