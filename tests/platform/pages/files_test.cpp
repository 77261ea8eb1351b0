#include "platform/pages/files.h"

#include "platform/core/error.h"
#include "tests/support/common/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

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

// Texts are kept between pages once their files have rested; whatever happens to a file then shows at the next read.
TEST(Files, AKeptTextGivesWayToAnyChangeOfItsFile)
{
    const QTemporaryDir folder;
    const auto path = [&](const char* name) { return QDir(folder.path()).filePath(name); };
    timespec hourAgo{};
    clock_gettime(CLOCK_REALTIME, &hourAgo);
    hourAgo.tv_sec -= 3600;

    const char* names[] = {"edited", "edited-and-aged", "replaced", "removed", "Cased"};
    for (const char* name : names) {
        Write(path(name), "first");
        Age(path(name), hourAgo);
    }
    // Only a file whose times are a few seconds old is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    for (const char* name : names)
        ASSERT_EQ(ReadTextFile(path(name)), "first");
    EXPECT_EQ(ReadTextFile(path("cased")), "first") << "a spelling in another letter case";

    // Each of these is as long as before.
    Write(path("edited"), "secnd");
    Write(path("edited-and-aged"), "secnd");
    Age(path("edited-and-aged"), hourAgo);
    Write(path("replacement"), "secnd");
    Age(path("replacement"), hourAgo);
    ASSERT_EQ(std::rename(path("replacement").toUtf8().constData(), path("replaced").toUtf8().constData()), 0);
    ASSERT_TRUE(QFile::remove(path("removed")));
    Write(path("Cased"), "secnd");

    EXPECT_EQ(ReadTextFile(path("edited")), "secnd");
    EXPECT_EQ(ReadTextFile(path("edited-and-aged")), "secnd") << "the same size and time of contents";
    EXPECT_EQ(ReadTextFile(path("replaced")), "secnd") << "another file of the same size and time";
    EXPECT_EQ(ReadTextFile(path("cased")), "secnd");
    EXPECT_THROW(ReadTextFile(path("removed")), Error);
}
