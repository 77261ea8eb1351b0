/*
 * Edits one value in a line edit, with a drop button that opens a date/time or duration picker.
 * Three things are kept apart: the text in txtData, m_sLastText as of the last commit, and m_value
 * as the caller gets it. Typed text is committed by txtData_Validate on a row key or when the
 * focus leaves, a pick by TakePicked, and both emit Change if something changed. eventFilter sees
 * the line edit's events first and decides which of them it still gets. Slots may destroy the
 * cell, so code that goes on after a signal checks a QPointer.
 */
#include "client/summary/editor/value_cell.h"

#include "client/foundation/drawing.h"
#include "client/foundation/period_text.h"
#include "client/summary/editor/arrow_button.h"
#include "client/summary/editor/date_time_picker.h"
#include "client/summary/editor/duration_picker.h"
#include "platform/core/date_parser.h"
#include "platform/core/error.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/prompts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace vellum::client {

namespace {

constexpr int TextLeft = 4;
constexpr int TextTop = 2;

int KeyOf(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Enter ? Qt::Key_Return : event.key();
}

bool IsRowKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return;
}

// While one lives, no widget gets a mouse button.
class ClickShield : public QObject
{
public:
    explicit ClickShield(QObject* parent)
        : QObject(parent)
    {
        // A filter on the application sees events before the widgets do. Deleting the shield
        // removes it.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        const bool isButton = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                           || type == QEvent::MouseButtonDblClick;
        return isButton && watched->isWidgetType();
    }
};

} // namespace

ctlCustomCell::ctlCustomCell(QWidget* parent)
    : Control(parent)
    , txtData(new QLineEdit(this))
{
    txtData->setObjectName("txtData");
    txtData->setFrame(false);
    txtData->installEventFilter(this);
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(txtData);
}

ctlCustomCell::~ctlCustomCell()
{
    // The filter goes first, so that focus changes caused by closing the pop-up no longer reach
    // the handlers. The pop-up has no parent and would otherwise outlive the cell.
    txtData->removeEventFilter(this);
    ClosePopups();
}

void ctlCustomCell::SetControlType(CellControlType type)
{
    // Until ReadProperties has run once, even an unchanged type goes on to clear the value and lay
    // out the cell.
    if (type == m_type && m_bPropsRead)
        return;
    SetValue({});
    m_type = type;
    LayOut();
}

void ctlCustomCell::SetValue(const QString& value)
{
    const bool asItIs = m_type == CellControlType::Text || value.isEmpty() || IsExpression(value);
    const bool isDate = !asItIs && m_type == CellControlType::DateTime;
    // NormaliseDateTime runs before anything is stored, so a date/time it rejects leaves the cell
    // as it was. A period keeps its text for display while m_value gets the seconds: a text parsed
    // as 7200 seconds is held as "7200".
    m_sLastText = isDate ? NormaliseDateTime(value, m_dateTimeFormat) : value;
    txtData->setText(m_sLastText);
    m_value = asItIs || isDate ? m_sLastText : QString::number(ParseDuration(m_sLastText));
}

void ctlCustomCell::SetDateTimeFormat(const QString& pattern)
{
    m_dateTimeFormat = pattern;
    txtData->setText(FormatCellText(CellControlType::DateTime, m_value, pattern));
}

QString ctlCustomCell::FormattedText() const
{
    return txtData->text();
}

void ctlCustomCell::SelectAll()
{
    txtData->selectAll();
}

void ctlCustomCell::SetText(const QString& text)
{
    // m_sLastText is left alone, and that difference is what marks the text as uncommitted.
    txtData->setText(text);
    m_value = text;
}

void ctlCustomCell::ReadProperties(const PropertyBag& bag)
{
    // The order matters: SetValue uses the format and the type, and SetControlType may clear a
    // value set before it. A stored type of 7 is clamped to 2.
    m_dateTimeFormat = bag.ReadText("Format");
    SetControlType(static_cast<CellControlType>(std::clamp(bag.ReadLong("Type", 0), 0, 2)));
    Attempt([&] { SetValue(bag.ReadText("Value")); });
    m_bPropsRead = true;
}

void ctlCustomCell::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty("Format", m_dateTimeFormat, QString());
    bag.WriteProperty("Type", static_cast<int>(m_type), 0);
    bag.WriteProperty("Value", m_value, QString());
}

