#include "client/summary/editor/date_time_picker.h"

#include "client/summary/editor/month_calendar.h"
#include "platform/core/date_pattern.h"
#include "platform/core/digits_and_direction.h"
#include "platform/core/user_locale.h"
#include "platform/ui/image_list.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

// A static library's resources have to be asked for, and from outside any namespace.
static void LoadPictures()
{
    Q_INIT_RESOURCE(summary);
}

namespace vellum::client {

namespace {

QString ResultText(Time time)
{
    const LocalTime local = ToLocal(time);
    // In the hour that is repeated when the clocks go back, an unmarked time means the second.
    if (FromLocal({local.date, local.time}) != time)
        return FormatGeneralDate(time) + " DST";
    return local.time == QTime(0, 0) ? FormatDateTime(time, ShortDatePattern()) : FormatGeneralDate(time);
}

} // namespace

frmDateTimePop::frmDateTimePop()
    : PickerPopup("Date/Time Picker")
    , dtpTime(new QTimeEdit(this))
    , picCalendar(new MonthCalendar(this))
{
    LoadPictures();
    setLayoutDirection(UserLocale().textDirection());
    auto* imgTimePic = new QLabel(this);
    imgTimePic->setPixmap(IconFromFile(":/summary/clock.svg").pixmap(32));

    dtpTime->setObjectName("dtpTime");
    // It writes the time as every other date and time is written, in Latin digits with AM or PM, and so from left to
    // right: in a right-to-left layout it would turn the order of hours, minutes and seconds round.
    dtpTime->setLocale(QLocale::c());
    dtpTime->setLayoutDirection(Qt::LeftToRight);
    dtpTime->setDisplayFormat(TimePattern().replace("tt", "AP"));
    dtpTime->setWrapping(true);
    dtpTime->installEventFilter(this);
    picCalendar->setObjectName("picCalendar");
    connect(picCalendar, &MonthCalendar::DayDoubleClicked, this, &frmDateTimePop::AcceptSelection);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    QWidget* previous = dtpTime;
    const auto addButton = [&](const char* caption, void (frmDateTimePop::*action)()) {
        auto* button = new QPushButton(caption, picCalendar);
        button->setAutoDefault(true);
        button->setFixedWidth(std::max(45, button->fontMetrics().horizontalAdvance("Cancel") + 14));
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        setTabOrder(std::exchange(previous, button), button);
    };
    addButton("OK", &frmDateTimePop::AcceptSelection);
    addButton("Now", &frmDateTimePop::AcceptNow);
    addButton("Cancel", &frmDateTimePop::Cancel);
    picCalendar->SetButtons(buttons);

    auto* timeRow = new QHBoxLayout;
    timeRow->setContentsMargins(4, 0, 0, 0);
    timeRow->setSpacing(7);
    timeRow->addWidget(imgTimePic);
    timeRow->addWidget(dtpTime, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 2, 4, 4);
    layout->setSpacing(0);
    layout->addLayout(timeRow);
    layout->addWidget(picCalendar);
    setMinimumSize(159, 189);
    dtpTime->setFocus();
}

Time frmDateTimePop::SelectedDateTime() const
{
    return FromLocal({picCalendar->SelectedDate(), dtpTime->time()});
}

void frmDateTimePop::SetSelectedDateTime(Time time)
{
    const LocalTime local = ToLocal(std::chrono::floor<std::chrono::seconds>(time));
    picCalendar->SetSelectedDate(local.date);
    dtpTime->setTime(local.time);
}

bool frmDateTimePop::eventFilter(QObject* /*watched*/, QEvent* event)
{
    // The time picker keeps key releases to itself.
    if (event->type() == QEvent::KeyRelease)
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::KeyPress)
        return false;

    // It reads only the digits that it writes, and people also type their own.
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const QString typed = key.text();
    if (const QString latin = WithLatinDigits(typed); latin != typed && latin.size() == 1) {
        QKeyEvent asLatin(QEvent::KeyPress, Qt::Key_0 + latin[0].digitValue(), key.modifiers(), latin,
                          key.isAutoRepeat());
        QCoreApplication::sendEvent(dtpTime, &asLatin);
        return true;
    }

    // It selects the next part by itself once one is complete, and would skip that part on the colon of "9:45".
    return (typed == ":" || typed == " ") && dtpTime->findChild<QLineEdit*>()->hasSelectedText();
}

void frmDateTimePop::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == dtpTime)
        AcceptSelection();
    PickerPopup::keyPressEvent(event);
}

void frmDateTimePop::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Cancel();
}

// Digits only replace a part of the time that is selected.
void frmDateTimePop::showEvent(QShowEvent* /*event*/)
{
    dtpTime->setSelectedSection(QTimeEdit::HourSection);
}

void frmDateTimePop::AcceptSelection()
{
    dtpTime->interpretText();
    emit FormOK(ResultText(SelectedDateTime()));
}

void frmDateTimePop::AcceptNow()
{
    emit FormOK(ResultText(Now()));
    hide();
}

} // namespace vellum::client
