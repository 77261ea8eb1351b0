/*
 * Checks how many processors the HTTP server counts as its own and how many threads it starts for
 * them. The first two tests feed quota text and then a made-up folder of system files to the
 * counting functions, so their results don't depend on the machine. The third checks the split
 * into network and handler threads as plain arithmetic. The last starts real listeners and counts
 * this process's threads before and after, first with the test thread held to two processors and
 * then with its own mask back.
 */
#include "platform/http/handler_pool.h"
#include "platform/http/listener.h"
#include "platform/http/processors.h"

#include "tests/support/common/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sched.h>

#include <vector>

namespace vellum::test {

using namespace http;

namespace {

// Linux keeps one folder per live thread under /proc/self/task, so the number of folders is the
// number of threads.
int ThreadsOfThisProcess()
{
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The threads that a listener starts before any request comes.
int ThreadsOf(const Limits& limits)
{
    const int before = ThreadsOfThisProcess();
    const Listener listener(
        {}, [](const Request&) { return PlainText(Status::Ok, "ok"); }, limits);
    // The listener is still in scope here, so its threads are in this count, and the subtraction
    // removes those that ran before it.
    return ThreadsOfThisProcess() - before;
}

// Confines the calling thread, and the threads that it starts, to the first `count` processors that it may run on.
class Confined
{
public:
    explicit Confined(int count)
    {
        // Process id 0 means the calling thread. Its mask is kept both to choose from and to put
        // back later.
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t narrower;
        CPU_ZERO(&narrower);
        // Processor numbers may have gaps: with 2, 5 and 7 allowed and a count of 2, this takes 2
        // and 5.
        for (int processor = 0, taken = 0; processor < CPU_SETSIZE && taken < count; ++processor) {
            if (CPU_ISSET(processor, &m_before)) {
                CPU_SET(processor, &narrower);
                ++taken;
            }
        }
        // With fewer than `count` processors to take, the mask stays as it was and Holds() returns
        // false.
        m_confined = CPU_COUNT(&narrower) == count && sched_setaffinity(0, sizeof narrower, &narrower) == 0;
    }
    ~Confined()
    {
        if (m_confined)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    Q_DISABLE_COPY_MOVE(Confined)

    bool Holds() const { return m_confined; }

private:
    cpu_set_t m_before;
    bool m_confined = false;
};

} // namespace

TEST(Processors, AreThoseItMayRunOnCutToItsQuota)
{
    // Each row is the affinity count, the quota text and the expected result. A quota is runtime
    // over period, rounded up: 150000 / 100000 is 1.5 and gives 2. Text that yields no usable
    // quota leaves the affinity count, and the result is at least 1 even when that count is 0.
    const std::tuple<unsigned, const char*, unsigned> cases[] = {
        {15, "max 100000\n", 15},
        {15, "200000 100000\n", 2},
        {15, "150000 100000", 2},
        {15, "1000 100000", 1},
        {2, "800000 100000", 2},
        {15, "-1 100000", 15},
        {15, "", 15},
        {15, "max", 15},
        {15, "lots 100000", 15},
        {15, "100000 0", 15},
        {0, "", 1},
        {0, "200000 100000", 1},
        {64, "6400000 100000", 64},
        {64, "3200000 50000", 64},
        {64, "50000 50000", 1},
    };
    for (const auto& [affinity, quota, processors] : cases)
        EXPECT_EQ(ProcessorsOf(affinity, quota), processors) << affinity << " '" << quota << "'";
}

// The files that the system shows a process in a container or a service's group, laid out in a folder.
TEST(Processors, AreCutToTheQuotasOfTheirGroupsAsTheSystemsFilesGiveThem)
{
    // The fourth field is the folder of the group tree that is mounted, and the fifth is where it
    // is mounted.
    constexpr auto Unified = "30 24 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw\n";
    constexpr auto Separate = "31 24 0:27 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
                              "32 24 0:28 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n";
    // As a container sees its own group mounted in its namespace.
    constexpr auto Inside = "40 24 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";
    struct Case
    {
        const char* mounts;
        const char* groups;
        std::vector<std::pair<const char*, const char*>> files;
        unsigned processors;
    };
    // Quotas of parent groups count too: in the second case the worker has no limit, but its
    // parent's 1.5 gives 2. Under Inside, /docker/abc is itself the mounted folder, so its file
    // lies directly at the mount point, while /other is outside it and stays uncut. The memory
    // group's files would give 1, so a result of 2 shows that the cpu group was read.
    const Case cases[] = {
        {Unified, "0::/app/worker\n", {{"app/cpu.max", "max 100000\n"}, {"app/worker/cpu.max", "250000 100000\n"}}, 3},
        {Unified, "0::/app/worker\n", {{"app/cpu.max", "150000 100000\n"}, {"app/worker/cpu.max", "max 100000\n"}}, 2},
        {Unified, "0::/app/worker\n", {{"cpu.max", "100000 100000\n"}}, 1},
        {Unified, "0::/\n", {}, 15},
        {Inside, "0::/docker/abc\n", {{"cpu.max", "400000 100000\n"}}, 4},
        {Inside, "0::/other\n", {{"cpu.max", "400000 100000\n"}}, 15},
        {Separate,
         "5:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n",
         {{"cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "200000\n"},
          {"cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"},
          {"memory/docker/abc/cpu.cfs_quota_us", "100000\n"},
          {"memory/docker/abc/cpu.cfs_period_us", "100000\n"}},
         2},
        {Separate,
         "4:cpu,cpuacct:/docker/abc\n",
         {{"cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "-1\n"},
          {"cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"}},
         15},
    };
    for (const auto& [mounts, groups, files, processors] : cases) {
        // A new folder for each case keeps one case's quota files from being found by the next.
        const QTemporaryDir root;
        const auto write = [&](const QString& path, const char* text) {
            ASSERT_TRUE(QDir(root.path()).mkpath(QFileInfo(root.filePath(path)).path()));
            // The file is closed, and its text flushed, when the lambda returns, before
            // ProcessorsUnder reads it.
            QFile file(root.filePath(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write("proc/self/mountinfo", mounts);
        write("proc/self/cgroup", groups);
        for (const auto& [path, text] : files)
            write(QString("sys/fs/cgroup/") + path, text);
        EXPECT_EQ(ProcessorsUnder(15, root.path()), processors) << mounts << groups;
    }
}

TEST(Processors, TheSplitGrowsWithThemAndStartsNoMoreThanTheyCanUse)
{
    ThreadSplit before = SplitOf(1);
    for (unsigned processors = 1; processors <= 512; ++processors) {
        const ThreadSplit split = SplitOf(processors);
        EXPECT_GE(split.network, 1u) << processors;
        EXPECT_GE(split.handlers, 1u) << processors;
        // The one extra thread is needed at 1 processor, where each side must still have one.
        EXPECT_LE(split.network + split.handlers, processors + 1) << processors;
        EXPECT_GE(split.network, before.network) << processors;
        EXPECT_GE(split.handlers, before.handlers) << processors;
        before = split;
    }
    // Connections are not all read and written on a few threads of a large machine, nor on one of a small one.
    EXPECT_GE(SplitOf(64).network, 16u);
    EXPECT_GE(SplitOf(64).handlers, 32u);
    EXPECT_EQ(SplitOf(4).network, 2u);
    // As each side has at least one, a sum of 2 means one of each.
    EXPECT_EQ(SplitOf(1).network + SplitOf(1).handlers, 2u);
}

TEST(Processors, AListenerStartsThreadsForTheProcessorsItMayRunOnUnlessTold)
{
    unsigned confinedTo = 0;
    int defaultThreads = 0;
    {
        // The block ends the confinement, so the counts after it are taken with the thread's
        // earlier mask.
        const Confined confined(2);
        if (!confined.Holds())
            GTEST_SKIP() << "This test needs two processors.";
        confinedTo = UsableProcessors();
        // A quota on the test's own group may cut the two processors to one, so either is
        // accepted.
        EXPECT_GE(confinedTo, 1u);
        EXPECT_LE(confinedTo, 2u);
        EXPECT_EQ(HandlerPool::DefaultWorking(), SplitOf(confinedTo).handlers);
        defaultThreads = ThreadsOf({});
    }
    // Told, it starts as many network threads, however many processors it may use.
    const unsigned network = SplitOf(confinedTo).network;
    EXPECT_EQ(ThreadsOf({.networkThreads = network}), defaultThreads);
    EXPECT_EQ(ThreadsOf({.networkThreads = network + 3}), defaultThreads + 3);
}

} // namespace vellum::test
