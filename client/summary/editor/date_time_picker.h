// The pop-up that picks a day from a calendar and a time of day.
#pragma once

#include "client/summary/editor/picker_popup.h"
#include "platform/core/clock.h"

class QTimeEdit;

namespace vellum::client {

class MonthCalendar;

class frmDateTimePop : public PickerPopup
{
    Q_OBJECT

public:
    frmDateTimePop();

    Time SelectedDateTime() const;
    void SetSelectedDateTime(Time time);

signals:
    // In the general date format.
    void FormOK(const QString& dateTime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AcceptSelection();
    void AcceptNow();

    QTimeEdit* dtpTime;
    MonthCalendar* picCalendar;
};

} // namespace vellum::client
