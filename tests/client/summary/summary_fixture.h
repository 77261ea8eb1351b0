// A summary on screen that shows a favourite of five attributes from a real archive.
#pragma once

#include "client/foundation/favourite_bag.h"
#include "client/summary/summary.h"
#include "platform/ui/keyed_list.h"
#include "tests/client/summary/cell_input.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/widgets/scripted_prompts.h"
#include "tests/support/widgets/user.h"

#include <QTableWidget>

namespace vellum::test {

class SummaryFixture : public testing::Test
{
protected:
    enum Item { Rig = 9000, Favourite = 9001 };
    // Level and Flow are trends, Setpoint and Gauge snapshots of which the first may be written, and Secret is a trend
    // that may only be seen. Spare is not in the favourite.
    enum Attribute { Level = 9001, Flow, Setpoint, Gauge, Secret, Spare };

    SummaryFixture();

    QRXAttributePtr AttributeOf(Attribute id) const { return favourite.GetAttribByID(id); }
    QString Parameter(Attribute id, const QString& name) const;

    int RowOf(Attribute id) const;
    void Select(std::initializer_list<Attribute> ids);
    std::function<void()> RightClick(Attribute id);

    QStringList GridRows() const; // "name=value"
    void ClickParameter(const QString& name);

    TestArchive archive;
    ScriptedPrompts prompts;
    QRXConnectionPtr connection;
    client::LMRPropBag favourite;
    std::unique_ptr<client::Summary> summary = std::make_unique<client::Summary>();
    KeyedList& list = ChildOf<KeyedList>(summary.get(), "lvAttributes");
    QTableWidget& grid = ChildOf<QTableWidget>(summary.get(), "dgrParams");
    client::ctlCustomCell& cell = ChildOf<client::ctlCustomCell>(summary.get(), "ctlCell");
};

} // namespace vellum::test
