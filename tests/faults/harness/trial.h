// What every fault driver has: a time allowance, a seeded stream of choices, and a last line that says what it did.
#pragma once

#include "tests/support/common/testing.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <atomic>

namespace vellum::test {

// For one thread.
class Dice
{
public:
    explicit Dice(quint32 seed)
        : m_generator(seed)
    {
    }

    int Below(qsizetype limit) { return m_generator.bounded(static_cast<int>(std::max<qsizetype>(limit, 1))); }
    bool OneIn(int chances) { return Below(chances) == 0; }
    auto Pick(const auto& choices) { return choices[Below(std::ssize(choices))]; }

private:
    QRandomGenerator m_generator;
};

// A driver is a GoogleTest test that makes one of these. VELLUM_FAULT_SECONDS and VELLUM_FAULT_SEED steer it.
class Trial
{
public:
    Trial();
    ~Trial();
    Q_DISABLE_COPY_MOVE(Trial)

    // Each `stream` makes other choices.
    Dice NewDice(int stream = 0) const { return Dice(m_seed + static_cast<quint32>(stream)); }

    // Counts one more run. False once the time is up or an expectation has failed. For any thread.
    bool Next();
    // Of the time allowed, what is left; zero once it is up.
    std::chrono::milliseconds Left() const;

    // Runs `work` on that many threads, numbered from 0, and waits for them.
    void InParallel(int threads, const std::function<void(int thread, Dice&)>& work) const;

    // Adds a figure to the last line.
    void Note(qint64 count, const char* what);

private:
    quint32 m_seed;
    std::chrono::seconds m_length;
    QElapsedTimer m_timer;
    std::atomic<qint64> m_runs = 0;
    QString m_notes;
};

} // namespace vellum::test
