#include "platform/pages/files.h"

#include "platform/core/error.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>

#include <fcntl.h>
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

QByteArray ReadFile(const QString& path)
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

    struct stat status = {};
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

QString ReadTextFile(const QString& path)
{
    const auto contents = ReadFile(path);
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    return QString::fromUtf8(QByteArrayView(contents).sliced(contents.startsWith(byteOrderMark) ? 3 : 0));
}

void ReplaceFile(const QString& path, QByteArrayView contents)
{
    QSaveFile file(ResolvePath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents.data(), contents.size()) < 0 || !file.commit())
        throw Error(ErrorCode::InputOutput, QStringLiteral("Cannot write '%1': %2.").arg(path, file.errorString()));
}

} // namespace vellum::pages
