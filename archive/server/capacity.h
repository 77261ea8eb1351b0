// What the calls that the archive answers at once share: room for their data, and connections to the store. Each is
// handed out in the order in which the calls came, and a call that waits longer than it may is refused as busy. A call
// that waits holds no thread: it raises http::AskAgainLater and keeps its place in line until it is asked again.
#pragma once

#include "archive/server/database.h"
#include "platform/core/error.h"
#include "platform/http/answer_hold.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vellum::archive {

struct Capacity
{
    qint64 cells = 40'000'000; // of data, in all the answers that are being made or sent
    int storeConnections = 16; // open at once
    std::chrono::milliseconds wait = std::chrono::seconds(10); // for room or a connection, before a call is busy
};

using Deadline = std::chrono::steady_clock::time_point;

// What a request for data that did not find room in time is told.
Error BusyWithData();

// Raised by CellBudget::Reservation::Spend when the room is not free at once. The reservation has then given back all
// that it held, and may wait its turn for what it now knows that it needs.
class NoRoom : public std::exception
{
public:
    explicit NoRoom(qint64 wanted)
        : m_wanted(wanted)
    {
    }
    qint64 Wanted() const { return m_wanted; } // the cells spent when there was no more room
    const char* what() const noexcept override { return "no room for the cells"; }

private:
    qint64 m_wanted;
};

// Keeps the answers that are made or sent at once from taking all the archive's memory. A cell is one value in a column
// of an answer, which takes eight bytes as it is read and eight more in the encoded answer. With room free and nobody
// waiting, a call takes what is free, however much its address holds. While a call from another address waits, one
// calling address may take no more than a quarter of the budget beside its other calls and the answers that are still
// being sent to it, and none of the last quarter, which is kept for the addresses that hold nothing; and the answers
// being sent give back what the first call in line that could go waits for: those of an address that holds more than
// its quarter first, and the slowest readers first. So a few hosts cannot keep it from everybody else, however often
// they ask again, and a plant behind one address reads as its users would from addresses of their own. A call alone
// may take more, up to all that is free. For any thread.
class CellBudget
{
public:
    explicit CellBudget(qint64 cells);
    ~CellBudget();
    Q_DISABLE_COPY_MOVE(CellBudget)

    // The cells of one call. It holds none at first, and gives back what it holds when it ends.
    class Reservation
    {
    public:
        Reservation(CellBudget& budget, Deadline deadline);
        ~Reservation();
        Q_DISABLE_COPY_MOVE(Reservation)

        // Where the call comes from, before it spends anything. A call of no address has no share to keep to.
        void ComesFrom(const QString& address);

        // Counts cells that the call is about to hold. What it has not yet reserved it takes at once, as long as the
        // room is free, its address keeps to its share, and no call that came before waits for room that it could have;
        // otherwise it raises NoRoom. Past the whole budget it raises
        // BadRequest, since no wait would help.
        void Spend(qint64 cells)
        {
            m_spent += cells;
            if (m_spent > m_held)
                Grow();
        }

        // True when `cells` were free at once and are now this call's, to be spent afresh. Raises past the budget.
        bool TryTake(qint64 cells);
        // Gives back what it holds and waits its turn for `cells`, to be spent afresh: until the turn has come, it
        // raises http::AskAgainLater and keeps its place in line, to be called again. Room that comes free meanwhile is
        // set aside for it in its turn. Raises Busy at the deadline.
        void WaitFor(qint64 cells);

        qint64 Held() const { return m_held; }

        // While set, spending more than a step in all raises NoRoom however much is free: for a call that must move
        // to another connection to the store before it reads on.
        void StopPastAStep(bool stops) { m_stopsPastAStep = stops; }
        bool IsPastAStep(qint64 cells) const { return cells > m_budget.m_step; }

    private:
        friend class CellBudget;
        void Grow();

        CellBudget& m_budget;
        const quint64 m_turn; // its place in the line
        const Deadline m_deadline;
        QString m_address;
        qint64 m_held = 0;
        qint64 m_spent = 0;
        std::optional<std::chrono::steady_clock::time_point> m_waitsSince; // while it is in line
        bool m_stopsPastAStep = false;
    };

    // An answer holds its cells until it has been sent, which is when `body` is the only copy of its bytes that is
    // left. From then on the budget counts one cell for each eight bytes of it, and gives the hold by which it watches
    // the answer's reader and asks for the cells back, for the response. For a reservation that holds nothing, nothing
    // is kept, and the hold is null.
    std::shared_ptr<http::AnswerHold> KeepUntilSent(Reservation& reservation, const QByteArray& body);

