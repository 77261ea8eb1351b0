// Reading the records of a CSV file over its bytes, apart from what the cells mean.
#include "archive/server/csv_reader.h"

#include <gmock/gmock.h>

#include <QTemporaryDir>

namespace vellum::test {

namespace {

using archive::BadImportData;
using archive::csv::Cell;
using archive::csv::CsvReader;

const QString Name = "plant.csv";

struct Record
{
    // Where the record begins, counted from 1. Blank lines and line breaks inside quotes count as
    // well.
    int line;
    std::vector<std::string> cells;
    bool operator==(const Record&) const = default;
};

void PrintTo(const Record& record, std::ostream* out)
{
    *out << record.line << ":";
    for (const auto& cell : record.cells)
        *out << " [" << cell << "]";
}

std::vector<Record> Records(std::string_view bytes, char separator = ',')
{
    CsvReader reader(bytes, separator, Name);
    std::vector<Record> records;
    std::vector<Cell> cells;
    while (reader.Next(cells)) {
        // The texts are copied into strings because the next round fills the same cells again.
        Record record{reader.RecordLine(), {}};
        for (const auto& cell : cells)
            record.cells.emplace_back(cell.text);
        records.push_back(std::move(record));
    }
    return records;
}

QString Failure(std::string_view bytes)
{
    try {
        Records(bytes);
    } catch (const BadImportData& error) {
        return error.Description();
    }
    ADD_FAILURE() << "the file was read";
    return {};
}

} // namespace

TEST(CsvReader, ReadsRecordsWhateverTheirLinesEndIn)
{
    const std::vector<Record> expected = {{1, {"a", "b"}}, {2, {"1", ""}}, {4, {"", "2"}}};
    for (const auto* bytes : {"a,b\n1,\n\n,2\n", "a,b\r\n1,\r\n\r\n,2", "a,b\r1,\r\r,2\r", "a,b\n1,\r\n\r,2"})
        EXPECT_EQ(Records(bytes), expected) << testing::PrintToString(std::string(bytes));
    EXPECT_EQ(Records("a;b,c\n", ';'), std::vector<Record>({{1, {"a", "b,c"}}}));
    EXPECT_TRUE(Records("\n\r\n\r").empty());
}

TEST(CsvReader, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks)
{
    EXPECT_EQ(Records("\"Pump \"\"A\"\", inlet\",\"\"\n\"two\r\nlines\",\"three\rlines\n\",x\nlast,\"\""),
              std::vector<Record>(
                  {{1, {"Pump \"A\", inlet", ""}}, {2, {"two\r\nlines", "three\rlines\n", "x"}}, {6, {"last", ""}}}));

    // Each cell of a record keeps its own text while the others are read.
    CsvReader reader("\"a\"\"\",\"b\"\"\"\n", ',', Name);
    std::vector<Cell> cells;
    ASSERT_TRUE(reader.Next(cells));
    EXPECT_EQ(cells.at(0).text, "a\"");
    EXPECT_EQ(cells.at(1).text, "b\"");
    EXPECT_EQ(reader.RecordText(), "\"a\"\"\",\"b\"\"\"");
}

TEST(CsvReader, SaysWhereAQuotedFieldGoesWrong)
{
    EXPECT_EQ(Failure("a,b\n1,\"2\n3\n"),
              "plant.csv, line 2, column 2: the quoted field that begins here never ends. Nothing was imported.");
    // The line is where the stray text stands, one further on because of the CR inside the quotes.
    // A field that never ends is reported where it begins instead.
    EXPECT_EQ(Failure("a,b\n1,\"2\r3\"4\n"), "plant.csv, line 3, column 2: after the closing quote comes \"4\"; a "
                                             "quote within a quoted field is written twice. Nothing was imported.");
}

TEST(CsvReader, FindsTheSeparatorOfTheHeaderLine)
{
    // In the first two cases the separator stands twice in the line and its rival once. The
    // semicolons of the third are inside quotes, and those of the fourth come after the CR that
    // ends the header line, so neither count.
    const std::pair<const char*, char> cases[] = {
        {"time;A,1;B\n", ';'},
        {"time\tA;B\tC\n", '\t'},
        {"\"a;b;c\",d\n", ','},
        {"a,b\rc;d;e;f\r", ','},
    };
    for (const auto& [bytes, separator] : cases)
        EXPECT_EQ(archive::csv::FindSeparator(bytes, Name), separator) << bytes;
    EXPECT_THROW(archive::csv::FindSeparator("values\n1;2;3\n", Name), Error);
}

TEST(CsvReader, MessagesShowTextOnOneLineAndInFull)
{
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    EXPECT_EQ(archive::csv::Quoted(std::string_view("a\0b\r\nc\x1B", 7)), "\"a\\u{0}b\\u{D}\\u{A}c\\u{1B}\"");
    EXPECT_EQ(archive::csv::Quoted(std::string(61, 'x')), '"' + QString(60, 'x') + "...\"");
}

} // namespace vellum::test
