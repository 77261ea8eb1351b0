// The dialog in which the user edits the settings of one display element, with a tab for each kind of data.
#pragma once

#include "client/display/element/display_kind.h"
#include "client/foundation/attribute_bag.h"

#include <QDialog>
#include <QTimer>

#include <bitset>

class QPushButton;
class QTabWidget;

namespace vellum::client {

class SettingsPanel;
class Slot;
class TrendPanel;

class frmDisplayProps : public QDialog
{
    Q_OBJECT

public:
    // The series lists offer the time-series attributes among the bags.
    frmDisplayProps(const DisplaySettings& settings, const AttributeBags& bags);

    // Enables "Advanced..." on the kind's tab; it opens the editor of that slot's chart.
    void SetSlot(const KindInfo& kind, Slot& slot);
    // From 1. A number out of range means the nearest tab.
    void ShowTab(int number);

    // A setting stays as it is when its text is no number or its list has no selection.
    void ReadInto(DisplaySettings& settings) const;
    // Something on the kind's tab was changed since the last UpdateComplete.
    bool Changed(const KindInfo& kind) const { return m_changed[kind.slot]; }

signals:
    // The user chose OK or Apply.
    void UpdateComplete();

private:
    void AddTab(const KindInfo& kind, SettingsPanel* panel, const QString& caption);
    SettingsPanel& PanelOf(const KindInfo& kind) const;
    void SetSettingsChanged(const KindInfo& kind);
    void OnFocusChanged(const QWidget* from, const QWidget* to);
    bool CheckIntervals();
    bool Apply();

    QTabWidget* tbsConfig;
    TrendPanel* m_trendPanel;
    QPushButton* cmdApply;
    QPushButton* cmdCancel;
    QTimer m_intervalCheck;
    std::bitset<DisplayKinds.size()> m_changed;
};

} // namespace vellum::client
