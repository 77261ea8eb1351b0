// vellum-archive import: what it reads, what it refuses, and that it keeps all or nothing.
#include "tests/archive/archive_test.h"

#include "archive/protocol/channel.h"
#include "archive/sample/sample_ids.h"
#include "archive/server/csv_import.h"
#include "archive/server/service.h"
#include "archive/server/setup.h"
#include "tests/support/common/child_program.h"
#include "tests/support/common/paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <future>

namespace vellum::test {

namespace {

using namespace std::chrono;
using archive::BadImportData;
using archive::ImportCsv;

// Milliseconds since 1970 in UTC.
qint64 Utc(year_month_day date, hours hour, minutes minute = {}, seconds second = {}, milliseconds ms = {})
{
    // Worked out with the calendar types alone, so a mistake in how the import reads times cannot
    // hide in the expected values as well.
    return ToMilliseconds(Time(sys_days(date) + hour + minute + second + ms));
}

constexpr auto May3 = 2024y / May / 3;

// A stored sample as Samples reads it back. The value is a Variant because a sample may be stored
// without a value, which is then null.
struct Sample
{
    qint64 time;
    Variant value;
    bool operator==(const Sample&) const = default;
};

// GoogleTest finds this by the type of its argument, so a failed comparison shows the time and the
// value instead of raw bytes.
void PrintTo(const Sample& sample, std::ostream* out)
{
    *out << sample.time << " ";
    vellum::PrintTo(sample.value, out);
}

// A stored event as Events reads it back. The end and the acknowledgement are null as long as the
// file has given none.
struct Event
{
    qint64 active;
    Variant ended, acknowledged;
    bool operator==(const Event&) const = default;
};

void PrintTo(const Event& event, std::ostream* out)
{
    *out << event.active << " ";
    vellum::PrintTo(event.ended, out);
    *out << " ";
    vellum::PrintTo(event.acknowledged, out);
}

// Gives each test a new archive in a folder of its own and calls the import directly, with no
// server between. Load writes the contents to files and imports them in one go, Failure does the
// same and expects an exception, and the remaining helpers read back what the store holds
// afterwards. A test may load several times, and later loads find what earlier ones stored.
class Import : public testing::Test
{
protected:
    // Writes the bytes as they are, since the tests depend on exact line ends and on bytes that
    // are no text. An existing file of that name is replaced.
    QString Write(const QString& name, const QByteArray& content) const
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The file is closed when the function returns, so its content is complete before the
        // import opens the path.
        return file.fileName();
    }

    // The files are named by their place, file1.csv, file2.csv and so on, which is what the
    // expected messages refer to. Without an item, the import leaves the tree of items alone.
    archive::ImportReport Load(const QList<QByteArray>& contents, const std::optional<QString>& item = {}) const
    {
        QStringList paths;
        for (const auto& content : contents)
            paths << Write(QString("file%1.csv").arg(paths.size() + 1), content);
        return ImportCsv(*m_database, paths, item);
    }

    // The description of the failure, with the files' folder left out.
    template <typename Kind = BadImportData>
    QString Failure(const QList<QByteArray>& contents, const std::optional<QString>& item = {}) const
    {
        // Kind is the exception that is expected: BadImportData for a fault at a certain place in
        // a file, Error where a whole file or the item is refused. An exception that is not of
        // that kind passes through and fails the test.
        try {
            Load(contents, item);
        } catch (const Kind& error) {
            return QString(error.Description()).remove(m_folder.path() + '/');
        }
        // Reached when the import succeeds. The empty text returned then fails the caller's
        // comparison too.
        ADD_FAILURE() << "the import did not fail";
        return {};
    }

    // Finds the samples by the tag's name and sorts them by time, so expectations need not follow
    // the order of rows or files. An unknown tag gives an empty list.
    std::vector<Sample> Samples(const QString& tag) const
    {
        std::vector<Sample> samples;
        for (auto row = m_database->Select("SELECT time, value FROM samples JOIN tags ON id = tag_id WHERE name = ? "
                                           "ORDER BY time",
                                           tag);
             row.Next();)
            samples.push_back({ToMilliseconds(row.TimeAt(0)), row.Value(1)});
        return samples;
    }

    std::vector<Event> Events(const QString& tag) const
    {
        std::vector<Event> events;
        for (auto row = m_database->Select("SELECT active, ended, acknowledged FROM events JOIN tags ON id = tag_id "
                                           "WHERE name = ? ORDER BY active",
                                           tag);
             row.Next();)
            events.push_back({ToMilliseconds(row.TimeAt(0)), row.Value(1), row.Value(2)});
        return events;
    }

    // Its lines, with the files' folder left out.
    QStringList Lines(const archive::ImportReport& report) const
    {
        auto lines = archive::DescribeImport(report);
        lines.replaceInStrings(m_folder.path() + '/', "");
        return lines;
    }

    // The query has to yield at least one row, as a count does even on an empty table, because the
    // result of Next is not looked at.
    int Count(const char* sql) const
    {
        auto row = m_database->Select(sql);
        row.Next();
        return row.Int(0);
    }

    // The order of these three members matters. The path needs the folder and the database needs
    // the path, and on destruction the database is closed before its folder is removed.
    QTemporaryDir m_folder;
    QString m_path = m_folder.filePath("archive.db");
    // Creating makes the file and opening connects to it. The password is hashed at the lowest
    // cost, as this runs anew for each test.
    std::unique_ptr<archive::Database> m_database = [this] {
        archive::CreateArchive(m_path, {"Works", "a long password", secrets::HashCost::Minimal});
        return archive::OpenArchive(m_path);
    }();
};

} // namespace

