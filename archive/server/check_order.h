// The order in which the archive checks passwords, so that a crowd of guesses keeps no user waiting.
#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

namespace vellum::archive {

// At most `atOnce` checks run at once, and at most `waiting` more wait for their turn. An address ranks by the checks
// it had run in the last `recent`, the failures it had in the last `window` and the others it has waiting or under
// way, fewer first; a try that was turned away, or that gave up waiting, counts nothing, so that a user who tries
// again ranks no worse for it. Among equals the
// one that has tried longest goes first: an address keeps the time of its first try that was not checked for as long
// as it tries again within `recent`, and no longer. When a check ends, the best ranked that waits runs next. When the
// waiting room is full, a check that ranks better than the worst that waits takes its place, and the other hears that
// the archive is crowded at once; so does one that ranks no better, unless all that wait come from its own address.
// So a first login from an address that has not failed goes ahead of every address that guesses, however many they
// are, and callers, such as a page server, are not kept waiting by guesses. A check that waits holds no thread: it is
// asked again, and keeps its place meanwhile. The counts run on TickCount(), the waits on the steady clock. For any
// thread.
class CheckOrder
{
    struct Waiter;

public:
    struct Rules
    {
        int atOnce = 3;
        int waiting = 6;
        std::chrono::milliseconds recent = std::chrono::minutes(1);
        std::chrono::milliseconds window = std::chrono::minutes(15);
        int kept = 8;                      // of the latest checks and failures of each address
        qsizetype mostAddresses = 100'000; // remembered; past that the longest unused go
    };

    CheckOrder();
    explicit CheckOrder(const Rules& rules);

    enum class Outcome { Checks, Crowded, Late, Waits };

    // One check's place, from its construction, which takes it, to its destruction.
    class Turn
    {
    public:
        // It waits until the deadline at most, and is then Late.
        Turn(CheckOrder& order, const QString& address, std::optional<std::chrono::steady_clock::time_point> deadline);
        ~Turn();
        Q_DISABLE_COPY_MOVE(Turn)

        // Whether it checks, or was turned away. While it waits it raises http::AskAgainLater, to be asked again.
        Outcome What();
        void Failed() { m_failed = true; }

    private:
        friend class CheckOrder;
        CheckOrder& m_order;
        const QString m_address;
        const std::optional<std::chrono::steady_clock::time_point> m_deadline;
        const std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
        Outcome m_outcome = Outcome::Crowded;
        bool m_failed = false;
        std::list<Waiter>::iterator m_waiter; // while it Waits
    };

    int Waiting() const;

private:
    struct Address
    {
        int inSystem = 0; // waiting or under way
        std::vector<std::chrono::milliseconds> checks;
        std::vector<std::chrono::milliseconds> failures;
        std::chrono::milliseconds lastUsed{0};
        std::optional<std::chrono::milliseconds> triesSince; // its first try that has not been checked yet
        std::chrono::milliseconds lastTry{0};
    };
    // Fewer checks and failures first, and then the longest tried.
    using Rank = std::pair<int, std::chrono::milliseconds>;
    struct Waiter
    {
        QString address;
        bool granted = false;
        bool pushedOut = false;
    };
    using Waiters = std::list<Waiter>;

    Outcome Enter(Turn& turn);
    Outcome Decide(Turn& turn);
    void Leave(const QString& address, bool failed);
    Address& Find(const QString& address, std::chrono::milliseconds now);
    // Of one that waits, or of one that would.
    Rank RankOf(const QString& address, std::chrono::milliseconds now, bool waits);
    void Granted(Address& known, std::chrono::milliseconds now);
    int Undecided() const;
    bool OnlyFrom(const QString& address) const;
    Waiters::iterator Pick(bool best, std::chrono::milliseconds now);
    void GrantNext();
    void Keep(std::vector<std::chrono::milliseconds>& times, std::chrono::milliseconds now) const;
    void ForgetAddresses(std::chrono::milliseconds now);

    const Rules m_rules;
    mutable std::mutex m_mutex;
    int m_running = 0;
    Waiters m_waiting; // in the order in which they came
    QHash<QString, Address> m_addresses;
};

} // namespace vellum::archive
