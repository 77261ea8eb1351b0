/*
 * Exercises the commands a user gives in Summary: the context menu, removing, renaming, writing a
 * value, the properties dialog and drops from the tree. Each test starts a command by mouse or key
 * and then checks the rows, the favourite's bags, the emitted signals and the prompts. Answers and
 * typed values must be queued before the command starts, because its questions are asked while it
 * runs. Some tests also use the open question to clear or destroy the summary underneath the
 * command.
 */
#include "tests/client/summary/summary_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace vellum::client {
namespace {

using namespace test;

class SummaryCommands : public SummaryFixture
{
protected:
    // Renames in place as a user does: a click on the row that is already selected opens the
    // editor, though not at once, so the helper waits for it. The end key decides whether the
    // typed name is taken or dropped. A failed ASSERT leaves only this helper.
    void Rename(Attribute id, const QString& name, Qt::Key end = Qt::Key_Return)
    {
        Select({id});
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {40, list.rowViewportPosition(RowOf(id)) + 5});
        ASSERT_TRUE(WaitUntil([&] { return list.IsEditing(); }));
        TypeLabel(list, name, end);
    }

    static QString Menu(const std::function<void()>& open) { return MenuEntries(open).join(", "); }

    // Copies the widget pointer and the position, as the click happens later, when the menu helper
    // calls the function.
    static std::function<void()> RightClickAt(QWidget* widget, QPoint position)
    {
        return [=] { QTest::mouseClick(widget, Qt::RightButton, {}, position); };
    }
};

TEST_F(SummaryCommands, MenuOffersWhatFitsThePlaceOfTheClick)
{
    const QString start = "Remove, Select visible fields, -, +Parameters, -, Refresh Data, -, ";
    EXPECT_EQ(Menu(RightClick(Level)), start + "*Properties");
    // Gauge gets an entry for writing where Level has none. With two attributes selected the entry
    // goes away, even though Setpoint can be written to on its own.
    EXPECT_EQ(Menu(RightClick(Gauge)), start + "(Write Data), -, *Properties");
    Select({Setpoint, Gauge});
    EXPECT_EQ(Menu(RightClick(Setpoint)), start + "*Properties");

    // Affects the list's menu only: there Refresh Data now appears in brackets, while the grid's
    // menu keeps it and can still use it below.
    summary->SetRefreshMenuEnabled(false);
    EXPECT_EQ(Menu(RightClickAt(list.viewport(), {50, 160})),
              "(Remove), Select visible fields, -, +Parameters, -, (Refresh Data), -, (Properties)");
    // Clicks in the grid put the field selection in brackets too, as that belongs to the list.
    EXPECT_EQ(Menu(RightClickAt(grid.viewport(), {50, 160})),
              "(Remove), (Select visible fields), -, +Parameters, -, Refresh Data, -, (Properties)");

    Select({Level});
    // Near the top of the grid a click opens no menu, unlike the one at height 160.
    EXPECT_EQ(Menu(RightClickAt(grid.viewport(), {50, 5})), "");
    EXPECT_EQ(Menu(RightClickAt(grid.parentWidget(), {50, 5})), "");

    const QSignalSpy refresh(summary.get(), &Summary::RefreshData);
    ChooseFromMenu(RightClickAt(grid.viewport(), {50, 160}), "Refresh Data");
    // Choosing the entry refreshes nothing by itself here; it emits a signal with true.
    EXPECT_EQ(refresh, QList<QVariantList>({{true}}));
}

