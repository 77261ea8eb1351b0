#include "platform/http/processors.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <thread>

#include <sched.h>

namespace vellum::http {

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processors that the process may run on. A machine of more than CPU_SETSIZE processors needs a larger set.
unsigned Affinity()
{
    for (size_t count = CPU_SETSIZE; count <= 1 << 20; count *= 2) {
        cpu_set_t* set = CPU_ALLOC(count);
        const size_t size = CPU_ALLOC_SIZE(count);
        const int result = sched_getaffinity(0, size, set);
        const int usable = result == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (result == 0)
            return static_cast<unsigned>(std::max(usable, 1));
        if (errno != EINVAL)
            break;
    }
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// A hierarchy of cgroups as this process sees it: where it is mounted, which of its groups lies there, and the group
// of this process in it.
struct Hierarchy
{
    QByteArray mountPoint;
    QByteArray root;
    QByteArray group;
    bool unified = false; // version 2, where one file holds quota and period
};

// The hierarchies that can hold a quota of processor time: version 2's, and version 1's of the controller "cpu".
QList<Hierarchy> Hierarchies(const QString& root)
{
    QList<Hierarchy> found;
    // "ID MOUNT_ID MAJOR:MINOR ROOT MOUNT_POINT OPTIONS [TAGS] - TYPE SOURCE SUPER_OPTIONS"
    for (const QByteArray& line : ReadAll(root + "/proc/self/mountinfo").split('\n')) {
        const auto fields = line.split(' ');
        const auto dash = fields.indexOf("-");
        if (dash < 5 || dash + 3 >= fields.size())
            continue;
        const QByteArray& type = fields[dash + 1];
        const bool unified = type == "cgroup2";
        if (unified || (type == "cgroup" && fields[dash + 3].split(',').contains("cpu")))
            found.append({fields[4], fields[3], {}, unified});
    }
    // "ID:CONTROLLERS:GROUP", with no controllers named for version 2.
    for (const QByteArray& line : ReadAll(root + "/proc/self/cgroup").split('\n')) {
        const auto fields = line.split(':');
        if (fields.size() < 3)
            continue;
        const bool unified = fields[0] == "0" && fields[1].isEmpty();
        if (!unified && !fields[1].split(',').contains("cpu"))
            continue;
        for (Hierarchy& hierarchy : found) {
            if (hierarchy.unified == unified)
                hierarchy.group = line.mid(fields[0].size() + fields[1].size() + 2);
        }
    }
    return found;
}

// The quota of one group, as "QUOTA PERIOD".
QByteArray QuotaOf(const QString& folder, bool unified)
{
    if (unified)
        return ReadAll(folder + "/cpu.max");
    return ReadAll(folder + "/cpu.cfs_quota_us").trimmed() + ' ' + ReadAll(folder + "/cpu.cfs_period_us").trimmed();
}

} // namespace

unsigned ProcessorsOf(unsigned affinity, QByteArrayView quota)
{
    const unsigned processors = std::max(affinity, 1u);
    const auto figures = quota.trimmed().toByteArray().split(' ');
    if (figures.size() != 2)
        return processors;
    bool isQuota = false;
    bool isPeriod = false;
    const qint64 limit = figures[0].toLongLong(&isQuota);
    const qint64 period = figures[1].toLongLong(&isPeriod);
    if (!isQuota || !isPeriod || limit <= 0 || period <= 0)
        return processors;
    const qint64 share = (limit + period - 1) / period;
    return static_cast<unsigned>(std::clamp<qint64>(share, 1, processors));
}

unsigned ProcessorsUnder(unsigned affinity, const QString& root)
{
    unsigned processors = std::max(affinity, 1u);
    for (const Hierarchy& hierarchy : Hierarchies(root)) {
        // A group lies below the one mounted; any other is not to be seen from here, as in another namespace.
        const bool below = hierarchy.root == "/" || hierarchy.group == hierarchy.root
                        || hierarchy.group.startsWith(hierarchy.root + '/');
        if (hierarchy.group.isEmpty() || !below)
            continue;
        QByteArray path = hierarchy.group.mid(hierarchy.root == "/" ? 0 : hierarchy.root.size());
        // The quota of a group above binds the groups below it too.
        for (;;) {
            const QString folder = root + QString::fromUtf8(hierarchy.mountPoint + path);
            processors = ProcessorsOf(processors, QuotaOf(folder, hierarchy.unified));
            const auto slash = path.lastIndexOf('/');
            if (slash < 0 || path == "/")
                break;
            path.truncate(slash == 0 ? 1 : slash);
        }
    }
    return processors;
}

unsigned UsableProcessors()
{
    return ProcessorsUnder(Affinity(), QString());
}

// A page takes its handler about as long as reading its request and writing its answer take the network threads, the
// system's own work on the sockets included, so half the processors go to the network and half to the handlers, each
// rounded up: a side cut to fewer threads than its share of the work leaves processors idle that the other side cannot
// take up. From three processors on, two or more threads read and write, so that a network thread that the system puts
// aside holds up only its own connections.
ThreadSplit SplitOf(unsigned processors)
{
    const unsigned half = (std::max(processors, 1u) + 1) / 2;
    return {half, half};
}

} // namespace vellum::http
