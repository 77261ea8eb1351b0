// The groups and attributes that a tool makes in the tree for an administrator, as the import does.
#include "archive/server/setup.h"
#include "archive/server/tree_editor.h"
#include "tests/support/common/testing.h"

#include <gmock/gmock.h>

#include <QTemporaryDir>

namespace vellum::test {

namespace {

using namespace archive;
using testing::ElementsAre;

class TreeMaking : public testing::Test
{
protected:
    // Binds exactly one parameter and reads the first column of the first row, so the statement
    // needs one placeholder and has to yield a row.
    int Count(const char* sql, int id) const
    {
        auto row = m_database->Select(sql, id);
        row.Next();
        return row.Int(0);
    }

    // The folder is declared before the database: members are initialised in this order and
    // destroyed in reverse, so the file exists in a living folder for as long as the database is
    // open.
    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_database = [this] {
        const auto path = m_folder.filePath("archive.db");
        CreateArchive(path, {"Works", "a long password", secrets::HashCost::Minimal});
        return OpenArchive(path);
    }();
};

} // namespace

// MakeGroups() returns the ID of the last group on the path and appends to the list the full paths
// of those it had to create. A second call with the same path therefore returns the same ID and
// leaves the list empty.
TEST_F(TreeMaking, GroupsAreMadeWhereTheyAreMissingAndEveryoneMayViewThem)
{
    QStringList made;
    const int kiln = tree::MakeGroups(*m_database, {"Plant", "Kiln"}, made);
    EXPECT_EQ(made, QStringList({"Plant", "Plant/Kiln"}));
    EXPECT_EQ(Count("SELECT icon_id FROM items WHERE id = ?", kiln), static_cast<int>(Icon::Area));
    EXPECT_EQ(Count("SELECT rights FROM item_permissions WHERE item_id = ? AND account_id = 1", kiln), RightView);

    made.clear();
    EXPECT_EQ(tree::MakeGroups(*m_database, {"Plant", "Kiln"}, made), kiln);
    const int fan = tree::MakeGroups(*m_database, {"Plant", "Kiln", "Fan"}, made);
    EXPECT_EQ(made, QStringList({"Plant/Kiln/Fan"}));
    EXPECT_EQ(Count("SELECT parent_id FROM items WHERE id = ?", fan), kiln);
    EXPECT_EQ(Count("SELECT icon_id FROM items WHERE id = ?", kiln), static_cast<int>(Icon::Area)) << "kept";

    // An item that is no group already has this name, so the path cannot go through it and the
    // call raises an error.
    m_database->Run("INSERT INTO items (parent_id, name, is_group) VALUES (?, 'Mine', 0)", kiln);
    EXPECT_TRUE(Raises(ErrorCode::InvalidArgument, [&] {
        tree::MakeGroups(*m_database, {"Plant", "Kiln", "Mine"}, made);
    }));
}

// The last argument of MissingTagAttributes() selects the kind of tag: true proposes a single
// value and a trend, false one alarm attribute. It proposes without adding, so the list becomes
// empty once AddTagAttribute() has run for both samples.
TEST_F(TreeMaking, ATagGetsItsAttributesOnceAndEveryoneMayReadThem)
{
    QStringList made;
    const int kiln = tree::MakeGroups(*m_database, {"Kiln"}, made);
    m_database->RunScript("INSERT INTO tags (id, name) VALUES (7, 'TT-900'), (8, 'TAH-900'), (9, 'Other')");
    const auto samples = tree::MissingTagAttributes(*m_database, kiln, 7, "TT-900", true);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].name, "TT-900");
    EXPECT_EQ(samples[0].format, AttributeDataFormat::SingleValue);
    EXPECT_EQ(samples[1].name, "TT-900 Trend");
    EXPECT_EQ(samples[1].format, AttributeDataFormat::TimeSeries);
    for (const auto& attribute : samples)
        tree::AddTagAttribute(*m_database, kiln, "Kiln", 7, "TT-900", attribute);
    EXPECT_TRUE(tree::MissingTagAttributes(*m_database, kiln, 7, "TT-900", true).empty());

    const auto events = tree::MissingTagAttributes(*m_database, kiln, 8, "TAH-900", false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].format, AttributeDataFormat::TramelAlarm);
    tree::AddTagAttribute(*m_database, kiln, "Kiln", 8, "TAH-900", events[0]);
    // Two attributes for TT-900 and one for TAH-900.
    EXPECT_EQ(
        Count("SELECT count(*) FROM attribute_permissions WHERE account_id = 1 AND rights = ?", RightView | RightRead),
        3);
    // The trailing "AND ?" gives Count() its one parameter; bound to 1, it is true and filters
    // nothing.
    EXPECT_EQ(Count("SELECT count(*) FROM attribute_properties WHERE name = 'Tag' AND value = 'TT-900' AND ?", 1), 2);

    // The name is taken within the group even though the new attribute belongs to another tag.
    EXPECT_TRUE(Raises(ErrorCode::DuplicateKey, [&] {
        tree::AddTagAttribute(*m_database, kiln, "Kiln", 9, "Other",
                              {"TT-900 Trend", AttributeDataFormat::TimeSeries, AttributeDataType::Double});
    }));
}

} // namespace vellum::test
