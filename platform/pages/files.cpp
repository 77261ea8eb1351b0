#include "platform/pages/files.h"

#include "platform/core/error.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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
// cost a quarter of serving a page, so the text of a small file is kept, and the system tells when the file, or any
// folder on the way to it, changes: asking it costs a page one call, where looking at each file's times cost one for
// each file, with its whole path to walk. The watches are set before the file is read, so that a change made while it
// is read shows too. A change of a file forgets its text; one of a folder on the way, such as a rename or a new link,
// forgets every text and every watch, as does a store that is full.
class KeptTexts
{
public:
    enum class Look { None, Due, Taken };
    static thread_local Look t_looks;

    // Given by Watch, for Keep to tell whether anything changed in between.
    using Since = std::pair<quint64, quint64>;

    ~KeptTexts() { Forget(); }

    std::optional<QString> Find(const QString& path)
    {
        if (LookedAlready()) {
            if (auto kept = FromOwnCopies(path))
                return kept;
        }
        {
            const std::shared_lock lock(m_mutex);
            if (m_news < 0)
                return std::nullopt;
            if (LookedAlready() || !HasNews()) {
                Looked();
                return Copied(path);
            }
        }
        const std::lock_guard lock(m_mutex);
        ReadNews();
        Looked();
        return Copied(path);
    }

    // Before the file is read; nothing when it cannot be watched, or is too large to keep.
    std::optional<Since> Watch(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        // The system allows each user only so many watches, and other programs need theirs.
        if (m_watched.size() >= MostWatched)
            Forget();
        if (m_news < 0 && (m_news = inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) < 0)
            return std::nullopt;
        const auto spelled = ResolvePath(path);
        const QFileInfo file(spelled);
        const QString canonical = file.canonicalFilePath();
        if (canonical.isEmpty() || !file.isFile() || file.size() > LargestKept)
            return std::nullopt;
        const int watch = inotify_add_watch(m_news, QFile::encodeName(spelled).constData(), FileChanges);
        if (watch < 0)
            return std::nullopt;
        m_watched[watch].paths.insert(path);
        // Every folder on the way, as named, as spelled and as the links lead.
        for (const QString& way : {QString(path).replace(u'\\', u'/'), spelled, canonical}) {
            if (!WatchWay(way))
                return std::nullopt;
        }
        return Since{m_forgotten, m_changes};
    }

    void Keep(const QString& path, Since since, const QString& text, qint64 size)
    {
        if (size > LargestKept)
            return;
        const std::lock_guard lock(m_mutex);
        // A change since the watch began may be this file's.
        if (m_news >= 0 && HasNews())
            ReadNews();
        if (m_news < 0 || since != Since{m_forgotten, m_changes})
            return;
        if (m_bytes + size > MostKept)
            return Forget();
        m_texts.insert(path, {text, size});
        m_bytes += size;
    }

private:
    static constexpr qint64 LargestKept = 256 << 10;
    static constexpr qint64 MostKept = 8 << 20;
    static constexpr qsizetype MostWatched = 4096;
    static constexpr uint32_t FileChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
    static constexpr uint32_t EntryChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    static constexpr uint32_t FolderChanges = EntryChanges | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

    struct Kept
    {
        QString text;
        qint64 size = 0;
    };
    struct Watched
    {
        QSet<QString> paths; // of a file: the paths read through it
        QSet<QString> names; // of a folder: its entries on the way to a kept file, case folded
    };

    // Each thread keeps copies of its own of the texts that it read, so that threads that read the same text do not
    // all write its count of users. They hold while nothing kept has been forgotten since they were made.
    struct OwnCopies
    {
        const KeptTexts* of = nullptr;
        quint64 era = 0;
        QHash<QString, QString> texts;
        qint64 bytes = 0;
    };
    static constexpr qint64 MostCopied = 256 << 10;
    static thread_local OwnCopies t_copies;

    std::optional<QString> FromOwnCopies(const QString& path) const
    {
        if (t_copies.of != this || t_copies.era != m_era.load(std::memory_order_acquire))
            return std::nullopt;
        const auto found = t_copies.texts.constFind(path);
        return found == t_copies.texts.cend() ? std::nullopt : std::optional(*found);
    }

