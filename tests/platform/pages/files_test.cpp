#include "platform/pages/files.h"

#include "platform/core/error.h"
#include "tests/support/common/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

using namespace vellum;
using namespace vellum::pages;

namespace {

void Write(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
}

// Sets the file's change of contents back an hour, as if it had been edited long ago.
void Age(const QString& path, const timespec& when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.toUtf8().constData(), times, 0), 0);
}

} // namespace

// Texts are kept between pages; whatever happens to a file, or to a folder or link on the way to it, shows at the next
// read, even what leaves its size and times as they were.
TEST(Files, AKeptTextGivesWayToAnyChangeOfItsFile)
{
    const QTemporaryDir folder;
    const auto path = [&](const char* name) { return QDir(folder.path()).filePath(name); };
    timespec hourAgo{};
    clock_gettime(CLOCK_REALTIME, &hourAgo);
    hourAgo.tv_sec -= 3600;

    const char* names[] = {"edited", "edited-and-aged", "replaced", "removed", "Cased", "Spelled"};
    for (const char* name : names) {
        Write(path(name), "first");
        Age(path(name), hourAgo);
    }
    // Two files that the system's coarse clock of file times gave the same times, whose inodes alone tell them apart;
    // the path leads to one and then to the other. Made afresh until the times match, since a tick may fall between.
    ASSERT_TRUE(QDir(folder.path()).mkpath("one") && QDir(folder.path()).mkpath("other"));
    const auto sameTimes = [&] {
        struct stat one = {}, other = {};
        return ::stat(path("one/t").toUtf8().constData(), &one) == 0
            && ::stat(path("other/t").toUtf8().constData(), &other) == 0 && one.st_ctim.tv_sec == other.st_ctim.tv_sec
            && one.st_ctim.tv_nsec == other.st_ctim.tv_nsec;
    };
    for (int attempt = 0; attempt < 20; ++attempt) {
        QFile::remove(path("one/t"));
        QFile::remove(path("other/t"));
        Write(path("one/t"), "first");
        Write(path("other/t"), "secnd");
        Age(path("one/t"), hourAgo);
        Age(path("other/t"), hourAgo);
        if (sameTimes())
            break;
    }
    ASSERT_TRUE(QFile::link("one", path("current")));

    for (const char* name : names)
        ASSERT_EQ(ReadTextFile(path(name)), "first");
    ASSERT_EQ(ReadTextFile(path("current/t")), "first");
    EXPECT_EQ(ReadTextFile(path("cased")), "first") << "a spelling in another letter case";
    EXPECT_EQ(ReadTextFile(path("spelled")), "first");

    // Each of these is as long as before. A new file beside them changes nothing on their way.
    Write(path("edited"), "secnd");
    Write(path("edited-and-aged"), "secnd");
    Age(path("edited-and-aged"), hourAgo);
    Write(path("unrelated"), "other");
    EXPECT_EQ(ReadTextFile(path("edited")), "secnd");
    EXPECT_EQ(ReadTextFile(path("edited-and-aged")), "secnd") << "the same size and time of contents";

    Write(path("replacement"), "secnd");
    Age(path("replacement"), hourAgo);
    ASSERT_EQ(std::rename(path("replacement").toUtf8().constData(), path("replaced").toUtf8().constData()), 0);
    ASSERT_TRUE(QFile::remove(path("removed")));
    Write(path("Cased"), "secnd");
    Write(path("spelled"), "exact");

    EXPECT_EQ(ReadTextFile(path("replaced")), "secnd") << "another file of the same size and time";
    EXPECT_EQ(ReadTextFile(path("cased")), "secnd");
    EXPECT_EQ(ReadTextFile(path("spelled")), "exact") << "a file of the spelling itself, which wins";
    ASSERT_TRUE(QFile::link("other", path("next")));
    ASSERT_EQ(std::rename(path("next").toUtf8().constData(), path("current").toUtf8().constData()), 0);
    EXPECT_EQ(ReadTextFile(path("current/t")), "secnd") << "another file of the same size and times";
    EXPECT_THROW(ReadTextFile(path("removed")), Error);
}

// The templates of one page are read as they were when it began; the next page has every change.
TEST(Files, APageReadsItsTextsAsTheyWereWhenItBeganAndTheNextPageSeesTheirChanges)
{
    const QTemporaryDir folder;
    const auto path = [&](const char* name) { return QDir(folder.path()).filePath(name); };
    Write(path("page"), "first");
    Write(path("part"), "first");
    ASSERT_EQ(ReadTextFile(path("page")), "first");
    ASSERT_EQ(ReadTextFile(path("part")), "first");
    {
        const OneLookAtChanges page;
        EXPECT_EQ(ReadTextFile(path("page")), "first");
        Write(path("part"), "secnd");
        EXPECT_EQ(ReadTextFile(path("part")), "first") << "a change made while the page is made";
    }
    {
        const OneLookAtChanges page;
        EXPECT_EQ(ReadTextFile(path("page")), "first");
        EXPECT_EQ(ReadTextFile(path("part")), "secnd") << "a change made during the page before";
        Write(path("page"), "third");
    }
    EXPECT_EQ(ReadTextFile(path("page")), "third") << "a change made during the last page";
}
