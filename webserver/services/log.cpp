#include "webserver/services/log.h"

#include "platform/core/date_pattern.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/core/user_locale.h"
#include "platform/pages/files.h"
#include "webserver/services/trace.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vellum::webserver {
namespace {

// Makes writers take turns. It is held on the folder, since the file itself is renamed by a rollover.
class FolderLock
{
public:
    explicit FolderLock(const QString& file)
        : m_folder(::open(QFile::encodeName(QFileInfo(file).path()).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_folder >= 0)
            ::flock(m_folder, LOCK_EX);
    }
    ~FolderLock()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    Q_DISABLE_COPY_MOVE(FolderLock)

private:
    int m_folder;
};

// Fields hold what visitors typed, which must not be able to start a line of its own.
QString OnOneLine(QString text)
{
    static const QRegularExpression lineBreak(R"([\x{0}-\x{8}\x{A}-\x{1F}\x{7F}-\x{9F}\x{2028}\x{2029}])");
    return text.replace(lineBreak, " ");
}

struct LogSizes
{
    std::mutex mutex;
    QHash<QString, int> kilobytes; // by application folder
};

LogSizes& Sizes()
{
    static LogSizes sizes;
    return sizes;
}

QString DateText(Time time)
{
    const bool isMidnight = ToLocal(time).time.msecsSinceStartOfDay() < 1000;
    return isMidnight ? FormatDateTime(time, ShortDatePattern()) : FormatGeneralDate(time);
}

} // namespace

cLog::cLog(const AppFolder& app)
    : m_fileName(app.PathOf("Event.log"))
{
}

QString cLog::FilePath() const
{
    return pages::ResolvePath(m_fileName);
}

int cLog::LogSize() const
{
    return OrNothing([&] { return RoundToLong(static_cast<double>(QFileInfo(FilePath()).size()) / 1024); });
}

bool cLog::Add(qint32 eventType, const QString& operation, const QString& message, const QString& comment,
               Time dateTime)
{
    const QStringList fields = {QString::number(eventType), OnOneLine(operation), OnOneLine(message),
                                OnOneLine(comment), DateText(dateTime)};
    if (!Append(fields.join(m_delimiter)))
        return false;
    emit NewEventRecorded(eventType, operation, message, comment, dateTime);
    return true;
}

bool cLog::Append(const QString& line)
{
    const FolderLock lock(FilePath());
    if (LogSize() >= m_rolloverSize)
        ShiftFiles();
    QFile file(FilePath());
    return file.open(QIODevice::Append) && file.write(line.toUtf8() + "\r\n") >= 0 && file.flush();
}

bool cLog::ClearLog()
{
    return !QFile::exists(FilePath()) || QFile::remove(FilePath());
}

QStringList cLog::LoadLog() const
{
    auto lines = OrNothing([&] { return pages::ReadTextFile(m_fileName); }).replace("\r\n", "\n").split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void cLog::Rollover()
{
    const FolderLock lock(FilePath());
    ShiftFiles();
}

// When this cannot be done the log simply grows on, and no file is written over.
void cLog::ShiftFiles()
{
    if (m_historyFiles == 0) {
        ClearLog();
        return;
    }

    QStringList files = {FilePath()};
    for (int number = 0; number <= std::max(m_historyFiles, 0); ++number)
        files << files.first() + QString(".%1").arg(number, 3, 10, QChar(u'0'));
    // A rollover that is bound to fail would cost one history file with every line.
    if (std::ranges::any_of(files, FolderExists))
        return;

    QFile::remove(files.last());
    for (auto older = files.size() - 1; older > 0; --older) {
        if (QFile::exists(files[older - 1]) && !QFile::rename(files[older - 1], files[older]))
            return;
    }
}

void WriteServerLog(const AppFolder& app, const QString& operation, const QString& message, const QString& comment,
                    qint32 eventType)
{
    cLog log(app);
    log.SetFileName(app.PathOf("VellumWebServer.log"));
    log.SetRolloverSize(ServerLogSize(app));
    // A line that cannot be written must not be lost without a word: it may be all there is of a failed login.
    if (!log.Add(eventType, operation, message, comment, Now())) {
        WriteEventLog(QString("The server's log cannot be written, and so misses: %1, %2, %3, %4")
                          .arg(QString::number(eventType), operation, message, comment),
                      EventType::Error);
    }
}

void SetServerLogSize(const AppFolder& app, int kilobytes)
{
    auto& sizes = Sizes();
    const std::lock_guard lock(sizes.mutex);
    sizes.kilobytes.insert(app.Path(), kilobytes);
}

int ServerLogSize(const AppFolder& app)
{
    auto& sizes = Sizes();
    const std::lock_guard lock(sizes.mutex);
    return sizes.kilobytes.value(app.Path(), DefaultLogFileSize);
}

} // namespace vellum::webserver
