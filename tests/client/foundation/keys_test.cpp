/*
 * Checks the small conversions between values and text: node keys, the fields of dragged text, and
 * the names and icons of data formats and types. They are linked by the key, a prefix for the kind
 * followed by a number, because splitting dragged text also reports the kind of key it carries.
 */
#include "client/foundation/display_type_icons.h"
#include "client/foundation/drag_text.h"
#include "client/foundation/value_names.h"
#include "tests/support/common/testing.h"

namespace vellum::client {
namespace {

TEST(NodeKeys, HaveAKindAndAnId)
{
    // A prefix counts only in capitals; anything else has no kind and the id -1. MakeKey reverses
    // the split for real kinds and gives an empty text for none, so "ROOT" does not survive the
    // round trip.
    const std::tuple<const char*, NodeKeyType, int> cases[] = {{"ATTR1234", KeyTypeAttribute, 1234},
                                                               {"ITEM0", KeyTypeItem, 0},
                                                               {"PROP7", KeyTypeProperty, 7},
                                                               {"PARA-5", KeyTypeParameter, -5},
                                                               {"ROOT", KeyTypeNone, -1},
                                                               {"attr5", KeyTypeNone, -1},
                                                               {"abc", KeyTypeNone, -1},
                                                               {"ITEM1000000", KeyTypeItem, 1'000'000}};
    for (const auto& [key, type, id] : cases) {
        EXPECT_EQ(GetKeyType(key), type) << key;
        EXPECT_EQ(GetKeyID(key), id) << key;
        EXPECT_EQ(MakeKey(type, id), type == KeyTypeNone ? "" : key);
    }
    // Blanks around the number are ignored and the fraction is lost.
    EXPECT_EQ(GetKeyID("ITEM 2.5 "), 2);
    // The kind depends on the prefix alone, so a key can have a kind while asking for its id
    // raises an error.
    EXPECT_EQ(GetKeyType("ITEM12_STS"), KeyTypeItem);
    EXPECT_TRUE(test::Raises(ErrorCode::TypeMismatch, [] { GetKeyID("ITEM12_STS"); }));
    EXPECT_TRUE(test::Raises(ErrorCode::TypeMismatch, [] { GetKeyID("ATTR"); }));
    // 3000000000 is above 2147483647, the largest 32-bit signed integer.
    EXPECT_TRUE(test::Raises(ErrorCode::Overflow, [] { GetKeyID("ATTR3000000000"); }));
}

TEST(DragText, SplitsIntoTheFieldsThatItHas)
{
    EXPECT_EQ(JoinDragFields3("Level", "ATTR12", "ITEM7"), "Level|ATTR12|ITEM7");
    // The third field is left empty but its separator is written, so splitting yields an empty
    // field and not a missing one.
    EXPECT_EQ(JoinDragFields2("A", "ITEM3"), "A|ITEM3|");

    // The kind is read from the second field, which is why ATTR5 in third place gives none. Fields
    // beyond the third are dropped.
    const std::tuple<const char*, const char*, NodeKeyType> cases[] = {
        {"A|ITEM3|", "A,ITEM3,", KeyTypeItem},     {"a|ATTR5", "a,ATTR5,old", KeyTypeAttribute},
        {"a|ITEM7|x|y", "a,ITEM7,x", KeyTypeItem}, {"a|b|ATTR5|ITEM2", "a,b,ATTR5", KeyTypeNone},
        {"words", "words,old,old", KeyTypeNone},   {"", ",,", KeyTypeNone}};
    for (const auto& [data, expected, type] : cases) {
        // The preset "old" shows which fields were written: a missing one keeps its value, an
        // empty one is cleared, and empty data clears all three.
        QStringList fields(3, "old");
        EXPECT_EQ(SplitDragFields(data, fields[0], fields[1], fields[2]), type) << data;
        EXPECT_EQ(fields.join(','), expected);
    }
}

TEST(ValueNames, EveryFormatHasItsNameAndIcon)
{
    // The position in this list is the format's code, so the order matters. The last entry stands
    // for a code outside the known formats.
    const std::pair<const char*, Variant> formats[] = {{"Unknown", 0},
                                                       {"Snapshot", "TAG"},
                                                       {"Multi-value data", {}},
                                                       {"Database results set", "RECORDSET"},
                                                       {"Time-series data", "TREND"},
                                                       {"Event Data", "ALARM"},
                                                       {"Report", "CRYSTAL"},
                                                       {"Unknown", "WEBLINK"},
                                                       {"Unknown", 0}};
    const auto images = DisplayTypeImages();
    for (int code = 0; const auto& [name, icon] : formats) {
        const auto format = static_cast<AttributeDataFormat>(code++);
        EXPECT_EQ(GetDataFormatName(format), name);
        // An icon id of 0 means that none was chosen, and the format decides; 17 is passed through
        // whatever the format.
        EXPECT_EQ(Get_ICON_ID(0, format), icon) << name;
        EXPECT_EQ(Get_ICON_ID(17, format), Variant(17));
        // Text ids name a picture and must be in the image list; the 0 and the null have none, so
        // the icon is null too.
        EXPECT_EQ(images.Contains(icon.ToText()), icon.IsText()) << name;
        EXPECT_EQ(DisplayTypeIcon(format).isNull(), !icon.IsText()) << name;
    }

    EXPECT_EQ(GetDataTypeName(AttributeDataType::Long), "Long integer");
    EXPECT_EQ(GetDataTypeName(AttributeDataType::Text), "Text");
    EXPECT_EQ(GetDataTypeName(AttributeDataType::Duration), "Time Duration");
    EXPECT_EQ(GetDataTypeName(static_cast<AttributeDataType>(15)), "Unknown");
}

// The flag comes first and the set to search second.
static_assert(IsFlagSet(RightRead, AllRights) && !IsFlagSet(RightRead, RightWrite));
// Both limits belong to the range, so 5 lies within 5 to 5. As static_assert needs constants, both
// helpers have to remain constexpr.
static_assert(IsInRange(5, 5, 5) && !IsInRange(5.5, 0, 5));

} // namespace
} // namespace vellum::client
