// A slot on the screen, and small results to show in it.
#pragma once

#include "client/display/slot/slot.h"
#include "platform/ui/chart/chart.h"
#include "platform/ui/recordset_list.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

namespace vellum::client {

class ShownSlot : public testing::Test
{
protected:
    ShownSlot()
    {
        slot.resize(640, 320);
        test::ShowAndActivate(slot);
    }

    // The headings, then each row, with "|" between the cells.
    QStringList Lines() const
    {
        QStringList lines;
        for (int row = -1; row < list.RowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list.ColumnCount(); ++column)
                cells.append(row < 0 ? list.Column(column).text : list.CellText(row, column));
            lines.append(cells.join('|'));
        }
        return lines;
    }

    // "10:30" on the day on which all these tests play.
    static Time At(const char* timeOfDay) { return test::At(QByteArray("2024-05-01 ") + timeOfDay + ":00"); }

    static Field Times(const QString& name, std::initializer_list<const char*> timesOfDay)
    {
        QList<Time> times;
        for (const char* time : timesOfDay)
            times.append(time ? At(time) : NullTime);
        return Field::OfTimes(name, times);
    }

    Slot slot;
    Chart& chart = slot.Chart();
    RecordsetList& list = slot.List();
};

} // namespace vellum::client
