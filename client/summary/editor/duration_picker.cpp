/*
 * Lets the user enter a period as a count and a unit, and reports it both in seconds and as text.
 * The number box keeps its number apart from its text, and the pop-up combines that number with
 * the position of the chosen unit. Up and Down are passed on by the number box to the pop-up,
 * whose Step can carry them over into the neighbouring unit.
 */
#include "client/summary/editor/duration_picker.h"

#include "client/foundation/period_text.h"
#include "platform/core/digits_and_direction.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace vellum::client {

namespace {

constexpr int MinimumCount = 0;
constexpr int MaximumCount = 999;
constexpr qsizetype MaximumDigits = 3;

// Counts code points, not UTF-16 units, to match the limit on digits.
qsizetype CharacterCount(const QString& text)
{
    return text.toUcs4().size();
}

} // namespace

// Unlike a QSpinBox it takes any pasted text, and keeps its last number while it is empty.
class frmDurationPop::NumberBox : public QAbstractSpinBox
{
public:
    explicit NumberBox(QWidget* parent)
        : QAbstractSpinBox(parent)
    {
        // Counted in characters: a digit of some scripts takes two UTF-16 units, and none is cut in two.
        lineEdit()->setMaxLength(2 * MaximumDigits);
        // textEdited is emitted for the user's edits but not for setText, so the corrections made
        // in here do not call this handler again.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            if (text.isEmpty())
                return;
            // The length limit above leaves room for six Latin digits, so the text is cut again by
            // characters: a pasted "12345" becomes "123".
            if (const auto characters = text.toUcs4(); characters.size() > MaximumDigits)
                lineEdit()->setText(
                    QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), MaximumDigits));
            bool isNumber = false;
            m_value = WithLatinDigits(lineEdit()->text()).toInt(&isNumber);
            // A pasted "ab" or "-5" turns into 0. No upper check is needed, as three digits cannot
            // exceed 999.
            if (!isNumber || m_value < MinimumCount)
                SetValue(MinimumCount);
            update();
        });
        SetValue(1);
    }

    int Value() const { return m_value; }

    void SetValue(int value)
    {
        m_value = std::clamp(value, MinimumCount, MaximumCount);
        lineEdit()->setText(QString::number(m_value));
        lineEdit()->selectAll();
        update();
    }

    // Stops at 0 and 999 and leaves the unit alone, unlike the pop-up's Step.
    void stepBy(int steps) override { SetValue(m_value + steps); }

protected:
    // Both arrows stay enabled at the ends of the range, where SetValue holds the number.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

    void keyPressEvent(QKeyEvent* event) override
    {
        // A whole character: digits and letters of some scripts take two UTF-16 units.
        const auto characters = event->text().toUcs4();
        // Zero stands for a key without text. It is not printable, so such a key goes on to the
        // base class.
        const char32_t typed = characters.isEmpty() ? 0 : characters.front();
        const bool isShortcut = event->modifiers().testFlag(Qt::ControlModifier);
        // Shortcuts and unprintable keys such as Backspace reach the base class. Of the printable
        // characters only digits do, and only while there is room; the others are dropped.
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
            event->ignore(); // the picker steps through the units as well
        else if (isShortcut || !QChar::isPrint(typed) || (QChar::isDigit(typed) && HasRoom()))
            QAbstractSpinBox::keyPressEvent(event);
    }

private:
    // Selected characters do not count, because typing replaces them: "999" has room for a digit
    // when it is selected, and none otherwise.
    bool HasRoom() const
    {
        return CharacterCount(lineEdit()->text()) - CharacterCount(lineEdit()->selectedText()) < MaximumDigits;
    }

    // Stays at the last number while the text is empty, so the text alone does not tell the value.
    int m_value = 1;
};

frmDurationPop::frmDurationPop()
    : PickerPopup("Period Picker")
    , txtNum(new NumberBox(this))
    , cmbUnits(new QComboBox(this))
{
    txtNum->setObjectName("txtNum");
    txtNum->setMinimumWidth(62);
    cmbUnits->setObjectName("cmbUnits");
    // The order must match PeriodUnit, since the index is cast to that type and back.
    cmbUnits->addItems({"Seconds", "Minutes", "Hours", "Days"});

    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmDurationPop::Accept);
    connect(cancel, &QPushButton::clicked, this, &frmDurationPop::Cancel);

    auto* period = new QHBoxLayout;
    period->addWidget(txtNum, 2);
    period->addWidget(cmbUnits, 3);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 3, 4, 5);
    layout->setSpacing(4);
    layout->addLayout(period, 0, 0, 1, 2);
    layout->addWidget(ok, 1, 0);
    layout->addWidget(cancel, 1, 1);
    setMinimumSize(165, 57);
    txtNum->setFocus();
}

int frmDurationPop::Value() const
{
    return DurationToSeconds(txtNum->Value(), static_cast<PeriodUnit>(cmbUnits->currentIndex()));
}

// The number box limits the count to 999, so a larger one is not kept.
void frmDurationPop::SetValue(int seconds)
{
    const auto [count, unit] = SplitSeconds(seconds);
    cmbUnits->setCurrentIndex(static_cast<int>(unit));
    txtNum->SetValue(count);
}

void frmDurationPop::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Accept();
    else if (key == Qt::Key_Escape)
        Cancel();
    else if ((key == Qt::Key_Up || key == Qt::Key_Down) && focusWidget() == txtNum)
        Step(key == Qt::Key_Up ? 1 : -1);
    // Every key ends here, including those without an effect, and none travels on to a parent
    // widget.
    event->accept();
}

void frmDurationPop::Accept()
{
    emit FormOK(Value(), GetDurationText(txtNum->Value(), static_cast<PeriodUnit>(cmbUnits->currentIndex())));
    hide();
}

// Up from 999 seconds gives 0 minutes, and Down from 0 minutes gives 999 seconds. At 0 seconds and
// at 999 days there is no further unit, so nothing changes.
void frmDurationPop::Step(int direction)
{
    const int count = txtNum->Value() + direction;
    const int unit = cmbUnits->currentIndex() + direction;
    if (count >= MinimumCount && count <= MaximumCount) {
        txtNum->SetValue(count);
    } else if (unit >= 0 && unit < cmbUnits->count()) {
        cmbUnits->setCurrentIndex(unit);
        txtNum->SetValue(direction > 0 ? MinimumCount : MaximumCount);
    }
}

} // namespace vellum::client
