// Counts what the input has really reached: windows shown, menu entries chosen and charts painted.
#pragma once

#include "tests/faults/harness/trial.h"

#include <QMap>
#include <QObject>

namespace vellum::test {

class Reach : public QObject
{
public:
    explicit Reach(Trial& trial);
    ~Reach() override; // prints every count, and adds the sum of each kind to the trial's last line

    void Count(const char* kind, const QString& which);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void CountShown(QWidget& window);

    Trial& m_trial;
    QMap<QByteArray, QMap<QString, int>> m_counts;
};

} // namespace vellum::test
