/*
 * Checks the services that sort a list, mark its sorted column, fit its columns to a record set,
 * find a tree node's place and size toolbar buttons. The sort tests mostly fill a list through
 * Show, sort it with SortListView and read a column back as one joined text, so that a whole order
 * is compared at once. Each test builds its own widgets, but inside a test the steps build on each
 * other.
 */
#include "client/foundation/list_services.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/tree_view.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

namespace vellum::client {
namespace {

using namespace test;

void Show(RecordsetList& list, std::vector<Field> fields)
{
    const Recordset records(std::move(fields));
    SyncListColumns(list, records, true);
    list.ShowRecords(records);
}

// The result is joined by single spaces, so no text in a case may hold a space itself.
QString Sorted(const QStringList& texts, Qt::SortOrder order)
{
    RecordsetList list;
    Show(list, {Field::OfTexts("Text", texts)});
    EXPECT_TRUE(SortListView(list, 0, order));
    return ColumnTexts(list, 0).join(' ');
}

// Two numbers or two dates compare by value, other pairs by their characters: 12/1/2019 comes
// before 1/2/2020 although '/' sorts before '2'. Equal numbers such as 1.0, 1 and 01 keep the
// order they stood in, descending too, so a descending sort is not simply the ascending one
// reversed.
TEST(ListSort, OrdersTextsAsNumbersThenDatesThenCharacters)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"10 9 100", "9 10 100", "100 10 9"},
        {"1/2/2020 12/1/2019", "12/1/2019 1/2/2020", "1/2/2020 12/1/2019"},
        {"b A a", "A a b", "b a A"},
        {"x 2 10", "2 10 x", "x 10 2"},
        {"1.0 2 1 01", "1.0 1 01 2", "2 1.0 1 01"}};
    for (const auto& [texts, ascending, descending] : cases) {
        EXPECT_EQ(Sorted(QString(texts).split(' '), Qt::AscendingOrder), ascending);
        EXPECT_EQ(Sorted(QString(texts).split(' '), Qt::DescendingOrder), descending);
    }
}

TEST(ListSort, KeepsEveryRowOfAColumnWhoseOrderRunsInACircle)
{
    // Mixed comparison can have no consistent order: 8 is before 10 as a number, but 10 is before
    // 3st and 3st before 8 as characters. Multiples of 3 get the suffix and other values do not,
    // so such circles abound.
    QStringList texts;
    for (int row = 0; row < 999; ++row)
        texts << QString::number(row * 7919 % 120) + (row % 3 ? "" : "st");
    auto sorted = Sorted(texts, Qt::AscendingOrder).split(' ');
    // No order can be expected of such a column, so both sides are sorted alike and only lost or
    // doubled rows would show.
    sorted.sort();
    texts.sort();
    EXPECT_EQ(sorted, texts);
}

TEST(ListSort, OrdersTypedColumnsByValueWithBlanksFirstAndTiesAsTheyStand)
{
    RecordsetList list;
    const auto early = At("2019-12-01 00:00:00");
    const auto late = At("2020-01-02 00:00:00");
    Show(list, {Field::OfTexts("Name", {"a", "b", "c", "d"}), Field::OfNumbers("Value", {10, NullNumber, -9, 10}),
                Field::OfTimes("DateTime", {late, early, NullTime, early})});
    // Row 0 is a, and its selection has to move with it: to row 2 in bcad and to row 3 in cdba.
    list.SetRowSelected(0, true);
    const auto names = [&](int column, Qt::SortOrder order) {
        SortListView(list, column, order);
        return ColumnTexts(list, 0).join("");
    };
    EXPECT_EQ(names(1, Qt::AscendingOrder), "bcad");
    EXPECT_EQ(list.SelectedRowIndexes(), std::vector{2});
    // Each sort starts from the order the last one left. Here a and d tie at 10 and stand as in
    // bcad; by time, d then precedes b because adcb had them so.
    EXPECT_EQ(names(1, Qt::DescendingOrder), "adcb");
    EXPECT_EQ(names(2, Qt::AscendingOrder), "cdba");
    EXPECT_FALSE(SortListView(list, 3));

    EXPECT_TRUE(IsListItemSelected(list, 3));
    ClearListSelection(list);
    EXPECT_FALSE(IsListItemSelected(list, 3));
}

TEST(ListSort, TheArrowFollowsHeaderClicks)
{
    RecordsetList list;
    list.AddColumn({"A"});
    list.AddColumn({"B"});
    const auto arrows = [&] { return std::pair(list.HeaderArrow(0), list.HeaderArrow(1)); };
    ResetListSortIndicator(list);
    ChooseSortColumn(list, 0);
    EXPECT_EQ(arrows(), std::pair(SortArrow::Up, SortArrow::None));
    ChooseSortColumn(list, 1);
    EXPECT_EQ(arrows(), std::pair(SortArrow::None, SortArrow::Up));
    // A second click on the same column turns its arrow, while a first click on another column
    // starts with Up.
    ChooseSortColumn(list, 1);
    EXPECT_EQ(arrows(), std::pair(SortArrow::None, SortArrow::Down));
    ResetListSortIndicator(list);
    EXPECT_EQ(arrows(), std::pair(SortArrow::None, SortArrow::None));
}

TEST(ListColumns, FollowTheFieldsAndKeepTheirPlaceAndWidth)
{
    RecordsetList list;
    list.AddColumn({"Name", "Name"});
    list.AddColumn({"", "Keyless"});
    list.AddColumn({"Flow", "Rate", 40});
    const auto columns = [&] {
        QStringList texts;
        for (int column = 0; column < list.ColumnCount(); ++column)
            texts << list.Column(column).text + ":" + QString::number(list.columnWidth(column));
        return texts.join(' ');
    };
    const Recordset records({Field("StartDateTime", FieldType::Time), Field("Flow", FieldType::Number)});

    // With false, columns without a field stay, and Rate keeps its place and width because its key
    // Flow matches a field. True drops the columns without a field, the keyless one included.
    SyncListColumns(list, records, false);
    EXPECT_EQ(columns(), "Name:96 Keyless:96 Rate:40 StartDateTime:167");
    SyncListColumns(list, records, true);
    EXPECT_EQ(columns(), "Rate:40 StartDateTime:167");
    // A record set without fields clears the list even with false.
    SyncListColumns(list, Recordset(), false);
    EXPECT_EQ(columns(), "");
}

TEST(TreeServices, FindTheSelectedNodesText)
{
    TreeView tree;
    tree.Add(nullptr, "first", "First");
    auto* second = tree.Add(nullptr, "second", "Second");
    ShowAndActivate(tree);
    EXPECT_FALSE(GetSelectedNodePosition(tree));

    tree.SelectNode(second);
    const auto position = GetSelectedNodePosition(tree).value_or(QPoint());
    EXPECT_EQ(tree.HitTest(position), second);
    // The point has to lie near the caption, not in the empty rest of the row to its right.
    EXPECT_LT(position.x(), tree.indentation() + tree.fontMetrics().horizontalAdvance("Second"));
}

TEST(ToolbarServices, FitButtonsToTheirCaptionsAtOnce)
{
    Toolbar toolbar;
    auto* button = toolbar.AddButton("Link", {}, "Links", {});
    toolbar.resize(600, 30);
    ShowAndActivate(toolbar);
    const int before = toolbar.ButtonRect("Link").width();
    button->setText("Reports or Web Links");
    AutoSizeToolbarButtons(toolbar);
    EXPECT_GT(toolbar.ButtonRect("Link").width(), before);
}

} // namespace
} // namespace vellum::client
