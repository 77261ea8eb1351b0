// The pop-up that picks a period as a number and a unit.
#pragma once

#include "client/summary/editor/picker_popup.h"

class QComboBox;

namespace vellum::client {

class frmDurationPop : public PickerPopup
{
    Q_OBJECT

public:
    frmDurationPop();

    // In whole seconds.
    int Value() const;
    void SetValue(int seconds);

signals:
    void FormOK(int seconds, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class NumberBox;

    void Accept();
    void Step(int direction);

    NumberBox* txtNum;
    QComboBox* cmbUnits;
};

} // namespace vellum::client