TEST_F(Import, ValuesAreKeptAsWritten)
{
    // Blanks around a number are dropped, and a cell that is empty or blank is stored as a sample
    // without a value.
    const std::pair<const char*, Variant> cases[] = {
        {"1.5", 1.5},    {"1438", 1438.0},  {"-2.5e3", -2500.0}, {"+.5", 0.5}, {"5.", 5.0},
        {"1E-3", 0.001}, {" 3.25 ", 3.25},  {"0.1", 0.1},        {"-0", -0.0}, {"123456789.123", 123456789.123},
        {"", Variant()}, {"  ", Variant()},
    };
    QByteArray file = "tag,time,value\n";
    // Each case gets a minute of its own, written with two digits. The tag and the time identify a
    // sample, so a repeated time would overwrite the case before. It also makes the stored order
    // the order of the cases, and the index below serves as the minute.
    for (int minute = 0; const auto& [text, value] : cases)
        file += QString("T,2024-05-03 12:%1,\"%2\"\n").arg(minute++, 2, 10, QChar('0')).arg(text).toUtf8();
    Load({file});
    const auto samples = Samples("T");
    ASSERT_EQ(samples.size(), std::size(cases));
    for (size_t index = 0; index < samples.size(); ++index) {
        EXPECT_EQ(samples[index].time, Utc(May3, 12h, minutes(index))) << cases[index].first;
        EXPECT_EQ(samples[index].value, cases[index].second) << cases[index].first;
    }
}

TEST_F(Import, AnythingElseStopsItAndSaysWhy)
{
    // A comma before exactly three digits, as in 1,234, may be a decimal comma or part a group of
    // thousands, so the message offers both readings. 1.234,5 can be read in just one way and gets
    // one suggestion.
    const std::pair<const char*, const char*> cases[] = {
        {"1,5", "\"1,5\" has a decimal comma; write it with a decimal point, as 1.5"},
        {"1.234,5", "\"1.234,5\" has a decimal comma; write it with a decimal point, as 1234.5"},
        {"-0,25", "\"-0,25\" has a decimal comma; write it with a decimal point, as -0.25"},
        {"1,234", "\"1,234\" has a decimal comma or a thousands separator; write it with a decimal point alone, as "
                  "1.234 or 1234"},
        {"abc", "\"abc\" is no number; write one with a decimal point, such as 1.5 or -2.5e3, or leave the cell empty"},
        {"NaN", "\"NaN\" is no number; write one with a decimal point, such as 1.5 or -2.5e3, or leave the cell empty"},
        {"inf", "\"inf\" is no number; write one with a decimal point, such as 1.5 or -2.5e3, or leave the cell empty"},
        {"1.5.2",
         "\"1.5.2\" is no number; write one with a decimal point, such as 1.5 or -2.5e3, or leave the cell empty"},
        {"0x10",
         "\"0x10\" is no number; write one with a decimal point, such as 1.5 or -2.5e3, or leave the cell empty"},
        {"1e", "\"1e\" is no number; write one with a decimal point, such as 1.5 or -2.5e3, or leave the cell empty"},
        {"12 kW",
         "\"12 kW\" is no number; write one with a decimal point, such as 1.5 or -2.5e3, or leave the cell empty"},
        {"1e999", "\"1e999\" is beyond the range of a number"},
    };
    for (const auto& [text, reason] : cases) {
        // The cell is quoted so that a comma in it does not split the row. The fault is then in
        // the value and not in the number of fields.
        const auto message = Failure({QString("tag,time,value\nT,2024-05-03 12:00,\"%1\"\n").arg(text).toUtf8()});
        EXPECT_EQ(message, QString("file1.csv, line 2, column 3 (value): %1. Nothing was imported.").arg(reason));
    }
    // The tag was named by the row that failed, and not even that may stay behind.
    EXPECT_EQ(Count("SELECT count(*) FROM tags"), 0);
}