bool ctlCustomCell::eventFilter(QObject* /*watched*/, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<QKeyEvent&>(*event);
        return txtData_KeyDown(KeyOf(key), key.modifiers());
    }
    case QEvent::KeyRelease:
        // A held key sends auto-repeat releases too. Only the real one counts, so holding F4 opens
        // one pop-up.
        if (const auto& key = static_cast<QKeyEvent&>(*event); !key.isAutoRepeat())
            txtData_KeyUp(KeyOf(key), key.modifiers());
        return true;
    case QEvent::FocusOut:
        txtData_LostFocus(static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::MouseButtonDblClick:
        // Its first click went to the grid and opened the cell: the whole value stays selected, not one word of it.
        return !std::exchange(m_clickedSinceShown, true);
    case QEvent::MouseButtonPress:
        m_clickedSinceShown = true;
        ClosePopups();
        return false;
    case QEvent::FocusIn:
        // A press on the drop button has yet to see whether a pop-up is open.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            ClosePopups();
        return false;
    default:
        return false;
    }
}

void ctlCustomCell::showEvent(QShowEvent* /*event*/)
{
    // The first double click finds false and is swallowed. It sets the flag, as does a press in
    // the text, and later ones select a word as usual.
    m_clickedSinceShown = false;
    LayOut();
}

void ctlCustomCell::hideEvent(QHideEvent* event)
{
    ClosePopups();
    // A spontaneous hide comes from the window system, as when the window is minimised, and does
    // not end the edit.
    if (!event->spontaneous() && txtData->text() != m_sLastText)
        emit Change();
}

void ctlCustomCell::resizeEvent(QResizeEvent* /*event*/)
{
    LayOut();
}

void ctlCustomCell::LayOut()
{
    setMinimumHeight(TextTop + txtData->fontMetrics().height() + 1);
    txtData->setGeometry(TextLeft, TextTop, width() - TextLeft - (HasButton() ? ArrowButtonWidth : 1),
                         height() - TextTop - 1);
    update();
}

void ctlCustomCell::DrawButton()
{
    QPainter painter(this);
    PaintRectangle(painter, palette().color(QPalette::Button), palette().color(QPalette::Base), 0, 0, width(),
                   height());
    if (HasButton())
        PaintArrowButton(painter, *this, QRect(width() - ArrowButtonWidth, 0, ArrowButtonWidth, height()),
                         Qt::DownArrow, m_bButtonDown);
}

bool ctlCustomCell::IsOverButton(const QMouseEvent& event) const
{
    return event.pos().x() > width() - ArrowButtonWidth;
}

void ctlCustomCell::mousePressEvent(QMouseEvent* event)
{
    if (!IsOverButton(*event))
        return;
    m_bButtonDown = true;
    // Noted at the press, so that the release can tell whether to close a pop-up or open one.
    m_bPopupWasOpen = !m_popup.isNull();
    update();
}

void ctlCustomCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (!std::exchange(m_bButtonDown, false))
        return;
    update();
    if (!IsOverButton(*event))
        return;
    if (m_bPopupWasOpen)
        ClosePopups();
    else
        ShowPopup();
}

// Commits the text. False, without a word to the user, when it is invalid.
bool ctlCustomCell::txtData_Validate()
{
    const auto checked = CheckCellText(m_type, txtData->text());
    if (!checked)
        return false;
    // Put into its checked form before the comparison, so another spelling of the committed period
    // raises no Change.
    if (m_type == CellControlType::Period && *checked != txtData->text())
        txtData->setText(*checked);
    if (txtData->text() != m_sLastText) {
        if (Attempt([&] { SetValue(*checked); }))
            return false;
        // A slot may destroy the cell here, so no member is touched afterwards.
        emit Change();
    }
    return true;
}

void ctlCustomCell::Refuse()
{
    const QPointer self(this);
    // The message takes the focus away; the flag keeps txtData_LostFocus from validating the same
    // text again.
    m_refusing = true;
    txtData->setFocus();
    ShowMessageBox(this, m_type == CellControlType::DateTime
                             ? "The date/time you have entered is invalid!\r\nPlease specify a valid date/time."
                             : "The period you have entered is invalid!\r\nPlease specify a valid period.");
    if (!self)
        return;
    m_refusing = false;
    if (isVisible()) {
        txtData->setFocus();
        SelectAll();
    }
}

