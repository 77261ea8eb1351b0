/*
 * Keeps a driver within its time. Next() is asked between runs and ends the loop, while an alarm
 * set in the constructor ends a run that never comes back. The seed is printed first and the
 * summary last.
 */
#include "tests/faults/harness/trial.h"

#include <thread>

#include <unistd.h>

namespace vellum::test {
namespace {

// A run that is still going this long after the end hangs, and the alarm signal ends the program.
constexpr unsigned GraceSeconds = 120;

// Text that is not a number counts as 0, which for the length means no runs at all.
quint32 Setting(const char* name, quint32 otherwise)
{
    return qEnvironmentVariableIsEmpty(name) ? otherwise : qgetenv(name).toUInt();
}

} // namespace

Trial::Trial()
    : m_seed(Setting("VELLUM_FAULT_SEED", QRandomGenerator::global()->generate()))
    , m_length(Setting("VELLUM_FAULT_SECONDS", 20))
{
    m_timer.start();
    // Printed and flushed at once, so that a crash still leaves the seed to repeat the run with.
    std::printf("seed %u\n", m_seed);
    std::fflush(stdout);
    ::alarm(static_cast<unsigned>(m_length.count()) + GraceSeconds);
}

Trial::~Trial()
{
    ::alarm(0);
    const auto seconds = m_timer.elapsed() / 1000;
    std::printf("%s\n", qPrintable(QString("did %1 runs in %2 s").arg(m_runs.load()).arg(seconds) + m_notes));
}

bool Trial::Next()
{
    if (m_timer.hasExpired(m_length / std::chrono::milliseconds(1)) || testing::Test::HasFailure())
        return false;
    ++m_runs;
    return true;
}

std::chrono::milliseconds Trial::Left() const
{
    return std::max(std::chrono::milliseconds(m_length) - std::chrono::milliseconds(m_timer.elapsed()),
                    std::chrono::milliseconds::zero());
}

void Trial::InParallel(int threads, const std::function<void(int, Dice&)>& work) const
{
    std::vector<std::jthread> running;
    // The threads are joined when this vector is destroyed, so what they hold by reference
    // outlives them. Their dice start at stream 1, as stream 0 is the default of NewDice().
    running.reserve(threads);
    for (int thread = 0; thread < threads; ++thread) {
        running.emplace_back([&, thread] {
            auto dice = NewDice(1 + thread);
            if (const auto error = Attempt([&] { work(thread, dice); }))
                ADD_FAILURE() << "thread " << thread << " raised: " << error->what();
        });
    }
}

void Trial::Note(qint64 count, const char* what)
{
    m_notes += QString(", %1 %2").arg(count).arg(what);
}

} // namespace vellum::test