TEST_F(Import, AFailureNamesTheFileTheLineTheColumnAndTheText)
{
    // Comes first in each import below. It has no fault of its own, so a sample left at the end
    // would show that part of an import was kept.
    const QByteArray good = "tag,time,value\nT,2024-05-03 12:00,1.5\n";
    const std::pair<QByteArray, const char*> cases[] = {
        {"tag;time;value\nT;2024-05-03 12:00;1.5\nT;2024-05-03 12:01;1,5\n",
         "file2.csv, line 3, column 3 (value): \"1,5\" has a decimal comma; write it with a decimal point, as 1.5."},
        {"tag,time,value\nT,2024-05-03 12:00,1,5\n",
         "file2.csv, line 2, column 4: the row \"T,2024-05-03 12:00,1,5\" has 4 fields, but the header line has 3; "
         "1,5 looks like a number with a decimal comma, which is to be written with a decimal point."},
        {"tag,time,value\nT,2024-05-03 12:00\n",
         "file2.csv, line 2, column 3: the row \"T,2024-05-03 12:00\" has 2 fields, but the header line has 3."},
        {"tag,time,value\nT,2024-05-03 12:00,1.5,\n",
         "file2.csv, line 2, column 4: the row \"T,2024-05-03 12:00,1.5,\" has 4 fields, but the header line has 3."},
        {"tag,time,value\nT,3.5.2024 12:00,1\n",
         "file2.csv, line 2, column 2 (time): \"3.5.2024 12:00\" is no time of the form YYYY-MM-DD HH:MM:SS.fff."},
        {"tag,time,value\nT,\"2024-05-03\n12:00\"x,1\n",
         "file2.csv, line 3, column 2: after the closing quote comes \"x\"; a quote within a quoted field is written "
         "twice."},
        {"tag,time,value\rT,2024-05-03 12:00,1\r\rT,\"2024-05-03\r12:00\"x,1\r",
         "file2.csv, line 5, column 2: after the closing quote comes \"x\"; a quote within a quoted field is written "
         "twice."},
        {"tag,time,value\nT,,1\n", "file2.csv, line 2, column 2 (time): a row needs a time here."},
        {"tag,time,value\n,2024-05-03 12:00,1\n", "file2.csv, line 2, column 1 (tag): a row needs a tag."},
        {"time\tPump A\tPump B\n2024-05-03 12:00\t1.5\tabc\n",
         "file2.csv, line 2, column 3 (Pump B): \"abc\" is no number; write one with a decimal point, such as 1.5 or "
         "-2.5e3, or leave the cell empty."},
        {"tag,active,ended,acknowledged\nA,2024-05-03 12:00,soon,\n",
         "file2.csv, line 2, column 3 (ended): \"soon\" is no time of the form YYYY-MM-DD HH:MM:SS.fff."},
        {"tag,time,value\nT,\"2024-05-03 12:00\"x,1\n",
         "file2.csv, line 2, column 2: after the closing quote comes \"x\"; a quote within a quoted field is written "
         "twice."},
        {"tag,time,value\nT,2024-05-03 12:00,\"1.5\nT,2024-05-03 12:01,2\n",
         "file2.csv, line 2, column 3: the quoted field that begins here never ends."},
        {"tag,time,value\n\"\xff\",2024-05-03 12:00,1\n", "file2.csv, line 2, column 1 (tag): \"\xef\xbf\xbd\" is no "
                                                          "UTF-8 text."},
    };
    for (const auto& [bad, line] : cases)
        EXPECT_EQ(Failure({good, bad}), QString(line) + " Nothing was imported.") << bad.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM samples"), 0);
}

TEST_F(Import, NothingGoesInThatTheArchiveCouldNotUse)
{
    // One character more than a name may have. Messages show the first 60 characters and three
    // dots.
    const auto longName = QByteArray(256, 'x');
    const auto quotedLong = '"' + QByteArray(60, 'x') + "...\"";
    // Times are compared as moments: 14:00+02:00 is 12:00 UTC, so an acknowledgement at
    // 11:59:59.999 is a millisecond too early. Contents with a zero byte state their length,
    // because a literal would end there. The hint about a decimal comma needs fields that fit it:
    // 1,5,2,5 makes two split numbers for two tags, while 1,2,3 for a single value gets no hint.
    const std::pair<QByteArray, QString> cases[] = {
        {"tag,active,ended,acknowledged\nA,2024-05-03 12:00,2024-05-03 11:30,\n",
         "line 2, column 3 (ended): \"2024-05-03 11:30\" is before the event became active, at \"2024-05-03 12:00\""},
        {"tag,active,ended,acknowledged\nA,2024-05-03T14:00+02:00,,2024-05-03 11:59:59.999\n",
         "line 2, column 4 (acknowledged): \"2024-05-03 11:59:59.999\" is before the event became active, at "
         "\"2024-05-03T14:00+02:00\""},
        {"tag,time,value\n" + longName + ",2024-05-03 12:00,1\n",
         "line 2, column 1 (tag): " + quotedLong + " has 256 characters, but a name has at most 255"},
        {"time," + longName + "\n2024-05-03 12:00,1\n", "line 1, column 2 (" + QByteArray(60, 'x')
                                                            + "...): " + quotedLong
                                                            + " has 256 characters, but a name has at most 255"},
        {"tag,time,value\n\"Pump\tA\",2024-05-03 12:00,1\n",
         "line 2, column 1 (tag): \"Pump\\u{9}A\" holds a tab, a line break or another control character, which no "
         "name may hold"},
        {"tag;time;value\n\"two\r\nlines\";2024-05-03 12:00;1\n",
         "line 2, column 1 (tag): \"two\\u{D}\\u{A}lines\" holds a tab, a line break or another control character, "
         "which no name may hold"},
        {QByteArray("tag,time,value\nT\0U,2024-05-03 12:00,1\n", 38),
         "line 2, column 1 (tag): \"T\\u{0}U\" holds a tab, a line break or another control character, which no name "
         "may hold"},
        {QByteArray("tag,time,value\nT,2024-05-03 12:00,1\0\n", 37),
         "line 2, column 3 (value): \"1\\u{0}\" is no number; write one with a decimal point, such as 1.5 or -2.5e3, "
         "or leave the cell empty"},
        // What the file holds must not drive the terminal of whoever imports it.
        {"tag,time,value\nTT\x1B[31mRED,2024-05-03 12:00,1\n",
         "line 2, column 1 (tag): \"TT\\u{1B}[31mRED\" holds a tab, a line break or another control character, which "
         "no name may hold"},
        {"time,Pump\xE2\x80\xAE"
         "A\n2024-05-03 12:00,5\x1B[2J\n",
         "line 2, column 2 (Pump\\u{202E}A): \"5\\u{1B}[2J\" is no number; write one with a decimal point, such as "
         "1.5 or -2.5e3, or leave the cell empty"},
        {"tag,time,value\nT,2024-05-03 12:00,1\x1B[2J,2\n",
         "line 2, column 4: the row \"T,2024-05-03 12:00,1\\u{1B}[2J,2\" has 4 fields, but the header line has 3"},
        {"tag,time,value\nT,2024-05-03 12:00,1,2,3\n",
         "line 2, column 4: the row \"T,2024-05-03 12:00,1,2,3\" has 5 fields, but the header line has 3"},
        {"time,A,B\n2024-05-03 12:00,1,5,2,5\n",
         "line 2, column 4: the row \"2024-05-03 12:00,1,5,2,5\" has 5 fields, but the header line has 3; 1,5 looks "
         "like a number with a decimal comma, which is to be written with a decimal point"},
    };
    for (const auto& [content, problem] : cases)
        EXPECT_EQ(Failure({content}), "file1.csv, " + problem + ". Nothing was imported.") << content.toStdString();

    // A name of 249 characters leaves no room for " Trend" in the tree.
    const auto tag = QByteArray(250, 'T');
    EXPECT_EQ(Failure({"tag,time,value\nShort,2024-05-03 12:00,1\n" + tag + ",2024-05-03 12:00,1\n"}, "Plant"),
              "file1.csv, line 3, column 1 (tag): \"" + QByteArray(60, 'T') + "...\" makes the attribute \""
                  + QByteArray(60, 'T') + "...\", but a name has at most 255 characters. Nothing was imported.");

    // One group more than may be nested. Further down, 32 of them are accepted.
    const auto deep = QStringList(33, "G").join('/');
    // A fault in the item is no fault of a file, so the message names no file or line. Names are
    // trimmed before they are checked, which is why a slash between blanks counts as having no
    // names.
    const std::pair<QString, QString> items[] = {
        {"", "--item needs names joined by '/', not ''."},
        {" / ", "--item needs names joined by '/', not ' / '."},
        {deep, "--item names 33 groups, one in another, but groups nest at most 32 deep."},
        {"Plant/" + QString(256, 'K'),
         "--item: '" + QString(60, 'K') + "' has 256 characters, but a name has at most 255."},
        {"Plant/Kiln\tA", "--item: 'Kiln\tA' holds a tab, a line break or another control character, which no name "
                          "may hold."},
    };
    for (const auto& [item, message] : items)
        EXPECT_EQ(Failure<Error>({"tag,time,value\nT,2024-05-03 12:00,1\n"}, item), message) << item.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM tags"), 0);
    // The one item is there from the start, so none of the refused imports left a group behind.
    EXPECT_EQ(Count("SELECT count(*) FROM items"), 1);

    EXPECT_EQ(Load({"tag,time,value\nT,2024-05-03 12:00,1\n"}, QStringList(32, "G").join('/')).createdGroups.size(),
              32);
    // The file has CR line ends and a blank line in the middle, which is not counted as a row. The
    // first event ends and is acknowledged at the moment it became active, which is allowed: a
    // time is refused just when it lies before that.
    const auto report = Load({"tag,active,ended,acknowledged\rA,2024-05-03 12:00,2024-05-03 12:00,2024-05-03 12:00\r"
                              "\rA,2024-05-03 13:00,,\r"});
    EXPECT_EQ(report.files[0].rows, 2) << "lines that end in CR alone";
    EXPECT_THAT(Events("A"), ElementsAre(Event{Utc(May3, 12h), Utc(May3, 12h), Utc(May3, 12h)},
                                         Event{Utc(May3, 13h), Variant(), Variant()}));
}

