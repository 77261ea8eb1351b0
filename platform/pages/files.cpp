#include "platform/pages/files.h"

#include "platform/core/error.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>

#include <mutex>
#include <optional>
#include <shared_mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vellum::pages {
namespace {

constexpr qsizetype RememberedSpellings = 128;
constexpr qsizetype LongestSearchedPath = 1024;

bool Exists(const QString& path)
{
    return ::access(path.toUtf8().constData(), F_OK) == 0;
}

QString SpellingIn(const QString& folder, const QString& name)
{
    if (name.isEmpty() || Exists(folder + name))
        return name;
    const auto entries = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::AllEntries, QDir::Name);
    const auto found = std::ranges::find_if(
        entries, [&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
    return found == entries.end() ? name : *found;
}

QString SearchSpelling(const QString& path)
{
    QString resolved;
    bool found = true;
    for (const auto& name : path.split(u'/')) {
        resolved += (found ? SpellingIn(resolved, name) : name) + u'/';
        found = found && Exists(resolved);
    }
    resolved.chop(1);
    return resolved;
}

// Hands `use` the spellings that the path may have, the likeliest first, until it accepts one. Returns the last.
QString TrySpellings(const QString& path, const auto& use)
{
    if (path.contains(QChar::Null))
        return {};
    auto written = QString(path).replace(u'\\', u'/');
    // A visitor can name any path, and must not be able to fill the memory below with long ones.
    if (use(written) || written.size() > LongestSearchedPath)
        return written;

    // Listing folders for every component of every page would cost more than all the rest of a request.
    thread_local QHash<QString, QString> spellings;
    if (auto known = spellings.value(written); !known.isEmpty() && use(known))
        return known;
    if (spellings.size() >= RememberedSpellings)
        spellings.clear();
    auto found = *spellings.insert(written, SearchSpelling(written));
    use(found);
    return found;
}

} // namespace

QString ResolvePath(const QString& path)
{
    return TrySpellings(path, Exists);
}

QString FindFile(const QString& path)
{
    const auto resolved = ResolvePath(path);
    const bool hidden = QStringView(resolved).sliced(resolved.lastIndexOf(u'/') + 1).startsWith(u'.');
    struct stat status = {};
    return !hidden && ::stat(resolved.toUtf8().constData(), &status) == 0 && S_ISREG(status.st_mode) ? resolved
                                                                                                     : QString();
}

namespace {

// Reads the file at the spelling given, and tells what it was when it was read.
QByteArray ReadSpelled(const QString& path, struct stat& status)
{
    // Not QFile: every page reads several small files, and this needs half the system calls.
    int file = -1;
    TrySpellings(path, [&file](const QString& spelling) {
        file = ::open(spelling.toUtf8().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        return file >= 0;
    });
    if (file < 0)
        throw Error(ErrorCode::FileNotFound, QStringLiteral("Cannot open '%1'.").arg(path));
    const auto closer = qScopeGuard([file] { ::close(file); });

    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        throw Error(ErrorCode::FileNotFound, QStringLiteral("'%1' is not a file.").arg(path));

    QByteArray contents(status.st_size, Qt::Uninitialized);
    for (qsizetype done = 0; done < contents.size();) {
        const auto count = ::read(file, contents.data() + done, static_cast<size_t>(contents.size() - done));
        if (count < 0)
            throw Error(ErrorCode::InputOutput, QStringLiteral("Cannot read '%1'.").arg(path));
        if (count == 0)
            contents.truncate(done);
        done += count;
    }
    return contents;
}

QString TextOf(const QByteArray& contents)
{
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    return QString::fromUtf8(QByteArrayView(contents).sliced(contents.startsWith(byteOrderMark) ? 3 : 0));
}

// Every page reads its templates afresh, so that an edited one shows at once. Opening, reading and decoding them
// cost a quarter of serving a page, so the text of a small file is kept, and used again for as long as the file's
// identity, size and times have not changed. A file changed within the last few seconds is not kept: the system's
// clock of file times is coarse, and a second change in the same tick would not show.
class KeptTexts
{
public:
    std::optional<QString> Find(const QString& path, const struct stat& status) const
    {
        const std::shared_lock lock(m_mutex);
        const auto found = m_texts.constFind(path);
        if (found == m_texts.cend() || !IsSame(found->status, status))
            return std::nullopt;
        return found->text;
    }

    void Keep(const QString& path, const struct stat& status, const QString& text)
    {
        if (status.st_size > LargestKept || IsRecent(status))
            return;
        const std::lock_guard lock(m_mutex);
        if (const auto former = m_texts.constFind(path); former != m_texts.cend())
            m_bytes -= former->status.st_size;
        if (m_bytes + status.st_size > MostKept) {
            m_texts.clear();
            m_bytes = 0;
        }
        m_texts.insert(path, {status, text});
        m_bytes += status.st_size;
    }

private:
    static constexpr qint64 LargestKept = 256 << 10;
    static constexpr qint64 MostKept = 8 << 20;
    static constexpr time_t RecentSeconds = 3;

    struct Kept
    {
        struct stat status;
        QString text;
    };

    static bool IsSame(const struct stat& kept, const struct stat& now)
    {
        const auto sameTime = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return kept.st_dev == now.st_dev && kept.st_ino == now.st_ino && kept.st_size == now.st_size
            && sameTime(kept.st_mtim, now.st_mtim) && sameTime(kept.st_ctim, now.st_ctim);
    }

    static bool IsRecent(const struct stat& status)
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return std::max(status.st_mtim.tv_sec, status.st_ctim.tv_sec) > now.tv_sec - RecentSeconds;
    }

    mutable std::shared_mutex m_mutex;
    QHash<QString, Kept> m_texts;
    qint64 m_bytes = 0;
};

KeptTexts& SharedTexts()
{
    static KeptTexts texts;
    return texts;
}

} // namespace

QByteArray ReadFile(const QString& path)
{
    struct stat status = {};
    return ReadSpelled(path, status);
}

QString ReadTextFile(const QString& path)
{
    struct stat status = {};
    bool found = false;
    const auto spelled = TrySpellings(
        path, [&](const QString& spelling) { return found = ::stat(spelling.toUtf8().constData(), &status) == 0; });
    if (!found)
        return TextOf(ReadSpelled(path, status));
    if (auto kept = SharedTexts().Find(spelled, status))
        return *std::move(kept);
    auto text = TextOf(ReadSpelled(spelled, status));
    SharedTexts().Keep(spelled, status, text);
    return text;
}

void ReplaceFile(const QString& path, QByteArrayView contents)
{
    QSaveFile file(ResolvePath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents.data(), contents.size()) < 0 || !file.commit())
        throw Error(ErrorCode::InputOutput, QStringLiteral("Cannot write '%1': %2.").arg(path, file.errorString()));
}

} // namespace vellum::pages
