/*
 * Checks the attribute list of Summary by what it shows: rows, columns, sort order, widths and the
 * panel beside it. The tests prepare the bags of the fixture's favourite or call Summary directly,
 * act on the list as a user would, and read the cells, headers and geometry back. Bags marked as
 * deleted stay in the set but get no row, so the two counts can differ. The last test needs no
 * favourite and uses a bare Summary.
 */
#include "platform/ui/splitter_band.h"
#include "tests/client/summary/summary_fixture.h"

#include <QHeaderView>
#include <QSignalSpy>

namespace vellum::client {
namespace {

using namespace test;

using SummaryList = SummaryFixture;

TEST_F(SummaryList, ListsTheSetWithItsFirstAttributeSelected)
{
    // Level is marked as deleted and Spare is added, so the set holds six bags of which five are
    // listed.
    favourite.GetAttribBagByID(Level)->SetDeleted(true);
    const auto spare = std::make_shared<LMRAttribDspBag>();
    spare->SetDisplayAttribute(connection->Items().Item(Rig)->Attributes().Item(Spare));
    favourite.Add(spare);
    // The spy has to exist before the set is listed, as the signal is emitted once per row during
    // the listing.
    const QSignalSpy added(summary.get(), &Summary::AttributeAdded);
    summary->SetCurrentAttributeSet(favourite.Items());

    EXPECT_EQ(ColumnTexts(list, 0), QStringList({"Flow", "Gauge", "Secret", "Setpoint", "Spare"}));
    EXPECT_EQ(added.count(), 5);
    // ATTR9002 is Flow, the first row.
    EXPECT_EQ(list.SelectedRow()->Key(), "ATTR9002");
    for (const ListRow* row : list.Rows()) {
        // Comparing two booleans checks both directions: Secret is grey and no other row is. The
        // next line does the same for Spare, the one row without an icon.
        EXPECT_EQ(row->IsGrey(), row->Text() == "Secret");
        EXPECT_EQ(row->Icon().isNull(), row->Text() == "Spare");
    }

    EXPECT_TRUE(summary->SelectAttribute(Secret));
    EXPECT_EQ(GridRows().size(), 3);
    // Asking for an attribute without a row fails and also clears the selection, so Secret does
    // not stay selected.
    EXPECT_FALSE(summary->SelectAttribute(Level));
    EXPECT_TRUE(list.SelectedRows().empty());

    // Null empties the list but keeps the current set. Clear replaces that set with an empty one,
    // and the favourite still has its six bags afterwards.
    summary->SetCurrentAttributeSet(nullptr);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(summary->CurrentAttributeSet(), favourite.Items());
    summary->Clear();
    EXPECT_EQ(summary->CurrentAttributeSet()->Count(), 0);
    EXPECT_EQ(favourite.Items()->Count(), 6);
}

TEST_F(SummaryList, ColumnsShowCommonFieldsThenAggregatesThenMetadata)
{
    favourite.GetAttribBagByID(Level)->DisplayProperties()->Add("Mean", 2.5);
    for (const char* field : {"Data Type", "Data Format", "Units", "Mean", "Maker"})
        EXPECT_TRUE(summary->AddSummaryColumn(field, true));
    QStringList cells;
    for (int column = 0; column < list.ColumnCount(); ++column)
        cells << list.CellText(RowOf(Level), column);
    // Name and Description are present from the start, so five added columns make seven. Level has
    // no Maker, which shows as "-".
    EXPECT_EQ(cells, QStringList({"Level", "Tank level", "Double numeric", "Time-series data", "m", "2.5", "-"}));

    // Field names are compared without regard to case, so "units" counts as a duplicate of Units.
    // The next two fail because Name cannot be removed and Colour is not a column.
    EXPECT_FALSE(summary->AddSummaryColumn("units", true));
    EXPECT_FALSE(summary->RemoveSummaryColumn("Name"));
    EXPECT_FALSE(summary->RemoveSummaryColumn("Colour"));
    EXPECT_TRUE(summary->RemoveSummaryColumn("Data Type"));
    // Units was column 4 and moves to 3 once Data Type, at 2, is gone.
    EXPECT_EQ(list.CellText(RowOf(Level), 3), "m");
}

TEST_F(SummaryList, DescriptionTakesTheSpareRoomUntilTheUserSizesIt)
{
    // Width of the viewport less that of all columns; 0 means that the columns fill it exactly.
    const auto spare = [this] { return list.viewport()->width() - list.horizontalHeader()->length(); };
    EXPECT_EQ(spare(), 0);
    summary->AddSummaryColumn("Units", true);
    summary->resize(1200, 203);
    EXPECT_EQ(spare(), 0);
    // The new column keeps its default width, so Description alone takes up the change in room.
    EXPECT_EQ(list.columnWidth(2), ListColumn::DefaultWidth);

    // When room is short, Description stops shrinking at the default width.
    summary->resize(400, 203);
    EXPECT_GE(list.columnWidth(1), ListColumn::DefaultWidth);

    // Sizing the section directly stands for the user's drag. From then on the width of 150 is
    // kept, however much room there is.
    list.horizontalHeader()->resizeSection(1, 150);
    summary->resize(1200, 203);
    EXPECT_EQ(list.columnWidth(1), 150);
}

TEST_F(SummaryList, SortOrderOutlastsListingsAndColumnChanges)
{
    // The list is already in ascending order by name, so one click turns it round and puts
    // Setpoint on top.
    ClickHeader(list, 0);
    EXPECT_EQ(list.HeaderArrow(0), SortArrow::Down);
    EXPECT_EQ(list.CellText(0, 0), "Setpoint");

    // Units comes in at column 2 and moves to 1 when Description goes; Description returns at 2
    // and is sorted by. Removing Units then shifts it to 1, and the arrow has to move with it.
    summary->AddSummaryColumn("Units", true);
    summary->RemoveSummaryColumn("Description");
    summary->AddSummaryColumn("Description", true);
    ClickHeader(list, 2);
    summary->RemoveSummaryColumn("Units");
    // Emptying and listing again must keep the sort column, so the names come out in the order of
    // their descriptions.
    summary->Clear();
    summary->SetCurrentAttributeSet(favourite.Items());
    EXPECT_EQ(list.HeaderArrow(0), SortArrow::None);
    EXPECT_EQ(list.HeaderArrow(1), SortArrow::Up);
    EXPECT_EQ(ColumnTexts(list, 0), QStringList({"Setpoint", "Gauge", "Secret", "Level", "Flow"}));
}

TEST_F(SummaryList, DialogOffersEveryFieldAndChangesColumnsOnlyOnOK)
{
    favourite.GetAttribBagByID(Flow)->DisplayProperties()->Add("Mean", 7);
    favourite.GetAttribBagByID(Gauge)->SetDeleted(true);
    // No attribute here has an Age. The field is offered all the same because it is a column, with
    // a text that says so.
    summary->AddSummaryColumn("Age", true);

    // The same clicks are made twice, first cancelled and then confirmed. The second round expects
    // the same offer as the first, which proves that Cancel left nothing behind.
    for (const QString button : {"Cancel", "OK"}) {
        const auto open = [&] { ChooseFromMenu(RightClick(Level), "Select visible fields"); };
        ASSERT_TRUE(WithDialog(open, [&](QDialog& dialog) {
            auto& fields = ChildOf<KeyedList>(&dialog, "lvColumns");
            QStringList offered;
            for (const ListRow* row : fields.Rows())
                offered << (row->Checked() ? "+" : "") + row->Text() + ": " + row->Text(1);
            EXPECT_EQ(offered, QStringList({"+Age: Field not applicable for these attributes",
                                            "Data Format: Attribute common", "Data Type: Attribute common",
                                            "+Description: Attribute common", "Maker: Attribute metadata",
                                            "Mean: Attribute aggregate info.", "Units: Attribute metadata"}));
            // Row 0 is Age, which is unticked. The header click reverses the seven rows to Units,
            // Mean, Maker and so on, so row 1 is now Mean, which is ticked. The ticks have to stay
            // with their fields when the rows move.
            ClickCheckBox(fields, 0);
            ClickHeader(fields, 0);
            ClickCheckBox(fields, 1);
            ClickButton(dialog, button);
        }));
        // Three columns in both rounds: Name, Description and either Age or the Mean that replaces
        // it.
        ASSERT_EQ(list.ColumnCount(), 3);
        EXPECT_EQ(list.Column(2).key, button == "OK" ? "Mean" : "Age");
    }
    EXPECT_EQ(list.CellText(RowOf(Flow), 2), "7");
}

TEST_F(SummaryList, FollowsAnAttributeThatChangedInTheArchive)
{
    const auto flow = AttributeOf(Flow);
    flow->SetName("Inflow");
    flow->SetDescription("From the well");
    // Nothing is called on the summary after this; the row has to follow the saved attribute by
    // itself.
    ASSERT_TRUE(flow->Save());
    EXPECT_EQ(list.CellText(RowOf(Flow), 0), "Inflow");
    EXPECT_EQ(list.CellText(RowOf(Flow), 1), "From the well");
}

TEST_F(SummaryList, SplitterSharesTheWidthWithThePanel)
{
    auto& panel = ChildOf<QWidget>(summary.get(), "picParameters");
    auto& splitter = *summary->findChild<SplitterBand*>();
    // The inner width of 800 is split into 401 for the list, 5 for the splitter and 394 for the
    // panel.
    EXPECT_EQ(list.geometry(), QRect(1, 1, 401, 200));
    EXPECT_EQ(panel.geometry(), QRect(407, 1, 394, 200));

    // Each pair is the x dragged to and the list width expected. Too far right is held at 793,
    // which leaves the panel 2 wide; too far left returns to the initial 401 and does not close
    // the list.
    const std::pair<int, int> drags[] = {{202, 200}, {2000, 793}, {-5, 401}};
    for (const auto& [x, listWidth] : drags) {
        // The end point is relative to the splitter, which moves with every drag, so its position
        // is read anew each time.
        DragMouse(splitter, {2, 50}, {x - splitter.x(), 50});
        EXPECT_EQ(list.width(), listWidth);
        EXPECT_EQ(panel.x(), listWidth + 6);
    }

    // The same menu entry hides the panel and brings it back. While hidden, the list gets the
    // whole 800; on return the grid is filled for the attribute that was clicked.
    ChooseFromMenu(RightClick(Level), "Parameters");
    EXPECT_FALSE(panel.isVisible() || splitter.isVisible());
    EXPECT_EQ(list.width(), 800);
    ChooseFromMenu(RightClick(Flow), "Parameters");
    EXPECT_EQ(GridRows().back(), "Filter=mean");
}

TEST(SummaryProperties, PanelIsShownUnlessStoredAsHidden)
{
    Summary summary;
    const QSignalSpy changes(&summary, &Summary::ParametersDisplayChange);
    PropertyBag hidden;
    summary.WriteProperties(hidden);
    EXPECT_EQ(hidden.ReadProperty("ParamsVisible"), Variant(false));

    // A stored false hides the panel, and an empty bag falls back to showing it. Setting true once
    // more still emits the signal, hence two entries with true.
    summary.ReadProperties(hidden);
    summary.ReadProperties({});
    summary.SetParametersVisible(true);
    EXPECT_EQ(changes, QList<QVariantList>({{false}, {true}, {true}}));
}

} // namespace
} // namespace vellum::client
