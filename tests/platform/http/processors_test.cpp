#include "platform/http/handler_pool.h"
#include "platform/http/listener.h"
#include "platform/http/processors.h"

#include "tests/support/common/testing.h"

#include <QDir>

#include <sched.h>

namespace vellum::test {

using namespace http;

namespace {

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
    return ThreadsOfThisProcess() - before;
}

// Confines the calling thread, and the threads that it starts, to the first `count` processors that it may run on.
class Confined
{
public:
    explicit Confined(int count)
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t narrower;
        CPU_ZERO(&narrower);
        for (int processor = 0, taken = 0; processor < CPU_SETSIZE && taken < count; ++processor) {
            if (CPU_ISSET(processor, &m_before)) {
                CPU_SET(processor, &narrower);
                ++taken;
            }
        }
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

TEST(Processors, TheSplitGrowsWithThemAndStartsNoMoreThanTheyCanUse)
{
    ThreadSplit before = SplitOf(1);
    for (unsigned processors = 1; processors <= 512; ++processors) {
        const ThreadSplit split = SplitOf(processors);
        EXPECT_GE(split.network, 1u) << processors;
        EXPECT_GE(split.handlers, 1u) << processors;
        EXPECT_LE(split.network + split.handlers, processors + 1) << processors;
        EXPECT_GE(split.network, before.network) << processors;
        EXPECT_GE(split.handlers, before.handlers) << processors;
        before = split;
    }
    // Connections are not all read and written on a few threads of a large machine, nor on one of a small one.
    EXPECT_GE(SplitOf(64).network, 16u);
    EXPECT_GE(SplitOf(64).handlers, 32u);
    EXPECT_EQ(SplitOf(4).network, 2u);
    EXPECT_EQ(SplitOf(1).network + SplitOf(1).handlers, 2u);
}

TEST(Processors, AListenerStartsThreadsForTheProcessorsItMayRunOnUnlessTold)
{
    unsigned confinedTo = 0;
    int defaultThreads = 0;
    {
        const Confined confined(2);
        if (!confined.Holds())
            GTEST_SKIP() << "This test needs two processors.";
        confinedTo = UsableProcessors();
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
