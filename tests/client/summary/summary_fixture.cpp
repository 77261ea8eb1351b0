/*
 * Builds the archive content and the on-screen summary that the parameter tests start from, with
 * the helpers that select, read and click. The constructor fills the archive, connects, puts five
 * attributes in the favourite, then hands the connection and the favourite's items to the summary
 * and shows it. Parameter reads from the favourite and GridRows from the grid, so a test can
 * compare what is stored with what is shown.
 */
#include "tests/client/summary/summary_fixture.h"

#include "client/foundation/node_keys.h"

namespace vellum::test {

namespace {

// The ids must match the enums in the header. The number beside an attribute's id in the
// permissions sets what the account may do: Level has 31 and can be written, Secret has 1 and can
// just be seen.
constexpr auto RigSql = R"(
    INSERT INTO items (id, name, is_group, read_only) VALUES (9000, 'Rig', 1, 1), (9002, 'Fixed', 0, 1);
    INSERT INTO items (id, parent_id, name, is_group, read_only) VALUES (9001, 3, 'Rig watch', 0, 0);
    INSERT INTO item_permissions SELECT items.id, accounts.id, 31 FROM items, accounts
        WHERE items.id IN (9000, 9001, 9002) AND accounts.name = 'engineer';
    INSERT INTO tags (id, name) VALUES (9000, 'RIG.SP');
    INSERT INTO attributes (id, item_id, name, description, format, tag_id) VALUES
        (9001, 9000, 'Level', 'Tank' || char(13, 10) || 'level', 4, 9000), (9002, 9000, 'Flow', 'Water in', 4, 9000),
        (9003, 9000, 'Setpoint', 'Aim', 1, 9000), (9004, 9000, 'Gauge', 'Dial', 1, 9000),
        (9005, 9000, 'Secret', 'Hidden', 4, 9000), (9006, 9000, 'Spare', '', 2, 9000);
    INSERT INTO attribute_permissions SELECT column1, accounts.id, column2
        FROM (VALUES (9001, 31), (9002, 31), (9003, 31), (9004, 3), (9005, 1), (9006, 31)), accounts
        WHERE accounts.name = 'engineer';
    INSERT INTO parameters VALUES (9001, 4, 'Filter', 8, 'raw'), (9002, 4, 'Filter', 8, 'mean'), (9001, 5, 'Note', 8, '');
    INSERT INTO attribute_properties VALUES (9001, 'Units', 'm'), (9001, 'Mean', 'stale'), (9004, 'Maker', 'Acme');
)";

} // namespace

SummaryFixture::SummaryFixture()
{
    archive.Execute(RigSql);
    connection = archive.Connect();
    for (const int id : {Level, Flow, Setpoint, Gauge, Secret}) {
        const auto bag = std::make_shared<client::LMRAttribDspBag>();
        bag->SetDisplayAttribute(connection->Items().Item(Rig)->Attributes().Item(id));
        favourite.Add(bag);
    }

    summary->resize(803, 203);
    summary->SetParametersVisible(true);
    summary->AddSummaryColumn("Description", false);
    summary->SetQRXClientConnection(connection);
    summary->SetCurrentAttributeSet(favourite.Items());
    ShowAndActivate(*summary);
}

QString SummaryFixture::Parameter(Attribute id, const QString& name) const
{
    // Reads the display parameters, where commits land, and not the attribute's own.
    return favourite.GetAttribBagByID(id)->DisplayParameters()->Item(name)->Value().ToText();
}

int SummaryFixture::RowOf(Attribute id) const
{
    const ListRow* row = list.Find(client::MakeKey(client::KeyTypeAttribute, id));
    // An attribute without a row, such as Spare, gives -1.
    return row ? row->Index() : -1;
}

void SummaryFixture::Select(std::initializer_list<Attribute> ids)
{
    ShowAndActivate(*summary); // no window manager does it after a menu or a picker
    list.clearSelection();
    // Control adds each row to the selection; a plain click would leave the last one alone
    // selected.
    for (const Attribute id : ids)
        ClickRow(list, RowOf(id), Qt::LeftButton, Qt::ControlModifier);
}

std::function<void()> SummaryFixture::RightClick(Attribute id)
{
    return [this, id] { ClickRow(list, RowOf(id), Qt::RightButton); };
}

QStringList SummaryFixture::GridRows() const
{
    QStringList rows;
    for (int row = 0; row < grid.rowCount(); ++row)
        rows << grid.item(row, 0)->text() + "=" + grid.item(row, 1)->text();
    return rows;
}

void SummaryFixture::ClickParameter(const QString& name)
{
    // The name must match the whole text of a cell. If none does, the assertion fails the test but
    // ends just this helper, and the caller runs on.
    const QTableWidgetItem* item = grid.findItems(name, Qt::MatchExactly).value(0);
    ASSERT_TRUE(item) << name;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(item).center());
}

} // namespace vellum::test