TEST_F(Import, TheHeaderLineTellsTheFormAndTheSeparator)
{
    // The first file starts with a byte order mark, which must not become part of the heading
    // "tag", and has a quoted separator in a tag's name. The second writes its headings with
    // capitals. The third starts with a heading other than "tag", which makes it a wide file: the
    // first column is the time and each further heading is a tag.
    const auto report = Load({
        "\xEF\xBB\xBFtag;time;value\r\nT1;2024-05-03 12:00;1.5\r\n\r\n\"T;2\";2024-05-03 12:00;\"2.5\"\r\n",
        "Tag\tActive\tEnded\tAcknowledged\nA1\t2024-05-03 12:00\t2024-05-03 12:10\t\nA1\t2024-05-03 13:00\t\t"
        "2024-05-03 13:01:30.5\n",
        "Zeit,\"Pump \"\"A\"\", inlet\",T1\n2024-05-03 12:01,1,2\n2024-05-03 12:02,,4",
    });
    ASSERT_EQ(report.files.size(), 3u);
    EXPECT_EQ(report.files[0].form, archive::CsvForm::Samples);
    EXPECT_EQ(report.files[1].form, archive::CsvForm::Events);
    EXPECT_EQ(report.files[2].form, archive::CsvForm::WideSamples);
    EXPECT_EQ(report.files[2].rows, 2);
    // Two rows for two tags make four cells, one of them empty.
    EXPECT_EQ(report.files[2].added, 3) << "an empty cell of a wide file is no sample";
    // Tags are listed in the order in which the files first name them. T1 appears in the third
    // file again but was made for the first.
    EXPECT_EQ(report.createdTags, QStringList({"T1", "T;2", "A1", "Pump \"A\", inlet"}));

    // The first sample comes from the long file and the other two from the wide one, so both forms
    // feed the same tag.
    EXPECT_THAT(Samples("T1"), ElementsAre(Sample{Utc(May3, 12h), 1.5}, Sample{Utc(May3, 12h, 1min), 2.0},
                                           Sample{Utc(May3, 12h, 2min), 4.0}));
    EXPECT_THAT(Samples("T;2"), ElementsAre(Sample{Utc(May3, 12h), 2.5}));
    EXPECT_THAT(Samples("Pump \"A\", inlet"), ElementsAre(Sample{Utc(May3, 12h, 1min), 1.0}));
    EXPECT_THAT(Events("A1"), ElementsAre(Event{Utc(May3, 12h), Utc(May3, 12h, 10min), Variant()},
                                          Event{Utc(May3, 13h), Variant(), Utc(May3, 13h, 1min, 30s, 500ms)}));
}

