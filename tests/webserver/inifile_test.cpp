/*
 * Checks how `cInifile` reads and writes an INI file, how the settings' numbers are held to their
 * ranges, and how a window's place is saved and restored. Each test has its own folder and
 * compares the file's text with what the object reports. The object remembers a current section,
 * key and value between calls; several steps work on these, so the order of calls matters.
 */
#include "webserver/services/inifile.h"

#include "platform/core/event_log.h"
#include "webserver/application/settings.h"

#include "tests/support/common/testing.h"
#include "tests/support/site/test_folder.h"

using namespace vellum;
using namespace vellum::webserver;

namespace {

// A form without a screen behind it: it just keeps its place and state. At 15 twips a pixel, its
// screen of 12000 by 9000 twips is 800 by 600 pixels.
struct Window : Form
{
    QRect Bounds() const override { return bounds; }
    void Move(const QRect& to) override { bounds = to; }
    WindowState State() const override { return state; }
    void SetState(WindowState to) override { state = to; }
    QSize ScreenSize() const override { return {12000, 9000}; }
    QSize TwipsPerPixel() const override { return {15, 15}; }

    QRect bounds{100, 200, 3000, 2000};
    WindowState state = WindowState::Normal;
};

class Inifile : public testing::Test
{
protected:
    // Must come before the file object, which takes its path from the folder when it is built.
    test::TestFolder m_folder;
    cInifile m_file{m_folder.app.PathOf("test.ini")};
};

} // namespace

TEST_F(Inifile, ReadsWhatPeopleWrite)
{
    // Nothing has been written yet, so a missing file gives the default and no error.
    EXPECT_EQ(m_file.Read("One", "a", "default"), "default");
    m_folder.Write("TEST.INI", "[ One ]\r\n; c=comment\r\n A = x=y \r\nB=\" q \"\r\nEmpty=\r\n[Two]\r\nLong="
                                   + QByteArray(300, 'x'));
    // Only the first "=" divides key from value, and blanks around both are dropped. Quotes, as in
    // the next line, keep the blanks inside them.
    EXPECT_EQ(m_file.Read("one", "a"), "x=y");
    EXPECT_EQ(m_file.Read("one", "b"), " q ");
    // A key that is there without a value gives the empty text; the default is for a key that is
    // missing, like "Long", which stands in the other section.
    EXPECT_EQ(m_file.Read("one", "Empty", "default"), "");
    EXPECT_EQ(m_file.Read("one", "Long", "default"), "default");
    // The reads above made "one" the current section. The line starting with ";" is not listed,
    // although it contains a "=".
    EXPECT_EQ(m_file.EnumerateCurrentSection().join(','), "A,B,Empty");
    // Of the 300 characters written, 254 come back.
    EXPECT_EQ(m_file.Read("two", "Long").size(), 254);
    // The length is given because the text holds null characters, one after each name: 3 + 1 + 3 +
    // 1 = 8.
    EXPECT_EQ(m_file.Sections(), QString::fromLatin1("One\0Two\0", 8));
    m_file.SetSection("Three");
    EXPECT_TRUE(m_file.EnumerateCurrentSection().isEmpty());
}

TEST_F(Inifile, WritesAndKeepsTheRest)
{
    m_folder.Write("test.ini", "; note\n[One]\nA=1\nB=2\n\n[Two]\nC=3\n");
    // The null character is dropped on writing, so the file gets "xy", and the key keeps the
    // spelling it already had there.
    m_file.Write("one", "a", QString::fromLatin1("x\0y", 3));
    m_file.Write("one", "New", "4");
    m_file.Write("Three", "D", "5");
    // Reading makes One and B current, and that is what tells DeleteKey which key to delete.
    m_file.Read("One", "B");
    m_file.DeleteKey();
    m_file.SetSection("Two");
    // Removes the whole current section, here Two, whatever the argument is.
    m_file.SetINISection("ignored");
    EXPECT_TRUE(m_file.Success());

    // Written as it stands, the line break would start a section of its own. The write is refused,
    // and the comparison at the end shows that A kept its earlier value.
    m_file.Write("One", "A", "1\n[Injected]");
    EXPECT_FALSE(m_file.Success());
    m_file.Write("One]", "A", "could never be read back");
    EXPECT_FALSE(m_file.Success());
    // New went in after the last key of its section and before the blank line, while the note at
    // the top stayed.
    EXPECT_EQ(m_folder.Read("test.ini"), "; note\n[One]\nA=xy\nNew=4\n\n[Three]\nD=5\n");
}

TEST_F(Inifile, ConvertsToWholeNumbers)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The last number is beyond
    // 2147483647 and so gives the default, as a word does.
    const std::pair<const char*, int> cases[] = {{"42", 42}, {"2.5", 2}, {"3.5", 4}, {"FAIL", -7}, {"3000000000", -7}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(cInifile::CLngDefault(text, -7), number) << text;
}

