// One pane of a display element: a title bar with its two buttons over a chart, a list or a web page.
#pragma once

#include "platform/ui/control.h"

namespace vellum {
class Chart;
class RecordsetList;
class WebPane;
} // namespace vellum

namespace vellum::client {

class CaptionButton;

enum class SlotDisplayType { Nothing = 0, Chart = 1, List = 2, Browser = 3 };
enum class SlotControlState { Normal = 0, Maximised = 1 };
enum class ScalingReset { BothAxes = 0, LeftAxis = 1, BottomAxis = 2 };

// setFocus() gives the focus to the child on show. The slot may be deleted from within its signals only by deleteLater.
class Slot : public Control
{
    Q_OBJECT

public:
    explicit Slot(QWidget* parent = nullptr);
    ~Slot() override;

    vellum::Chart& Chart() const { return *tchData; }
    RecordsetList& List() const { return *lvData; }
    WebPane& Browser() const { return *brwData; }

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    SlotDisplayType DisplayType() const { return m_displayType; }
    void SetDisplayType(SlotDisplayType type);

    // Whether the container wants the slot shown. It has nothing to do with QWidget::isEnabled().
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Set by the container in answer to OnMaximise and OnRestore.
    SlotControlState ControlState() const { return m_controlState; }
    void SetControlState(SlotControlState state);
    // Stays true while a menu or a dialog borrows the keyboard.
    bool HasFocus() const { return m_hasFocus; }

    void ClearAll(bool removeSeries = true);
    void ClearTrend(const QString& seriesTitle);
    void ResetChartScaling(ScalingReset reset = ScalingReset::BothAxes);
    void ListDataToClipboard(bool selectedOnly = false);
    void Refresh();
    void ToggleMaximise();

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

signals:
    void Hide();
    void ListRightClick(QPoint inSlot, Qt::KeyboardModifiers modifiers);
    void OnMaximise();
    void OnRestore();
    void GotFocus();
    void LostFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ConnectList();
    void ArrangeChildren();
    void FollowFocus();
    void ShowCloseMenu(QPoint position);

    vellum::Chart* tchData;
    RecordsetList* lvData;
    WebPane* brwData;
    CaptionButton* m_maximiseButton;
    CaptionButton* m_closeButton;
    QMetaObject::Connection m_focusWatch;
    QString m_caption;
    SlotDisplayType m_displayType = SlotDisplayType::Nothing;
    SlotControlState m_controlState = SlotControlState::Normal;
    bool m_enabled = false;
    bool m_hasFocus = false;
};

} // namespace vellum::client