TEST_F(Import, AFileThatIsNoCsvStopsItToo)
{
    // These faults lie in the header line, so the file as a whole is refused with an Error that
    // names no line. Tags are compared without regard to case, and so the columns A and a clash.
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "its first line, which names the columns, is empty"},
        {"\n2024-05-03 12:00,1\n", "its first line, which names the columns, is empty"},
        {"values\n1.5\n", "its first line has no comma, semicolon or tab between headings"},
        {QByteArray("PK\x03\x04\0\0,\x01\n", 10), "its first line is no text"},
        {"tag,time\nT,2024-05-03 12:00\n", "a first column \"tag\" needs the headings tag,time,value or "
                                           "tag,active,ended,acknowledged"},
        {"time,A,,B\n", "column 3 has no heading, which would name its tag"},
        {"time,A,a\n", "two of its columns name the tag a"},
        {"time,\"A\n", "a quote in its first line does not end"},
    };
    for (const auto& [content, reason] : cases) {
        EXPECT_EQ(Failure<Error>({"tag,time,value\nT,2024-05-03 12:00,1\n", content}),
                  QString("'file2.csv' is no CSV file that can be imported: %1.").arg(reason));
    }
    // A missing file has an error code of its own, apart from those about a file's content.
    EXPECT_TRUE(Raises(ErrorCode::FileNotFound, [&] { ImportCsv(*m_database, {m_folder.filePath("none.csv")}); }));
    EXPECT_EQ(Count("SELECT count(*) FROM tags"), 0);
}

TEST_F(Import, ARepeatedTagAndTimeReplacesAndTheLaterHolds)
{
    // In the first file 14:00+02:00 is 12:00 UTC and t is the same tag as T, so the fourth row
    // replaces the first. The third row is a millisecond later and stays a sample of its own. Four
    // rows thus make three samples added and one replaced, and the tag keeps the spelling that
    // came first.
    auto report = Load({"tag,time,value\nT,2024-05-03 12:00,1\nT,2024-05-03 12:01,2\nT,2024-05-03 12:00:00.001,3\n"
                        "t,2024-05-03T14:00+02:00,4\n",
                        "tag,active,ended,acknowledged\nA,2024-05-03 12:00,,\nA,2024-05-03 12:00,2024-05-03 12:05,\n"});
    EXPECT_EQ(report.files[0].rows, 4);
    EXPECT_EQ(report.files[0].added, 3);
    EXPECT_EQ(report.files[0].replaced, 1) << "the same moment with another offset, and the tag in other letters";
    EXPECT_EQ(report.files[1].replaced, 1);
    EXPECT_EQ(report.createdTags, QStringList({"T", "A"}));
    EXPECT_THAT(Samples("T"), ElementsAre(Sample{Utc(May3, 12h), 4.0}, Sample{Utc(May3, 12h, 0min, 0s, 1ms), 3.0},
                                          Sample{Utc(May3, 12h, 1min), 2.0}));
    // An event is identified by its tag and the time it became active, so the second row completes
    // the first instead of adding another.
    EXPECT_THAT(Events("A"), ElementsAre(Event{Utc(May3, 12h), Utc(May3, 12h, 5min), Variant()}));

    // A wide file's empty cell keeps what is stored; a long file's empty value is a sample without one.
    report = Load({"time;T;U\n2024-05-03 12:01;;5\n2024-05-03 12:02;6;7\n",
                   "tag,active,ended,acknowledged\nA,2024-05-03 12:00,,2024-05-03 12:01\n",
                   "tag,time,value\nT,2024-05-03 12:00:00.001,\nU,2024-05-03 12:03,8\n"});
    EXPECT_EQ(report.createdTags, QStringList({"U"}));
    // At 12:01 the wide file had no value for T, so the 2 stays. At 12:00:00.001 the long file
    // gave an empty value, and that replaces the 3.
    EXPECT_THAT(Samples("T"), ElementsAre(Sample{Utc(May3, 12h), 4.0}, Sample{Utc(May3, 12h, 0min, 0s, 1ms), Variant()},
                                          Sample{Utc(May3, 12h, 1min), 2.0}, Sample{Utc(May3, 12h, 2min), 6.0}));
    // A repeated event is replaced as a whole. The new row has no end, so the stored end at 12:05
    // is gone and not merged with the acknowledgement.
    EXPECT_THAT(Events("A"), ElementsAre(Event{Utc(May3, 12h), Variant(), Utc(May3, 12h, 1min)}));
    // The wide file has two rows but three filled cells, and samples are counted by cell. In the
    // third file, T replaces a stored sample and U adds one.
    EXPECT_EQ(Lines(report), QStringList({"file1.csv: 2 rows read, 3 samples added, none replaced.",
                                          "file2.csv: 1 row read, no event added, 1 replaced a stored or earlier one.",
                                          "file3.csv: 2 rows read, 1 sample added, 1 replaced a stored or earlier one.",
                                          "Tags created: U."}));

    // Loaded again, the same files add nothing, and each row counts once.
    report = Load({"time;T;U\n2024-05-03 12:01;;5\n2024-05-03 12:02;6;7\n2024-05-03 12:02;6.5;\n"});
    // The filled cells number one, two and one, which makes four replaced. The third row replaces
    // what the second has just written, so earlier rows of the same file count like stored
    // samples.
    EXPECT_EQ(Lines(report), QStringList({"file1.csv: 3 rows read, no sample added, 4 replaced stored or earlier ones.",
                                          "No tag was created."}));
    // Four of T, at 12:00, a millisecond later, 12:01 and 12:02, and three of U, at 12:01, 12:02
    // and 12:03.
    EXPECT_EQ(Count("SELECT count(*) FROM samples"), 7);
}