// A value out of range is used as the default, and told once until it changes: sessions read the settings each time.
TEST_F(Inifile, ReadsTheNumbersOfTheSettingsAndTellsOnceOfOneOutOfRange)
{
    QStringList told;
    const EventLogRedirect events([&](const LogEvent& event) {
        told << QString("%1|%2|%3").arg(event.source).arg(int(event.type)).arg(event.text);
    });
    const auto timeOut = [&] { return ReadSettings(m_file).ArchiveTimeOut; };
    // There is no file yet, so both reads give their defaults, and a missing setting is not told
    // as a mistake.
    EXPECT_EQ(timeOut(), std::chrono::seconds(5));
    EXPECT_EQ(ReadConnectionsPerAddress(m_file), 256u);
    EXPECT_EQ(told, QStringList());

    const QString timeOutRange = "a whole number of seconds from 1 to 3600";
    const QString limitRange = "a whole number from 0 to 1000000";
    const QString logRange = "a whole number of kilobytes from 64 to 1048576";
    struct Case
    {
        const char* key;
        const char* text;
        qint64 read;
        const QString& range; // empty when the value is in range
    };
    const QString inRange;
    const Case cases[] = {
        {"ArchiveTimeOut", "1", 1, inRange},
        {"ArchiveTimeOut", " 3600 ", 3600, inRange},
        {"ArchiveTimeOut", "0", 5, timeOutRange},
        {"ArchiveTimeOut", "3601", 5, timeOutRange},
        {"ArchiveTimeOut", "-3", 5, timeOutRange},
        {"ArchiveTimeOut", "2.5", 5, timeOutRange},
        {"ArchiveTimeOut", "", 5, inRange},
        {"ConnectionsPerAddress", "0", 0, inRange},
        {"ConnectionsPerAddress", " 1000000 ", 1000000, inRange},
        {"ConnectionsPerAddress", "-1", 256, limitRange},
        {"ConnectionsPerAddress", "many", 256, limitRange},
        {"ConnectionsPerAddress", "1000001", 256, limitRange},
        {"ConnectionsPerAddress", "", 256, inRange},
        {"LogFileSize", "64", 64, inRange},
        {"LogFileSize", "1048577", 2048, logRange},
        {"LogFileSize", "", 2048, inRange},
    };
    // Gives the value as read now, and the default that the warning must name.
    const auto readAs = [&](const QString& key) -> std::pair<qint64, qint64> {
        if (key == "ArchiveTimeOut")
            return {timeOut().count(), 5};
        if (key == "LogFileSize")
            return {ReadSettings(m_file).LogFileSize, 2048};
        return {ReadConnectionsPerAddress(m_file), 256};
    };
    for (const auto& [key, text, read, range] : cases) {
        m_file.Write("Settings", key, text);
        // Each value is read twice here and once more while the warning is put together, yet only
        // one warning may have been told.
        for (int time = 0; time < 2; ++time) {
            EXPECT_EQ(readAs(key).first, read) << key << '=' << text;
        }
        // The warning quotes the value without its outer blanks and the path with forward slashes.
        const auto warning =
            QString("Vellum.Client.WebServer|1|%1=%2 in %3 is not %4, so the default %5 is used.")
                .arg(key, QString(text).trimmed(), m_folder.app.PathOf("test.ini").replace('\\', '/'), range)
                .arg(readAs(key).second);
        EXPECT_EQ(told, range.isEmpty() ? QStringList() : QStringList(warning)) << key << '=' << text;
        told.clear();
    }

    // Mended and then made again, the mistake is told again.
    for (const char* text : {"0", "5", "0"}) {
        m_file.Write("Settings", "ArchiveTimeOut", text);
        timeOut();
    }
    EXPECT_EQ(told.size(), 2);
}

TEST_F(Inifile, SavesAWindowAccordingToItsState)
{
    // The states run in this order on one file, so the keys add up: minimised writes nothing,
    // maximised only its mark, normal the mark and the place.
    const std::pair<WindowState, const char*> cases[] = {{WindowState::Minimised, ""},
                                                         {WindowState::Maximised, "Maximised"},
                                                         {WindowState::Normal, "Maximised,Left,Top,Width,Height"}};
    // Makes Window the current section for the listing below and Cursor the current key, which
    // saving must leave as it was.
    m_file.Read("Window", "Cursor");
    for (const auto& [state, keys] : cases) {
        Window window;
        window.state = state;
        m_file.SaveFormPosition(window);
        EXPECT_EQ(m_file.EnumerateCurrentSection().join(','), keys);
    }
    EXPECT_EQ(m_file.Key(), "Cursor");
}

TEST_F(Inifile, RestoresAWindowOntoTheScreen)
{
    // The window is kept 60 twips, or 4 pixels, from the edges. With a height of 2000, a top of
    // 8000 becomes 9000 - 2000 - 60 = 6940, and a width of 20000 becomes 12000 - 120 = 11880. A
    // minimum width of 11900 does not fit into that, so the saved place is ignored.
    const std::tuple<const char*, int, QRect> cases[] = {
        {"", 1000, {100, 200, 3000, 2000}},
        {"Left=-50\nTop=8000\nWidth=10", 1000, {60, 6940, 1000, 2000}},
        {"Left=5000\nWidth=20000", 1000, {60, 200, 11880, 2000}},
        {"Left=5000", 11900, {100, 200, 3000, 2000}},
    };
    // The key does not exist, so the default becomes the current value; loading a position must
    // not replace it.
    m_file.Read("Window", "Cursor", "kept");
    for (const auto& [keys, minimumWidth, expected] : cases) {
        m_folder.Write("test.ini", QByteArray("[Window]\n") + keys);
        Window window;
        m_file.LoadFormPosition(window, minimumWidth, 1000);
        EXPECT_TRUE(window.bounds == expected && window.state == WindowState::Normal) << keys;
    }
    EXPECT_EQ(m_file.Value(), "kept");

    m_file.Write("Window", "Maximised", "1");
    Window window;
    // Without minimum sizes the call reports no success and does not maximise the window; given 1
    // and 1, it does so from the same file.
    m_file.LoadFormPosition(window);
    EXPECT_FALSE(m_file.Success() || window.state == WindowState::Maximised);
    m_file.LoadFormPosition(window, 1, 1);
    EXPECT_EQ(window.state, WindowState::Maximised);
}