bool ctlCustomCell::txtData_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!IsRowKey(key) && key != Qt::Key_Escape)
        return false;

    const QPointer self(this);
    if (IsRowKey(key) && !txtData_Validate()) {
        Refuse();
        return true;
    }
    // With the date picker still open, the text counts as a pick, which also closes the pop-up.
    if (self && IsRowKey(key) && qobject_cast<frmDateTimePop*>(m_popup) && !txtData->text().isEmpty())
        TakeDateTime(txtData->text());
    if (self)
        emit KeyDown(key, modifiers);
    // True even if the cell is gone: false would pass the key on to a line edit that went with it.
    return true;
}

void ctlCustomCell::txtData_KeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if (IsRowKey(key))
        emit KeyUp(key, modifiers);
    else if (key == Qt::Key_C && modifiers.testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        SetClipboardText(txtData->text());
    else if (key == Qt::Key_F4)
        ShowPopup();
}

void ctlCustomCell::txtData_LostFocus(Qt::FocusReason reason)
{
    // The focus comes back by itself from a pop-up, a message or another window.
    if (m_refusing || !isVisible() || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;

    ClosePopups();
    const QPointer self(this);
    if (txtData_Validate()) {
        if (self)
            emit FocusLeft();
        return;
    }

    // A focus change cannot be vetoed. So the click behind it is held off, and the focus is fetched back afterwards.
    m_refusing = true;
    // The shield is a child of the cell and the timer is bound to the cell, so if the cell dies
    // first, the shield goes with it and the function is not called.
    auto* shield = new ClickShield(this);
    QTimer::singleShot(0, this, [this, shield] {
        // The shield must go before Refuse, or its message could not be clicked away. The flag is
        // reset here for a cell hidden meanwhile, for which Refuse does not run.
        delete shield;
        m_refusing = false;
        if (isVisible())
            Refuse();
    });
}

void ctlCustomCell::ShowPopup()
{
    ClosePopups();
    if (m_type == CellControlType::DateTime) {
        auto* picker = new frmDateTimePop;
        // Text that cannot be read as a date/time opens the picker at the present moment.
        picker->SetSelectedDateTime(ParseDateTime(txtData->text()).value_or(Now()));
        connect(picker, &frmDateTimePop::FormOK, this, &ctlCustomCell::TakeDateTime);
        m_popup = picker;
    } else if (m_type == CellControlType::Period) {
        auto* picker = new frmDurationPop;
        picker->SetValue(ParseDuration(txtData->text()));
        connect(picker, &frmDurationPop::FormOK, this, &ctlCustomCell::TakePeriod);
        m_popup = picker;
    } else {
        return;
    }
    connect(m_popup, &PickerPopup::FormClose, this, &ctlCustomCell::ClosePopups);
    m_popup->ShowAt(*this);
}

void ctlCustomCell::ClosePopups()
{
    m_bPopupWasOpen = false;
    // m_popup is emptied and the signals are cut before hiding, so a nested call finds nothing to
    // close and FormClose cannot come back.
    if (PickerPopup* popup = std::exchange(m_popup, nullptr)) {
        popup->disconnect(this);
        popup->hide();
        popup->deleteLater(); // one of its own events may be running
    }
}

void ctlCustomCell::TakeDateTime(const QString& dateTime)
{
    TakePicked(dateTime, FormatCellText(m_type, dateTime, m_dateTimeFormat));
}

void ctlCustomCell::TakePeriod(int seconds, const QString& text)
{
    TakePicked(QString::number(seconds), text);
}

void ctlCustomCell::TakePicked(const QString& value, const QString& text)
{
    ClosePopups();
    // Picking the stored value again still has to replace what was typed over it since.
    if (value == m_value && txtData->text() == m_sLastText)
        return;
    // With the text stored as committed, hideEvent sees no open edit. Change comes last, as a slot
    // may destroy the cell.
    m_value = value;
    m_sLastText = text;
    txtData->setText(text);
    SelectAll();
    emit Change();
}

} // namespace vellum::client
