/*
 * Feeds shortened, lengthened and altered bytes to the decoder and to a running archive, and
 * expects either a clear refusal or a result that can be used. Damaged makes the altered variants
 * for both. The wire tests work on encoded record sets in memory, while the BadBytes test posts
 * raw bodies over HTTP, past the client library that would only send well-formed ones. The last
 * test measures how often a writer's buffer grows.
 */
#include "tests/archive/archive_test.h"

#include "archive/protocol/address.h"
#include "archive/protocol/channel.h"

namespace vellum::test {

using namespace protocol;
using BadBytes = ArchiveTest;

namespace {

const Credentials Engineer{TestArchive::Project, "engineer", TestArchive::Password};

// Each byte in turn with values that make lengths and codes negative, huge or slightly off.
std::vector<QByteArray> Damaged(const QByteArray& bytes, qsizetype from = 0)
{
    std::vector<QByteArray> variants;
    // Each position gives three variants with one byte changed: 0x07 becomes 0xff, 0x7f and 0x08.
    // The size stays the same, and 0xff plus one wraps to 0x00. Bytes before `from` are left as
    // they are.
    for (auto index = from; index < bytes.size(); ++index) {
        for (const char byte : {'\xff', '\x7f', char(bytes[index] + 1)})
            variants.push_back(QByteArray(bytes).replace(index, 1, &byte, 1));
    }
    return variants;
}

} // namespace

TEST(Wire, DamagedAnswerIsRefusedOrUsable)
{
    Recordset records({{"T", FieldType::Time}, {"N", FieldType::Integer}, {"S", FieldType::Text}});
    records.AddRow({At("2024-05-03 14:30:00"), 7, ""});
    records.AddRow();
    const auto bytes = Encode(records);
    const auto decoded = Decode<Recordset>(bytes);
    // Six cells are two rows of three columns, so cell 4 is row 1, column 1. The second row was
    // added without values, which checks that empty cells survive the round trip too.
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_EQ(decoded.Value(cell / 3, cell % 3), records.Value(cell / 3, cell % 3));

    // Covers each proper beginning, the empty one included; the full size is left out because it
    // decodes.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { Decode<Recordset>(bytes.first(size)); })) << size;
    for (const auto& damaged : Damaged(bytes)) {
        const auto result = OrNothing([&] { return Decode<Recordset>(damaged); });
        for (const auto& field : result.Fields()) {
            // A changed byte may still decode, so success is allowed, but then the columns must
            // agree on the number of rows before the cells are read one by one.
            ASSERT_EQ(field.RowCount(), result.RecordCount());
            for (int row = 0; row < field.RowCount(); ++row)
                field.TextAt(row);
        }
    }
}

TEST_F(BadBytes, MalformedRequestGetsAClearErrorAndChangesNothing)
{
    http::Client client(ArchiveUrl(m_archive.ServerName()), DefaultTimeOut);
    const auto post = [&](const char* path, const QByteArray& body) {
        return client.Send({.method = "POST", .target = QByteArray(CallPrefix) + path, .body = body});
    };
    const auto rename = Encode(Engineer, SaveItem{.itemId = sample::ShiftOverview, .name = "Renamed"});
    for (qsizetype size = 0; size < rename.size(); ++size)
        EXPECT_EQ(post(SaveItem::Path, rename.first(size)).status, http::Status::BadRequest) << size;
    // One byte too many is refused like one too few, so a body must be used up exactly.
    EXPECT_EQ(Decode<Refusal>(post(SaveItem::Path, rename + '\0').body).description, "The message is malformed.");
    EXPECT_EQ(post("unknown", rename).status, http::Status::BadRequest);
    // The body starts with a complete call but exceeds the limit by the length of that call, and
    // the status shows that size is what it is refused for.
    EXPECT_EQ(post(SaveItem::Path, rename + QByteArray(MaxRequestSize, 0)).status, http::Status::ContentTooLarge);
    EXPECT_EQ(client.Send({.target = QByteArray(CallPrefix) + SaveItem::Path}).status, http::Status::MethodNotAllowed);
    // The truncated and lengthened bodies all carried the new name, so the old one shows that none
    // of them was carried out.
    EXPECT_EQ(Item(sample::ShiftOverview)->Name(), "Shift Overview");

    const std::vector<NamedValue> window{{"Start", Now()}, {"End", "=Now()+1h"}, {"Period", 60}};
    const std::pair<const char*, QByteArray> requests[] = {
        {ReadData::Path, Encode(Engineer, ReadData{true, {{101, "A", window}, {1, "B"}}})},
        {SaveItem::Path, Encode(Engineer, SaveItem{.itemId = 35,
                                                   .parentId = 3,
                                                   .attributes = {{{101, "A", "", window}}},
                                                   .permissions = {{{{"engineer"}, AllRights}}}})},
    };
    for (const auto& [path, body] : requests) {
        // Damage starts after the encoded credentials, which come first in the body, so that the
        // call itself is hit and not the login. A changed byte can still make a valid call, so any
        // status below 500 passes.
        for (const auto& damaged : Damaged(body, Encode(Engineer).size()))
            EXPECT_LT(post(path, damaged).status, http::Status::InternalServerError) << damaged.toHex().constData();
    }
}

} // namespace vellum::test

namespace vellum::test {

// An answer of many record sets grows its buffer by doubling, so that a call of N attributes costs in proportion to N
// rather than copying all that came before for each one.
TEST(Wire, ManyRecordSetsAreNotCopiedOnceEach)
{
    Recordset records({{"T", FieldType::Time}, {"N", FieldType::Number}});
    for (int row = 0; row < 200; ++row)
        records.AddRow({At("2024-05-03 14:30:00"), row});
    Writer writer;
    int growths = 0;
    for (int part = 0; part < 1000; ++part) {
        const auto before = writer.Bytes().capacity();
        writer.Put(records);
        // A changed capacity means that the buffer was allocated anew. Doubling needs about ten
        // growths to get from one record set to 1000, well under the limit of 40, while growing
        // for each set would come near 1000.
        growths += writer.Bytes().capacity() != before ? 1 : 0;
    }
    EXPECT_LT(growths, 40) << "the buffer grew for most of the record sets";
    // All 1000 parts are the same record set, so a thousandth of the bytes is exactly the first
    // one and must decode by itself.
    EXPECT_EQ(Decode<Recordset>(writer.Bytes().first(writer.Bytes().size() / 1000)).RecordCount(), 200);
}

} // namespace vellum::test