    // With a lock: the kept text, copied for this thread.
    std::optional<QString> Copied(const QString& path) const
    {
        const auto found = m_texts.constFind(path);
        if (found == m_texts.cend())
            return std::nullopt;
        const quint64 era = m_era.load(std::memory_order_relaxed);
        auto& copies = t_copies;
        if (copies.of == this && copies.era == era) {
            if (const auto copied = copies.texts.constFind(path); copied != copies.texts.cend())
                return *copied;
        }
        if (copies.of != this || copies.era != era || copies.bytes + found->size > MostCopied)
            copies = {this, era, {}, 0};
        const QString copy(found->text.constData(), found->text.size());
        copies.texts.insert(path, copy);
        copies.bytes += found->size;
        return copy;
    }

    // Whether this thread has looked at what changed since it began a OneLookAtChanges, and so need not look again.
    static bool LookedAlready() { return t_looks == Look::Taken; }
    static void Looked()
    {
        if (t_looks == Look::Due)
            t_looks = Look::Taken;
    }

    // With a lock: whether the system has told of anything since it was last read.
    bool HasNews() const
    {
        int waiting = 0;
        return ::ioctl(m_news, FIONREAD, &waiting) != 0 || waiting > 0;
    }

    // With the lock. A folder on the way changes often for other files, such as a log beside the templates, which is
    // no reason to read them again; a spelling in another letter case is, since a search could find it. What happens
    // to an entry's own times and rights its own watch tells.
    void ReadNews()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const auto count = m_news < 0 ? 0 : ::read(m_news, buffer, sizeof buffer);
            if (count < 0 && errno != EAGAIN)
                return Forget();
            if (count <= 0)
                return;
            for (qsizetype at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += qsizetype(sizeof(inotify_event)) + event->len;
                const auto watched = m_watched.find(event->wd);
                if (watched == m_watched.end())
                    return Forget(); // lost news, or a watch that is gone
                if (!watched->paths.isEmpty()) {
                    for (const QString& path : std::as_const(watched->paths))
                        m_bytes -= m_texts.take(path).size;
                    m_era.fetch_add(1, std::memory_order_release);
                    ++m_changes;
                    if ((event->mask & IN_IGNORED) != 0)
                        m_watched.erase(watched);
                } else if (event->len == 0) {
                    return Forget();
                } else if ((event->mask & EntryChanges) != 0
                           && watched->names.contains(QString::fromUtf8(event->name).toCaseFolded())) {
                    return Forget();
                }
            }
        }
    }

    // With the lock.
    void Forget()
    {
        if (m_news >= 0)
            ::close(m_news);
        m_news = -1;
        m_watched.clear();
        m_texts.clear();
        m_era.fetch_add(1, std::memory_order_release);
        m_bytes = 0;
        ++m_forgotten;
    }

    // Each folder of the path, from the first to the one that holds the file, for the entry that the path names there.
    bool WatchWay(const QString& path)
    {
        QString folder = path.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".");
        for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
            if (name == u'.')
                continue;
            const int watch = inotify_add_watch(m_news, QFile::encodeName(folder).constData(), FolderChanges);
            if (watch < 0)
                return false;
            m_watched[watch].names.insert(name.toCaseFolded());
            folder += (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + name;
        }
        return true;
    }

    std::shared_mutex m_mutex;
    int m_news = -1; // where the system tells of changes; -1 while nothing is watched
    QHash<int, Watched> m_watched;
    QHash<QString, Kept> m_texts;
    qint64 m_bytes = 0;
    quint64 m_forgotten = 0;        // times everything was forgotten
    quint64 m_changes = 0;          // changes of files that were told
    std::atomic<quint64> m_era = 0; // changes when a kept text is forgotten, under the lock
};

thread_local KeptTexts::Look KeptTexts::t_looks = KeptTexts::Look::None;
thread_local KeptTexts::OwnCopies KeptTexts::t_copies;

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
    if (auto kept = SharedTexts().Find(path))
        return *std::move(kept);
    const auto generation = SharedTexts().Watch(path);
    struct stat status = {};
    auto text = TextOf(ReadSpelled(path, status));
    if (generation)
        SharedTexts().Keep(path, *generation, text, status.st_size);
    return text;
}

OneLookAtChanges::OneLookAtChanges()
{
    KeptTexts::t_looks = KeptTexts::Look::Due;
}

OneLookAtChanges::~OneLookAtChanges()
{
    KeptTexts::t_looks = KeptTexts::Look::None;
}

void ReplaceFile(const QString& path, QByteArrayView contents)
{
    QSaveFile file(ResolvePath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents.data(), contents.size()) < 0 || !file.commit())
        throw Error(ErrorCode::InputOutput, QStringLiteral("Cannot write '%1': %2.").arg(path, file.errorString()));
}

} // namespace vellum::pages