TEST_F(SummaryCommands, RemoveAsksThenMarksBagsFromTheBottomUp)
{
    const QSignalSpy removed(summary.get(), &Summary::AttributeRemoved);
    // No leaves all five rows. The question names the attribute when one is selected and speaks of
    // selected attributes when there are more.
    prompts.Answer(PromptAnswer::No);
    ChooseFromMenu(RightClick(Flow), "Remove");
    EXPECT_EQ(list.RowCount(), 5);

    Select({Flow, Level});
    prompts.Answer(PromptAnswer::Yes);
    Press(Qt::Key_Delete);
    EXPECT_EQ(prompts.Texts(), QStringList({"Remove attribute 'Flow'?", "Remove selected attributes?"}));
    // Level stands below Flow, so its key comes first. Working upwards keeps the positions of the
    // rows still to be removed valid.
    EXPECT_EQ(removed, QList<QVariantList>({{"ATTR9001"}, {"ATTR9002"}}));
    EXPECT_EQ(ColumnTexts(list, 0), QStringList({"Gauge", "Secret", "Setpoint"}));
    EXPECT_EQ(GridRows(), QStringList());
    // The bags stay in the favourite and are only marked.
    EXPECT_TRUE(favourite.GetAttribBagByID(Level)->Deleted() && favourite.GetAttribBagByID(Flow)->Deleted());

    list.setFocus();
    // Shift+A selects all the rows that are left.
    Press(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(list.SelectedRows().size(), 3U);
    prompts.Answer(PromptAnswer::Yes);
    // The list is emptied while the question is open, so the Yes finds none of the rows it was
    // asked about. The count of signals must stay at 2.
    prompts.WhileNextIsOpen([this] { summary->Clear(); });
    Press(Qt::Key_Delete);
    EXPECT_EQ(removed.count(), 2);
}

TEST_F(SummaryCommands, SummaryMayEndWhileACommandAsksItsQuestion)
{
    prompts.Answer(PromptAnswer::Yes);
    // Destroys the summary from within its own command. Once the question returns, the command may
    // not touch the summary again, nor mark the bag in spite of the Yes.
    prompts.WhileNextIsOpen([this] { summary.reset(); });
    ChooseFromMenu(RightClick(Flow), "Remove");
    EXPECT_FALSE(summary);
    EXPECT_FALSE(favourite.GetAttribBagByID(Flow)->Deleted());
}

TEST_F(SummaryCommands, RenameKeepsNamesApart)
{
    // The cases build on each other. Changing only the case of a name does not clash with itself,
    // while Escape and an empty name keep the old one. "Flow" is taken, so Level becomes "Copy of
    // Flow". For Gauge, "flow" clashes regardless of case and so does "Copy of flow", which leads
    // to "Copy(2) of flow".
    const std::tuple<Attribute, const char*, Qt::Key, const char*> cases[] = {
        {Level, "Depth", Qt::Key_Return, "Depth"},       {Level, "DEPTH", Qt::Key_Return, "DEPTH"},
        {Level, "Other", Qt::Key_Escape, "DEPTH"},       {Level, "", Qt::Key_Return, "DEPTH"},
        {Level, "Flow", Qt::Key_Return, "Copy of Flow"}, {Gauge, "flow", Qt::Key_Return, "Copy(2) of flow"},
    };
    for (const auto& [id, typed, end, name] : cases) {
        // The alias is made equal to the name first; the test then expects it to follow the
        // rename.
        AttributeOf(id)->SetAlias(AttributeOf(id)->Name());
        Rename(id, typed, end);
        EXPECT_EQ(list.CellText(RowOf(id), 0), name);
        EXPECT_EQ(AttributeOf(id)->Name(), name);
        EXPECT_EQ(AttributeOf(id)->Alias(), name);
    }
}

TEST_F(SummaryCommands, RefusedWriteIsRetriedWithTheSameValue)
{
    prompts.Type("");
    ChooseFromMenu(RightClick(Setpoint), "Write Data");
    EXPECT_EQ(prompts.Last().title, "Vellum - Write to Setpoint");

    const auto permit = [this](int rights) {
        // Changes the rights directly in the archive, behind the connection that is already open.
        archive.Execute(QString("UPDATE attribute_permissions SET rights = %1 WHERE attribute_id = 9003").arg(rights));
    };
    permit(RightView | RightRead);
    prompts.Forget();
    prompts.Type("42.5");
    prompts.Answer(PromptAnswer::Yes);
    prompts.Answer(PromptAnswer::No);
    ChooseFromMenu(RightClick(Setpoint), "Write Data");
    // Three prompts: the value, a refusal answered with Yes, and a second refusal answered with
    // No. The value is asked for once, so the retry reuses 42.5.
    ASSERT_EQ(prompts.Asked().size(), 3U);
    EXPECT_TRUE(prompts.Last().text.startsWith("The value '42.5' could not be written to Setpoint.\r\n"));
    EXPECT_TRUE(prompts.Last().text.endsWith("\r\n\r\nDo you wish to retry?"));

    permit(AllRights);
    prompts.Forget();
    prompts.Type("43");
    ChooseFromMenu(RightClick(Setpoint), "Write Data");
    // With the rights restored, the prompt for the value is the only one.
    EXPECT_EQ(prompts.Asked().size(), 1U);
    QRXDataRequest request;
    // Reads the value back through a request, so the check covers what was stored and not what was
    // typed.
    const auto reading = request.Add(AttributeOf(Setpoint));
    connection->ExecuteRequest(request);
    EXPECT_EQ(reading->Result()->Fields().back().TextAt(0), "43");
}

TEST_F(SummaryCommands, PropertiesDialogEditsTheAttributeWithoutSavingIt)
{
    ASSERT_TRUE(WithDialog([&] { DoubleClickRow(list, RowOf(Level)); },
                           [](QDialog& dialog) {
                               ChildOf<QPlainTextEdit>(&dialog, "txtDescription").setPlainText("Head");
                               ClickButton(dialog, "OK");
                           }));
    EXPECT_EQ(list.CellText(RowOf(Level), 1), "Head");
    // OK changes the attribute and its row at once, but it still counts as edited, so nothing was
    // saved.
    EXPECT_TRUE(AttributeOf(Level)->Edited());
}

TEST_F(SummaryCommands, TakesNewAttributesAndFavouritesFromTheTree)
{
    QStringList dropped;
    QObject::connect(summary.get(), &Summary::AttributeDragDrop,
                     [&](const auto& attrib) { dropped << attrib->Name(); });
    QObject::connect(summary.get(), &Summary::ItemDragDrop, [&](const auto& item) { dropped << item->Name(); });

    // The dragged text has the form name|key|parent key. Among those refused, Level is already
    // listed, ITEM777777 does not exist, ITEMx has no number and the last has no such form.
    for (const char* refused : {"Level|ATTR9001|ITEM9000", "Fixed|ITEM9002|", "Favorites|ITEM3|", "Gone|ITEM777777|",
                                "Odd|ITEMx|", "plain text"})
        EXPECT_FALSE(DragTextOver(list, refused)) << refused;
    EXPECT_FALSE(DropText(list, "Gone|ATTR777777|ITEM9000"));
    EXPECT_TRUE(DropText(list, "Spare|ATTR9006|ITEM9000"));

    // Turns away attributes only; a favourite can still be dropped. Without a connection that is
    // refused as well, since the key cannot be looked up.
    summary->SetAcceptAttributeDrop(false);
    EXPECT_FALSE(DragTextOver(list, "Spare|ATTR9006|ITEM9000"));
    EXPECT_TRUE(DropText(list, "Rig watch|ITEM9001|"));
    summary->SetQRXClientConnection(nullptr);
    EXPECT_FALSE(DragTextOver(list, "Rig watch|ITEM9001|"));
    // Each accepted drop was reported once by its signal, and no refused one was.
    EXPECT_EQ(dropped, QStringList({"Spare", "Rig watch"}));
}

} // namespace
} // namespace vellum::client
