/*
 * Checks the log: the form of its lines, when a file is rolled over into numbered older ones, and
 * that neither a failed rollover nor several writers at once lose a line. The newest of the older
 * files ends in .000. The last tests cover the shortening and escaping of text that comes from
 * outside before it goes into a line.
 */
#include "webserver/services/log.h"

#include "tests/support/common/testing.h"
#include "tests/support/site/test_folder.h"

#include <QDir>
#include <QFileInfo>

#include <thread>

using namespace vellum;
using namespace vellum::webserver;

namespace {

class Log : public testing::Test
{
protected:
    bool Add(const QString& message) { return m_log.Add(2, "op", message, "", test::At("2024-05-03 14:30:00")); }
    // Fields count from 0, so this is the third one. It suits files that hold a single line, as in
    // the history test.
    QString MessageIn(const QString& file) const { return m_folder.Read(file).section(", ", 2, 2); }

    // Must come before the log, which is built from it.
    test::TestFolder m_folder;
    cLog m_log{m_folder.app};
};

} // namespace

TEST_F(Log, WritesOneLineForEachEventAndAnnouncesIt)
{
    int announced = 0;
    QObject::connect(&m_log, &cLog::NewEventRecorded, [&] { ++announced; });
    EXPECT_TRUE(Add("a, b\nc"));
    m_log.SetDelimiter(";");
    m_log.Add(4, "é", "m", "c", test::At("2024-05-04 00:00:00"));
    // A delimiter inside a field is dropped and a line break becomes a blank, so "a, b\nc" turns
    // into "a b c". A time of exactly midnight is written as the date alone.
    EXPECT_EQ(m_folder.Read("Event.log"), "2, op, a, b c, , 5/3/2024 2:30:00 PM\r\n4;é;m;c;5/4/2024\r\n");
    EXPECT_EQ(m_log.LoadLog().last(), "4;é;m;c;5/4/2024");
    EXPECT_EQ(m_log.Count(), 2);
    EXPECT_TRUE(m_log.ClearLog());
    EXPECT_EQ(m_log.Count(), 0);

    // The folder of this file does not exist, so the line cannot be written; the count below shows
    // that it was not announced either.
    m_log.SetFileName(m_folder.app.PathOf(R"(Missing\a.log)"));
    EXPECT_FALSE(Add("lost"));
    EXPECT_EQ(announced, 2);
}

TEST_F(Log, NoKindOfLineBreakInAFieldStartsALineOfItsOwn)
{
    const char16_t* breaks[] = {u"\r", u"\v", u"\f", u"\x85", u"\u2028", u"\u2029"};
    for (const char16_t* lineBreak : breaks)
        Add("a" + QString::fromUtf16(lineBreak) + "b");
    EXPECT_EQ(m_folder.Read("Event.log"), QString("2, op, a b, , 5/3/2024 2:30:00 PM\r\n").repeated(std::size(breaks)));
}

TEST_F(Log, RollsOverAtTheRoundedSize)
{
    // 523,776 bytes are 511.5 kilobytes, which round to 512 and reach the limit; one byte less
    // rounds to 511.
    for (const auto& [size, rolls] : {std::pair(523'775, false), std::pair(523'776, true)}) {
        m_folder.Write("Event.log", QByteArray(size, 'x'));
        Add("next");
        EXPECT_EQ(m_folder.Has("Event.log.000"), rolls) << size;
    }
}

// The server's own log holds a day of an ordinary site's logins before it rolls over, unless its folder's settings say
// otherwise.
TEST_F(Log, TheServerLogRollsOverAtItsSetting)
{
    const auto write = [&](int lines) {
        for (int line = 0; line < lines; ++line)
            WriteServerLog(m_folder.app, "Login", QString(1000, u'x'), "", 2);
    };
    const auto rolled = [&] { return QFile::exists(m_folder.PathOf("VellumWebServer.log.000")); };
    // These are some 1.5 million characters, which the default size still holds. They are far more
    // than 64 kilobytes, so after the change a single line is enough to roll the file over.
    write(1500);
    EXPECT_FALSE(rolled()) << "rolled over at " << QFileInfo(m_folder.PathOf("VellumWebServer.log.000")).size();
    SetServerLogSize(m_folder.app, 64);
    write(1);
    EXPECT_TRUE(rolled());
    SetServerLogSize(m_folder.app, DefaultLogFileSize);
}

