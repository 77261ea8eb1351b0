// A one-line editor for a text, a date/time or a period, which a container lays over a cell of its grid.
#pragma once

#include "client/summary/editor/cell_text.h"
#include "platform/ui/control.h"

#include <QPointer>

class QLineEdit;

namespace vellum::client {

class PickerPopup;

// Typed text is committed by Enter, Up, Down and by moving the focus away. No setter raises Change.
class ctlCustomCell : public Control
{
    Q_OBJECT

public:
    explicit ctlCustomCell(QWidget* parent = nullptr);
    ~ctlCustomCell() override;

    CellControlType ControlType() const { return m_type; }
    void SetControlType(CellControlType type);

    // A period is held as its seconds. Setting a date/time that is none raises the type-mismatch error.
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value);

    const QString& DateTimeFormat() const { return m_dateTimeFormat; }
    void SetDateTimeFormat(const QString& pattern);

    QString FormattedText() const;
    void SelectAll();
    // As if it had been typed: unchecked, and not committed yet.
    void SetText(const QString& text);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

signals:
    // Also when the cell is hidden with text that was not committed; Value does not hold that text.
    void Change();
    // Only Up, Down and Enter, which is always Qt::Key_Return, and for KeyDown also Esc.
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The focus went to another widget, after the text was committed.
    void FocusLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* /*event*/) override { DrawButton(); }
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool HasButton() const { return m_type != CellControlType::Text; }
    bool IsOverButton(const QMouseEvent& event) const;
    void LayOut();
    void DrawButton();

    bool txtData_Validate();
    void Refuse();
    bool txtData_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void txtData_KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void txtData_LostFocus(Qt::FocusReason reason);

    void ShowPopup();
    void ClosePopups();
    void TakeDateTime(const QString& dateTime);
    void TakePeriod(int seconds, const QString& text);
    void TakePicked(const QString& value, const QString& text);

    QLineEdit* txtData;
    QPointer<PickerPopup> m_popup;

    CellControlType m_type = CellControlType::Text;
    QString m_dateTimeFormat;
    QString m_value;
    QString m_sLastText; // as of the last commit
    bool m_bPopupWasOpen = false;
    bool m_bButtonDown = false;
    bool m_bPropsRead = false;
    bool m_refusing = false;
    bool m_clickedSinceShown = false;
};

} // namespace vellum::client