TEST_F(Import, ABadSecondFileKeepsNothingOfTheFirst)
{
    // Stored by an import that succeeded. The files below would change it from 1 to 2, so the test
    // sees whether replaced samples are restored, besides whether added ones are gone.
    Load({"tag,time,value\nKept,2024-05-03 12:00,1\n"});
    const QByteArray first = "tag,time,value\nKept,2024-05-03 12:00,2\nNew,2024-05-03 12:00,3\n";
    // The three failures come at different points: in a later row of the second file, at its
    // header line, and because the second file is not there at all.
    EXPECT_THAT(Failure({first, "tag,time,value\nNew,2024-05-03 12:01,4\nNew,2024-05-03 12:02,x\n"}, "Plant/Kiln")
                    .toStdString(),
                HasSubstr("file2.csv, line 3"));
    EXPECT_THAT(Failure<Error>({first, "x"}, "Plant/Kiln").toStdString(), HasSubstr("no comma"));
    EXPECT_TRUE(Raises(ErrorCode::FileNotFound, [&] {
        ImportCsv(*m_database, {Write("first.csv", first), m_folder.filePath("missing.csv")}, "Plant/Kiln");
    }));

    EXPECT_THAT(Samples("Kept"), ElementsAre(Sample{Utc(May3, 12h), 1.0}));
    EXPECT_EQ(Count("SELECT count(*) FROM tags"), 1);
    // The group Kiln and its parent Plant were to be made for the import and must be gone with it.
    EXPECT_EQ(Count("SELECT count(*) FROM items"), 1) << "only Favorites";
    EXPECT_EQ(Count("SELECT count(*) FROM attributes"), 0);
}

TEST_F(Import, AnItemGetsItsAttributesOnce)
{
    // Plant is there already, with one attribute for the tag Kept. The import must use this group
    // and this tag again, but it may still make attributes for Kept in the group below.
    m_database->RunScript("INSERT INTO items (id, name) VALUES (50, 'Plant'); INSERT INTO tags (id, name) VALUES (9, "
                          "'Kept'); INSERT INTO attributes (item_id, name, format, tag_id) VALUES (50, 'Old', 1, 9)");
    const QList<QByteArray> files = {"tag,time,value\nTT-900,2024-05-03 12:00,1\nKept,2024-05-03 12:00,1\n",
                                     "tag,active,ended,acknowledged\nTAH-900,2024-05-03 12:00,,\n"};
    // Blanks around the names of the path are dropped, so they do not end up in the name of the
    // new group.
    auto report = Load(files, " Plant / Kiln ");
    EXPECT_EQ(report.createdGroups, QStringList({"Plant/Kiln"}));
    // A tag with samples gets two attributes, one under its own name and one with " Trend" added.
    // A tag with events gets one. Kept has an attribute in Plant, which does not matter to Kiln.
    EXPECT_EQ(report.createdAttributes, QStringList({"TT-900", "TT-900 Trend", "Kept", "Kept Trend", "TAH-900"}));
    EXPECT_EQ(Lines(report),
              QStringList({"file1.csv: 2 rows read, 2 samples added, none replaced.",
                           "file2.csv: 1 row read, 1 event added, none replaced.", "Tags created: TT-900, TAH-900.",
                           "Groups made: Plant/Kiln.",
                           "Attributes added to Plant/Kiln: TT-900, TT-900 Trend, Kept, Kept Trend, TAH-900."}));

    // Looks the new group up below Plant, checks how it was made, and returns its id for the query
    // that follows.
    const auto kiln = [&] {
        auto row = m_database->Select("SELECT id, is_group, icon_id FROM items WHERE parent_id = 50 AND name = 'Kiln'");
        EXPECT_TRUE(row.Next());
        EXPECT_TRUE(row.Flag(1));
        EXPECT_EQ(row.Int(2), static_cast<int>(archive::Icon::Area));
        return row.Int(0);
    }();
    // The join leaves out an attribute without a permission for account 1 or without a tag. Five
    // rows therefore also show that both were made for each of the five.
    std::vector<std::tuple<QString, int, QString, int>> attributes;
    for (auto row = m_database->Select("SELECT a.name, format, t.name, p.rights FROM attributes a JOIN tags t ON t.id "
                                       "= tag_id JOIN attribute_permissions p ON attribute_id = a.id AND account_id "
                                       "= 1 WHERE item_id = ? ORDER BY a.id",
                                       kiln);
         row.Next();)
        attributes.emplace_back(row.Text(0), row.Int(1), row.Text(2), row.Int(3));
    EXPECT_THAT(attributes,
                ElementsAre(std::tuple("TT-900", 1, "TT-900", 3), std::tuple("TT-900 Trend", 4, "TT-900", 3),
                            std::tuple("Kept", 1, "Kept", 3), std::tuple("Kept Trend", 4, "Kept", 3),
                            std::tuple("TAH-900", 5, "TAH-900", 3)));
    // One for each attribute that the import made. The one put into Plant by the script has none.
    EXPECT_EQ(Count("SELECT count(*) FROM attribute_properties WHERE name = 'Tag'"), 5);
    // Both trends and the alarm have three parameters each, and the two attributes that show just
    // the current value have none.
    EXPECT_EQ(Count("SELECT count(*) FROM parameters"), 3 * 3) << "a trend and an alarm get their time window";
    // The group made last has the highest id, and that is Kiln.
    EXPECT_EQ(Count("SELECT rights FROM item_permissions WHERE account_id = 1 AND item_id = (SELECT max(id) FROM "
                    "items)"),
              1);
    EXPECT_EQ(Count("SELECT count(*) FROM item_permissions WHERE item_id = 50"), 0) << "Plant was not made";

    // Groups are found without regard to case, so nothing is made a second time. The message
    // repeats the path as the caller wrote it.
    report = Load(files, "plant/KILN");
    EXPECT_THAT(report.createdGroups, IsEmpty());
    EXPECT_THAT(report.createdAttributes, IsEmpty());
    EXPECT_EQ(archive::DescribeImport(report).last(), "plant/KILN had an attribute for every tag already.");
    // The five of the import and the one in Plant.
    EXPECT_EQ(Count("SELECT count(*) FROM attributes"), 6);
    // Favorites, Plant and Kiln.
    EXPECT_EQ(Count("SELECT count(*) FROM items"), 3);

    // Attributes belong to one item. TT-900 has its two in Kiln and still gets two more in the
    // group below, while its tag is used again.
    report = Load({"time,TT-900,TT-901\n2024-05-03 12:00,1,2\n"}, "Plant/Kiln/Fan");
    EXPECT_EQ(report.createdGroups, QStringList({"Plant/Kiln/Fan"}));
    EXPECT_EQ(report.createdAttributes, QStringList({"TT-900", "TT-900 Trend", "TT-901", "TT-901 Trend"}));

    // An attribute without a tag takes the name that the tag New would need in Kiln. The import
    // must refuse this and not hang its samples on an attribute that belongs to something else.
    m_database->RunScript("INSERT INTO attributes (item_id, name, format) SELECT id, 'New', 1 FROM items WHERE name = "
                          "'Kiln'");
    EXPECT_EQ(Failure<Error>({"time,New\n2024-05-03 12:00,1\n"}, "Plant/Kiln"),
              "'Plant/Kiln' has an attribute 'New' of another tag already.");
    EXPECT_EQ(Failure<Error>({"time,New\n2024-05-03 12:00,1\n"}, "Plant//Kiln"),
              "--item needs names joined by '/', not 'Plant//Kiln'.");

    // The names hold characters that turn the direction of writing, and the report shows them as
    // escapes. The literal is split because an escape with \x takes in as many hex digits as
    // follow, and the letter A is one.
    report = Load({"tag,time,value\nFlow\xE2\x80\xAE"
                   "A,2024-05-03 12:00,1\n"},
                  "Plant/Kiln\u2066");
    // The first line, which counts rows and samples, is left out.
    EXPECT_EQ(Lines(report).mid(1),
              QStringList({"Tags created: Flow\\u{202E}A.", "Groups made: Plant/Kiln\\u{2066}.",
                           "Attributes added to Plant/Kiln\\u{2066}: Flow\\u{202E}A, Flow\\u{202E}A "
                           "Trend."}))
        << "what the terminal shows is what the names hold";
}