    qint64 Size() const { return m_size; }
    qint64 Free();
    int Waiting();

private:
    struct Sending
    {
        QByteArray body;
        qint64 cells;
        QString address;
        std::shared_ptr<http::AnswerHold> hold;
    };
    struct Waiter
    {
        QString address;
        qint64 cells;
    };

    void CheckSize(qint64 cells) const;
    // Whether a call of that turn may take `cells` in all now, as far as those before it in line go.
    bool IsFirstInLine(quint64 turn, qint64 cells) const;
    bool IsNearFront(quint64 turn) const;
    // Whether the address keeps to its share, were this call, which holds `alreadyOwn` now, to hold `cells`: alone it
    // may, and beside its other calls only within a quarter that leaves the last quarter free.
    bool KeepsToShare(const QString& address, qint64 alreadyOwn, qint64 cells) const;
    bool OthersWait(const QString& address) const;
    void Enqueue(quint64 turn, const Waiter& waiter);
    void Dequeue(quint64 turn);
    qint64 RoomWanted(bool& fromHolder) const;
    void Reclaim();
    void Count(const QString& address, qint64 cells);
    void WatchSending(const std::stop_token& stop);
    void SweepSent();
    void GiveBack(Reservation& reservation);
    // Sets room aside for those that wait, in their turn, as far as it goes, so that those behind the first need not
    // wait for it to be asked again.
    void GrantWaiting();

    const qint64 m_size;
    const qint64 m_step; // taken at a time, so that each cell costs no lock
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const qint64 m_share; // of one address, and what is kept for the addresses that hold nothing
    quint64 m_turns = 0;
    qint64 m_held = 0;
    std::map<quint64, Waiter> m_waiting; // by turn
    QHash<QString, int> m_waitersFrom;   // by address
    std::map<quint64, qint64> m_granted; // by turn, what was set aside and is counted as held
    QHash<QString, qint64> m_heldBy;     // by address, the answers being sent among them
    std::vector<Sending> m_sending;
    std::jthread m_watch; // last, since it uses all the rest
};

// At most so many connections to one store, opened when first needed and kept. A call that reads much data holds its
// connection while it reads, which can take a while, so those calls hold at most three quarters of them: the last
// quarter is kept for the other calls, such as logins, the tree and snapshots, which take one for a moment. A call that
// waits for a connection that it could not take is no reason for those behind it to wait. For any thread.
class StorePool
{
public:
    // Opens the first at once, so that it raises when the file is missing or is no archive.
    StorePool(QString path, int size);
    Q_DISABLE_COPY_MOVE(StorePool)

    // One call's place in the line for a connection, which it keeps between the times it is asked, and leaves when it
    // ends.
    class Place
    {
    public:
        enum class Use { Data, Other };

        Place(StorePool& pool, Deadline deadline, Use use = Use::Other);
        ~Place();
        Q_DISABLE_COPY_MOVE(Place)

    private:
        friend class StorePool;
        StorePool& m_pool;
        const Deadline m_deadline;
        Use m_use;
        std::optional<quint64> m_turn; // while it is in line
        std::chrono::steady_clock::time_point m_since;
    };

    // One connection, for one call.
    class Lease
    {
    public:
        // Takes one in the place's turn. Until that has come it raises http::AskAgainLater, and Busy at the deadline.
        explicit Lease(Place& place);
        ~Lease();
        Q_DISABLE_COPY_MOVE(Lease)

        Database& operator*() const { return *m_database; }

        // Gives it back early, so that the call can wait for something else.
        void Return();
        // Borrows one again after Return(), in a turn of its own, as the constructor does.
        void Renew();
        bool ForData() const { return m_place.m_use == Place::Use::Data; }
        // Gives its connection back for one of those for data, in a turn of its own, as the constructor takes one.
        void MoveToData();

    private:
        Place& m_place;
        std::unique_ptr<Database> m_database;
    };

    int Opened();

private:
    std::unique_ptr<Database> Take(Place& place);
    void GiveBack(std::unique_ptr<Database> database, Place::Use use);
    // With the lock held: whether a connection is there for the call in line with that turn.
    bool IsFreeInTurn(quint64 turn) const;

    const QString m_path;
    const int m_size;
    const int m_forData; // at most lent to calls for data at once
    std::mutex m_mutex;
    quint64 m_turns = 0;
    std::map<quint64, Place::Use> m_waiting; // by turn
    int m_opened = 0;
    int m_lentForData = 0;
    std::vector<std::unique_ptr<Database>> m_idle;
};

} // namespace vellum::archive