TEST_F(Log, KeepsAsMuchHistoryAsAsked)
{
    // With a size of 0 each new line first rolls the one before it away. After six lines the log
    // holds 6 and the files .000 to .003 hold 5, 4, 3 and 2, while 1 has dropped out.
    m_log.SetRolloverSize(0);
    for (int line = 1; line <= 6; ++line)
        Add(QString::number(line));
    EXPECT_EQ(MessageIn("Event.log") + MessageIn("Event.log.000") + MessageIn("Event.log.003"), "652");
    EXPECT_FALSE(m_folder.Has("Event.log.004"));

    m_log.SetHistoryFiles(0);
    Add("7");
    // With no history the file holding 6 is discarded, not moved, and the older .000 with 5 stays
    // as it was.
    EXPECT_EQ(MessageIn("Event.log") + MessageIn("Event.log.000"), "75");
}

TEST_F(Log, AFailedRolloverLosesNoLine)
{
    m_log.SetRolloverSize(0);
    // A folder with the name of the first history file keeps the log from being moved there. Both
    // lines must then stay in Event.log, and the oldest file must not have been dropped for a move
    // that failed.
    m_folder.Write(R"(Event.log.000\in the way)", "x");
    m_folder.Write("Event.log.003", "old");
    EXPECT_TRUE(Add("1") && Add("2"));
    EXPECT_EQ(m_log.Count(), 2);
    EXPECT_EQ(m_folder.Read("Event.log.003"), "old");
}

TEST_F(Log, ConcurrentWritersLoseNoLine)
{
    const auto write = [this] {
        // Each thread has a log object of its own, so they meet only at the files. The 800 lines
        // come to about 40 kilobytes, some 20 files of 2 kilobytes, so none is pushed out of the
        // 40 that are kept.
        cLog log(m_folder.app);
        log.SetRolloverSize(2);
        log.SetHistoryFiles(40);
        for (int line = 0; line < 100; ++line)
            log.Add(2, "op", "message", "comment", Now());
    };
    std::vector<std::jthread> writers(8);
    std::ranges::generate(writers, [&] { return std::jthread(write); });
    // Destroying a jthread joins it, so every writer has finished before the lines are counted.
    writers.clear();

    qsizetype lines = 0;
    for (const auto& file : QDir(m_folder.app.Path()).entryList({"Event.log*"}))
        lines += m_folder.Read(file).count('\n');
    EXPECT_EQ(lines, 800);
}

TEST(OutsideField, KeepsAHundredCharactersAndSaysHowManyThereWere)
{
    EXPECT_EQ(OutsideField(QString(100, u'a')), QString(100, u'a'));
    EXPECT_EQ(OutsideField(QString(30'000, u'a')), QString(100, u'a') + "…[30000 characters]");
    // These are 101 characters but 103 UTF-16 units, as each of the last two takes a pair. The cut
    // after 100 characters must keep the first pair whole.
    const auto pairs = QString(99, u'a') + QString::fromUcs4(U"\U0001F600\U0001F600");
    EXPECT_EQ(OutsideField(pairs), QString(99, u'a') + QString::fromUcs4(U"\U0001F600") + "…[101 characters]")
        << "characters are counted, not halves of pairs";
}

TEST(OutsideField, ShowsEscapedWhatCouldPassForSomethingElse)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"a\r\nb", "a\\u{D}\\u{A}b"},
        {u"x, 2, Login", "x\\u{2C} 2\\u{2C} Login"},
        {u"\x1B[31mred", "\\u{1B}[31mred"},
        {u"admin\u202Egnp.exe", "admin\\u{202E}gnp.exe"},
        {u"zero\u200Bwidth\u2066", "zero\\u{200B}width\\u{2066}"},
        {u"line\u2028next", "line\\u{2028}next"},
        {u"paragraph\u2029next", "paragraph\\u{2029}next"},
        {u"back\\slash", "back\\\\slash"},
        {u"Grüße 工場", "Grüße 工場"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(OutsideField(QString::fromUtf16(text)), QString::fromUtf8(shown)) << shown;
    // The limit counts characters before they are escaped, so the result here is five times as
    // long, plus the note.
    EXPECT_EQ(OutsideField(QString(150, u'\n')), QString("\\u{A}").repeated(100) + "…[150 characters]");
}