TEST_F(Import, AReadOnlyGroupGetsNoAttributesButGroupsOfTheImportDo)
{
    m_database->RunScript(
        "INSERT INTO items (id, name) VALUES (50, 'Plant'); INSERT INTO items (id, parent_id, name) "
        "VALUES (51, 50, 'Boiler House'); INSERT INTO tags (id, name) VALUES (9, 'Kept'); INSERT INTO "
        "attributes (item_id, name, format, tag_id) VALUES (51, 'Kept', 1, 9)");
    // Kept has its attribute in that group, so it needs none and the message names TT-900 alone.
    EXPECT_EQ(
        Failure<Error>({"tag,time,value\nKept,2024-05-03 12:00,1\nTT-900,2024-05-03 12:00,1\n"}, "Plant/Boiler House"),
        "The item 'Plant/Boiler House' is read-only, so TT-900 gets no attributes there. Nothing was imported.");
    // The sample of Kept would have been allowed on its own, but it is dropped together with the
    // row that was not.
    EXPECT_EQ(Count("SELECT count(*) FROM samples"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM tags"), 1);

    // Samples of a tag that has its attributes there already change nothing in the tree.
    auto report = Load({"tag,time,value\nKept,2024-05-03 12:00,1\n"}, "Plant/Boiler House");
    EXPECT_EQ(Lines(report).last(), "Plant/Boiler House had an attribute for every tag already.");

    // The first import makes the group and the second finds it there. The second must be able to
    // add attributes, so a group that an import makes may not end up read-only.
    Load({"tag,time,value\nTT-900,2024-05-03 12:00,1\n"}, "Plant/Kiln");
    report = Load({"tag,time,value\nTT-901,2024-05-03 12:00,1\n"}, "Plant/Kiln");
    EXPECT_EQ(report.createdAttributes, QStringList({"TT-901", "TT-901 Trend"}));
}

TEST_F(Import, ASecondImportWaitsItsTurnAndSaysSo)
{
    // Written before the other thread starts, so that thread does nothing but the import.
    const auto path = Write("second.csv", "tag,time,value\nT,2024-05-03 12:00,1\n");
    const auto first = archive::OpenArchive(m_path);
    // Holds the store for writing through a connection of its own, as another import would. It is
    // an optional so that the test can end it at a chosen moment.
    std::optional<archive::Transaction> importing(std::in_place, *first, archive::Transaction::Mode::Write);
    std::promise<void> told;
    // The callback is how the import says that it has to wait. It may come just once, since
    // setting a promise a second time throws, and that would surface at the get below.
    auto second =
        std::async(std::launch::async, [&] { return ImportCsv(*m_database, {path}, {}, [&] { told.set_value(); }); });
    ASSERT_EQ(told.get_future().wait_for(30s), std::future_status::ready);
    // The task was started in a thread of its own, so this status means that it is still running.
    EXPECT_EQ(second.wait_for(0s), std::future_status::timeout) << "it waits on after it said so";
    // Ends the transaction, which frees the store, and the waiting import goes ahead without being
    // called again.
    importing.reset();
    ASSERT_EQ(second.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(second.get().files.at(0).added, 1);
}

using ImportWhileServed = ArchiveTest;

// An import holds the store for writing until it commits, as this transaction does.
TEST_F(ImportWhileServed, ASaveWaitsForItAsLongAsACallMayWaitAndIsThenToldTheArchiveIsBusy)
{
    using namespace protocol;
    // A service on the same store as the fixture's archive, called directly without HTTP. Its
    // calls wait one second for the store, which keeps the test short.
    archive::Service service(m_archive.DatabasePath(), secrets::HashCost::Minimal, {.wait = 1s});
    const Credentials engineer{TestArchive::Project, "engineer", TestArchive::Password};
    // Builds the request that a client would send. The path comes from the call's own type, from
    // which the reference and const must be stripped before Path can be named.
    const auto post = [&](const auto& call) {
        return service.Handle({.method = "POST",
                               .target = QByteArray(CallPrefix) + std::decay_t<decltype(call)>::Path,
                               .body = Encode(engineer, call)});
    };
    const auto rename = [&](const char* name) { return post(SaveItem{.itemId = sample::ShiftOverview, .name = name}); };
    const auto import = archive::OpenArchive(m_archive.DatabasePath());
    std::optional<archive::Transaction> importing(std::in_place, *import, archive::Transaction::Mode::Write);

    QElapsedTimer timer;
    timer.start();
    const auto refused = rename("Refused");
    EXPECT_EQ(refused.status, http::Status::ServiceUnavailable);
    EXPECT_EQ(Decode<Refusal>(refused.body).description,
              "The archive is busy with other calls. Try again in a moment.");
    // A little under the one second of waiting, to allow for the coarseness of clocks. The upper
    // bound shows that the service gave up by its own limit and did not wait for the transaction,
    // which is still open.
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(post(ReadData{false, {{sample::SteamPressureTrend}}}).status, http::Status::Ok) << "reads go on";

    // An import that ends within the wait holds the save up no longer.
    auto saving = std::async(std::launch::async, [&] { return rename("Saved"); });
    // Gives the save time to start and run into the transaction, yet stays well below its limit of
    // one second.
    std::this_thread::sleep_for(200ms);
    importing.reset();
    EXPECT_EQ(saving.get().status, http::Status::Ok);
    // Looked up through a new connection to the fixture's archive, which shares the store with the
    // service. The name proves that the second save was kept and the refused one was not.
    EXPECT_EQ(ItemAt(*m_archive.Connect(), "Favorites/Saved")->Name(), "Saved");
}

TEST_F(ImportWhileServed, EveryoneReadsWhatWasImported)
{
    QTemporaryDir folder;
    const auto write = [&](const char* name, const QByteArray& content) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    // The first time has no offset and is UTC, the second is 10:01 in UTC. Read back in local
    // time, two hours ahead, they are 12:00:00.250 and 12:01:00.
    const auto samples = write("samples.csv", "tag,time,value\nTT-900,2024-05-03 10:00:00.250,1421.5\n"
                                              "TT-900,2024-05-03 12:01:00+02:00,1438\n");
    const auto events = write("events.csv", "tag,active,ended,acknowledged\n"
                                            "TAH-900,2024-05-03 09:10:00.5,2024-05-03 09:25:00,\n");
    // Runs the program itself on the store of an archive that is being served, which need not stop
    // for it. Errors are merged into the output so that a failed run shows its reason below.
    const auto import =
        RunProgram(BuildPath("bin/vellum-archive"),
                   {"import", "--db", m_archive.DatabasePath(), "--item", "Plant/Kiln", samples, events}, {},
                   {.mergeErrors = true});
    ASSERT_EQ(import.exitCode, 0) << import.output.toStdString();
    EXPECT_THAT(import.output.toStdString(), HasSubstr("Attributes added to Plant/Kiln: TT-900, TT-900 Trend, "
                                                       "TAH-900.\n"));

    // Everyone may see and read them, and a new connection finds them.
    const auto operatorConnection = m_archive.Connect("operator");
    const auto read = [&](const char* name) {
        return ReadFrom(*operatorConnection, QString("Plant/Kiln/") + name, "2024-05-03");
    };
    const auto trend = read("TT-900 Trend");
    ASSERT_EQ(trend->RecordCount(), 2);
    EXPECT_EQ(trend->Value(0, 0), Variant(At("2024-05-03 12:00:00.250")));
    EXPECT_EQ(trend->Value(0, 1), Variant(1421.5));
    EXPECT_EQ(trend->Value(1, 0), Variant(At("2024-05-03 12:01:00")));
    const auto alarms = read("TAH-900");
    ASSERT_EQ(alarms->RecordCount(), 1);
    // The event became active at 09:10:00.5 in UTC. Column 0 is the tag, and the acknowledgement
    // in column 3 is null because its cell was empty.
    EXPECT_EQ(alarms->Value(0, 1), Variant(At("2024-05-03 11:10:00.500")));
    EXPECT_TRUE(alarms->Value(0, 3).IsNull());
    const auto snapshot = ReadMerged(*operatorConnection, {AttributeAt(*operatorConnection, "Plant/Kiln/TT-900")});
    // Without a trend the attribute shows the latest sample, which is the 1438 of the second row.
    // Column 0 holds the time.
    EXPECT_EQ(snapshot->Value(0, 1), Variant(1438.0));
}

} // namespace vellum::test
