/*
 * Checks the bags that hold attributes for display, the lookups that fill them, and the naming of
 * copied attributes. A bag keeps its own working copy of the attribute's parameters; edits stay
 * there until UpdateParams writes them back. Bags sit in a collection keyed by attribute, which
 * several owners can share, so a change through one owner is seen by the others.
 */
#include "archive/client/item.h"
#include "archive/sample/sample_ids.h"
#include "client/foundation/attributes.h"
#include "client/foundation/favourite_bag.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/common/testing.h"

namespace vellum::client {
namespace {

class Bags : public testing::Test
{
protected:
    LMRAttribDspBagPtr BagOf(int attributeId) const
    {
        auto bag = std::make_shared<LMRAttribDspBag>();
        bag->SetDisplayAttribute(GetAttributeByID(connection, sample::BoilerHouse, attributeId));
        return bag;
    }

    // Must stay ahead of the connection, which is made from it; members are built in this order
    // and destroyed in reverse.
    test::TestArchive archive;
    QRXConnectionPtr connection = archive.Connect();
};

TEST_F(Bags, EditAWorkingCopyUntilItIsWrittenBack)
{
    LMRPropBag favourite;
    favourite.Add(BagOf(sample::SteamPressure));
    const auto bag = favourite.Add(BagOf(sample::SteamPressureTrend));
    const auto own = bag->DisplayAttribute()->Parameters().Item("Period");
    const auto working = bag->DisplayParameters()->Item("Period");
    EXPECT_EQ(working->DataType(), AttributeDataType::Duration);
    EXPECT_EQ(working->Index(), own->Index());
    EXPECT_FALSE(favourite.Edited());

    working->SetValue("1 Day");
    // The edit has not reached the attribute yet.
    EXPECT_EQ(own->Value(), Variant("8 Hours"));
    EXPECT_TRUE(favourite.Edited());
    // Edits in a deleted bag do not count as edited, but they survive and count again once the
    // mark is taken off.
    bag->SetDeleted(true);
    EXPECT_FALSE(favourite.Edited());
    bag->SetDeleted(false);

    EXPECT_TRUE(bag->UpdateParams());
    EXPECT_EQ(own->Value(), Variant("1 Day"));
    EXPECT_FALSE(bag->ParamsChanged());

    bag->SetDisplayAttribute(nullptr);
    EXPECT_EQ(bag->DisplayParameters()->Count(), 0);
    // Without an attribute there is nothing to write back to, which is reported by false and not
    // by an error.
    EXPECT_FALSE(bag->UpdateParams());
}

TEST_F(Bags, AreKeyedByAttributeInACollectionThatOwnersShare)
{
    LMRPropBag favourite;
    LMRPropBag summary;
    // Shares the collection itself, so the bags added to favourite afterwards turn up in summary.
    summary.SetItems(favourite.Items());
    const auto first = favourite.Add(BagOf(sample::SteamFlow));
    const auto duplicate = favourite.Add(BagOf(sample::SteamFlow));
    favourite.Add(std::make_shared<LMRAttribDspBag>());
    // Three bags were added, but the second has the key of the first and the third has no
    // attribute and so no key to be stored under.
    EXPECT_EQ(summary.Items()->Count(), 1);
    EXPECT_EQ(duplicate->Key(), "ATTR2");

    first->SetDeleted(true);
    // Marking as deleted hides nothing from the lookups; Remove is what takes a bag out.
    EXPECT_EQ(summary.Item("ATTR2"), first);
    EXPECT_EQ(summary.GetAttribBagByID(sample::SteamFlow), first);
    EXPECT_EQ(summary.GetAttribByName("Steam Flow"), first->DisplayAttribute());
    // Names are matched with regard to case here, unlike display properties.
    EXPECT_EQ(summary.GetAttribByName("steam flow"), nullptr);
    EXPECT_EQ(summary.GetAttribByID(sample::DrumLevel), nullptr);

    // Positions count from 1. Looking up a missing bag afterwards gives null, but removing one
    // throws.
    summary.Remove(1);
    EXPECT_EQ(favourite.Item(1), nullptr);
    EXPECT_THROW(favourite.Remove("ATTR2"), Error);
}

TEST_F(Bags, AnAttributeThatCannotBeFoundIsNull)
{
    // The attribute exists, though under another item, so both ids have to fit.
    EXPECT_EQ(GetAttributeByID(connection, sample::Reactor, sample::SteamFlow), nullptr);
    EXPECT_EQ(GetAttributeByID(connection, 9999, sample::SteamFlow), nullptr);
    EXPECT_EQ(GetAttributeByID(nullptr, sample::BoilerHouse, sample::SteamFlow), nullptr);
    // Comes last, as the lookups before it need a running archive.
    archive.Stop();
    EXPECT_EQ(GetAttributeByID(connection, sample::BoilerTrends, sample::SteamFlowTrend), nullptr);
}

TEST(DisplayProperties, KeepTheFirstOfANameWhateverItsCase)
{
    LMRAttribDspProps properties;
    const auto first = properties.Add("MEAN", 2.5);
    // A refused duplicate is reported by null, and the value stored first stays.
    EXPECT_EQ(properties.Add("Mean", 7), nullptr);
    EXPECT_EQ(properties.Item("mean"), first);
    EXPECT_EQ(first->Value(), Variant(2.5));
    EXPECT_EQ(properties.Item(2), nullptr);
}

TEST(AttributeNames, ACopyTakesTheFirstFreeNumber)
{
    EXPECT_EQ(GetNextAttributeName({}, "A"), "Copy of A");
    // "COPY OF A" takes the plain name despite its case. The number 2 is free, so it is used
    // although 3 is taken.
    EXPECT_EQ(GetNextAttributeName({"COPY OF A", "Copy(3) of A"}, "A"), "Copy(2) of A");
}

} // namespace
} // namespace vellum::client
