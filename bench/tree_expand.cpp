// Expanding a group of 10,000 groups that are already fetched, against filling a bare QTreeWidget with as many rows.
#include "bench/benchmark.h"
#include "client/tree/tree.h"
#include "platform/ui/tree_view.h"
#include "tests/support/archive/test_archive.h"

#include <QApplication>

namespace vellum::bench {
namespace {

constexpr int ChildCount = 10'000;
constexpr int Runs = 21;
constexpr QSize ControlSize(300, 600);
// Names the item with the id 9000 that AddLargeGroup() inserts; the two have to change together.
const QString GroupKey = "ITEM9000";

// The group gets the id 9000 and its children 9001 to 19000, each with the group as parent.
void AddLargeGroup(test::TestArchive& archive)
{
    archive.Execute(QString(R"(
        INSERT INTO items (id, name, icon_id) VALUES (9000, 'A large group', 1);
        WITH RECURSIVE numbers (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM numbers WHERE n < %1)
            INSERT INTO items (id, parent_id, name, icon_id) SELECT 9000 + n, 9000, 'Unit ' || n, 1 FROM numbers;
    )")
                        .arg(ChildCount));
}

void Show(QWidget& widget)
{
    widget.resize(ControlSize);
    widget.show();
    QApplication::processEvents();
}

// The repaint and the pending events are inside the clock, so work that a widget puts off until
// the event loop runs is counted too.
double TimeUntilPainted(QWidget& widget, const std::function<void()>& work)
{
    return TimeMs([&] {
        work();
        widget.repaint();
        QApplication::processEvents();
    });
}

double ExpandInTree(const QRXConnectionPtr& connection)
{
    // A new tree for each run, so that the group starts out collapsed. The connection is shared
    // between the runs.
    client::Tree tree;
    tree.SetQRXClientConnection(connection);
    Show(tree);
    auto* group = tree.View().Find(GroupKey);
    const double time = TimeUntilPainted(tree, [&] { group->SetExpanded(true); });
    // A group that came up short would expand quickly, so its time is thrown away with an
    // exception.
    if (group->ChildCount() != ChildCount)
        throw Error(ErrorCode::Internal, "The tree did not load the group.");
    return time;
}

double FillBareWidget(const QStringList& names, const QIcon& icon)
{
    QTreeWidget widget;
    widget.setHeaderHidden(true);
    widget.setUniformRowHeights(true);
    // The widget owns the group, and the group owns the rows added to it, so nothing here is
    // deleted by hand.
    auto* group = new QTreeWidgetItem(&widget, {"A large group"});
    Show(widget);
    return TimeUntilPainted(widget, [&] {
        for (const auto& name : names) {
            auto* row = new QTreeWidgetItem({name});
            row->setIcon(0, icon);
            group->addChild(row);
        }
        // Expanded after the rows are in, so the view lays them out together and not one by one.
        group->setExpanded(true);
    });
}

Figure MeasureTreeExpand()
{
    test::TestArchive archive;
    AddLargeGroup(archive);
    const auto connection = archive.Connect("QRXSysAdmin");

    QStringList names;
    // Walking the siblings collects the names for the bare widget and also fetches the groups
    // through the connection that ExpandInTree() uses. Without it, the first expansion would
    // include the fetching.
    for (auto child = connection->Items().Item(9000)->FirstChild(); child; child = child->NextSibling())
        names << child->Name();
    const QIcon icon = IconFromBytes(connection->Icons().Item(1)->Image());

    // In turns, so that a change in the machine's load falls on both alike.
    QList<double> references;
    // MedianMs() keeps one number a run, so the reference times are put aside in `references`
    // while ours are returned.
    const double ours = MedianMs(Runs, [&] {
        references << FillBareWidget(names, icon);
        return ExpandInTree(connection);
    });
    // Measures nothing: it takes the stored times back out to get their median. Both calls need
    // the same number of runs, since takeLast() must not meet an empty list. The reversed order
    // does not matter, as the times are sorted.
    return {ours, MedianMs(Runs, [&] { return references.takeLast(); })};
}

const Benchmark treeExpand("tree-expand", MeasureTreeExpand);

} // namespace
} // namespace vellum::bench
