#include "archive/server/capacity.h"

#include "archive/protocol/failure.h"
#include "archive/server/setup.h"
#include "platform/http/ask_again.h"

#include <algorithm>
#include <ranges>

namespace vellum::archive {

namespace {

using Clock = std::chrono::steady_clock;

// Nothing tells when a listener lets go of an answer, so while one is being sent the budget looks this often.
constexpr auto SentCheck = std::chrono::milliseconds(10);

// Those that are asked again most often, since the turn that comes free is theirs.
constexpr int NearFront = 4;

template <typename Line>
bool IsAmongFirst(const Line& line, quint64 turn)
{
    int ahead = 0;
    for (auto place = line.begin(); place != line.end() && ahead < NearFront; ++place, ++ahead) {
        if (*place == turn)
            return true;
    }
    return false;
}

} // namespace

Error BusyWithData()
{
    return protocol::Failure(ArchiveError::Busy, "The archive is busy answering other requests for data. Try again in "
                                                 "a moment, or ask for a shorter time.");
}

CellBudget::CellBudget(qint64 cells)
    : m_size(std::max<qint64>(cells, 1))
    , m_step(std::clamp<qint64>(cells / 1024, 1, 65536))
    , m_share(std::max<qint64>(m_size / 4, 1))
    , m_watch([this](const std::stop_token& stop) { WatchSending(stop); })
{
}

CellBudget::~CellBudget()
{
    const std::lock_guard lock(m_mutex);
    m_watch.request_stop();
    m_changed.notify_all();
}

CellBudget::Reservation::Reservation(CellBudget& budget, Deadline deadline)
    : m_budget(budget)
    , m_turn([&] {
        const std::lock_guard lock(budget.m_mutex);
        return budget.m_turns++;
    }())
    , m_deadline(deadline)
{
}

CellBudget::Reservation::~Reservation()
{
    if (m_held == 0 && !m_waitsSince)
        return;
    const std::lock_guard lock(m_budget.m_mutex);
    if (m_waitsSince) {
        // What was set aside for it goes back as if it had held it.
        if (const auto waiter = m_budget.m_waiting.extract(m_turn); waiter && waiter.mapped().granted) {
            m_held += waiter.mapped().cells;
            m_budget.Count(m_address, waiter.mapped().cells);
        }
    }
    m_budget.GiveBack(*this);
    // Those behind it may have waited for it.
    m_budget.GrantWaiting();
}

void CellBudget::Reservation::ComesFrom(const QString& address)
{
    const std::lock_guard lock(m_budget.m_mutex);
    m_budget.Count(m_address, -m_held);
    m_address = address;
    m_budget.Count(m_address, m_held);
}

void CellBudget::Reservation::Grow()
{
    m_budget.CheckSize(m_spent);
    const std::lock_guard lock(m_budget.m_mutex);
    const qint64 needed = m_spent - m_held;
    const qint64 free = m_budget.m_size - m_budget.m_held;
    if (m_budget.IsFirstInLine(m_turn, m_spent) && free >= needed
        && m_budget.KeepsToShare(m_address, m_held, m_spent)) {
        qint64 taken = std::min({std::max(needed, m_budget.m_step), m_budget.m_size - m_held, free});
        if (!m_budget.KeepsToShare(m_address, m_held, m_held + taken))
            taken = needed;
        m_budget.m_held += taken;
        m_held += taken;
        m_budget.Count(m_address, taken);
        return;
    }
    const qint64 wanted = m_spent;
    m_budget.GiveBack(*this);
    throw NoRoom(wanted);
}

bool CellBudget::Reservation::TryTake(qint64 cells)
{
    m_budget.CheckSize(cells);
    const std::lock_guard lock(m_budget.m_mutex);
    m_budget.GiveBack(*this);
    if (!m_budget.IsFirstInLine(m_turn, cells) || m_budget.m_size - m_budget.m_held < cells
        || !m_budget.KeepsToShare(m_address, 0, cells))
        return false;
    m_budget.m_held += cells;
    m_held = cells;
    m_budget.Count(m_address, cells);
    return true;
}

void CellBudget::Reservation::WaitFor(qint64 cells)
{
    m_budget.CheckSize(cells);
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_budget.m_mutex);
    m_budget.GiveBack(*this);
    auto& waiting = m_budget.m_waiting;
    if (!m_waitsSince) {
        m_waitsSince = now;
        waiting.insert_or_assign(m_turn, Waiter{m_address, cells});
        m_budget.GrantWaiting();
    }
    auto& waiter = waiting.at(m_turn);
    const bool granted = waiter.granted;
    if (!granted)
        waiter.cells = cells;
    const qint64 given = waiter.cells;
    const bool goes = granted
                   || (m_budget.IsFirstInLine(m_turn, cells) && m_budget.m_size - m_budget.m_held >= cells
                       && m_budget.KeepsToShare(m_address, 0, cells));
    if (!goes && now < m_deadline)
        throw http::AskAgainLater::InLine(*m_waitsSince, m_budget.IsNearFront(m_turn));
    waiting.erase(m_turn);
    m_waitsSince.reset();
    if (!goes) {
        m_budget.GrantWaiting();
        throw BusyWithData();
    }
    m_held = given;
    if (!granted) {
        m_budget.m_held += given;
        m_budget.Count(m_address, given);
    }
}

void CellBudget::KeepUntilSent(Reservation& reservation, const QByteArray& body)
{
    const std::lock_guard lock(m_mutex);
    if (reservation.m_held == 0)
        return;
    const qint64 cells = (body.size() + 7) / 8;
    QByteArray kept = body;
    if (cells > 0 && kept.isSharedWith(body)) {
        // The bytes are there already, so they count even where they go past the budget.
        m_held += cells;
        Count(reservation.m_address, cells);
        m_sending.push_back({std::move(kept), cells, reservation.m_address});
    }
    GiveBack(reservation);
}

void CellBudget::WatchSending(const std::stop_token& stop)
{
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        if (m_sending.empty())
            m_changed.wait(lock, [&] { return stop.stop_requested() || !m_sending.empty(); });
        else
            m_changed.wait_for(lock, SentCheck);
        SweepSent();
    }
}

qint64 CellBudget::Free()
{
    const std::lock_guard lock(m_mutex);
    SweepSent();
    return m_size - m_held;
}

int CellBudget::Waiting()
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_waiting.size());
}

void CellBudget::CheckSize(qint64 cells) const
{
    if (cells > m_size)
        throw protocol::Failure(ArchiveError::BadRequest,
                                "That is too much data for one request. Ask for a shorter time.");
}

// A call that waits only for its address to hold less, or for more than the last quarter to be free, is no reason for
// others to wait. And a call that takes no more than a step in all, such as a snapshot or a short trend, waits for
// nobody: it holds so little for so short a time that it keeps nobody waiting for long.
bool CellBudget::IsFirstInLine(quint64 turn, qint64 cells) const
{
    if (cells <= m_step)
        return true;
    for (const auto& [ahead, waiter] : m_waiting) {
        if (ahead >= turn)
            break;
        if (!waiter.granted && KeepsToShare(waiter.address, 0, waiter.cells))
            return false;
    }
    return true;
}

bool CellBudget::IsNearFront(quint64 turn) const
{
    return IsAmongFirst(m_waiting | std::views::keys, turn);
}

bool CellBudget::KeepsToShare(const QString& address, qint64 alreadyOwn, qint64 cells) const
{
    if (address.isEmpty())
        return true;
    const qint64 others = m_heldBy.value(address) - alreadyOwn;
    if (others <= 0)
        return true;
    const qint64 freeAfter = m_size - m_held - (cells - alreadyOwn);
    return others + cells <= m_share && freeAfter >= m_share;
}

// With the lock held.
void CellBudget::Count(const QString& address, qint64 cells)
{
    if (address.isEmpty() || cells == 0)
        return;
    const auto held = m_heldBy.value(address) + cells;
    if (held == 0)
        m_heldBy.remove(address);
    else
        m_heldBy.insert(address, held);
}

// With the lock held.
void CellBudget::SweepSent()
{
    qint64 freed = 0;
    std::erase_if(m_sending, [&](const Sending& sending) {
        if (!sending.body.isDetached())
            return false;
        freed += sending.cells;
        Count(sending.address, -sending.cells);
        return true;
    });
    if (freed == 0)
        return;
    m_held -= freed;
    m_changed.notify_all();
    GrantWaiting();
}

// With the lock held.
void CellBudget::GiveBack(Reservation& reservation)
{
    reservation.m_spent = 0;
    if (reservation.m_held == 0)
        return;
    Count(reservation.m_address, -reservation.m_held);
    m_held -= std::exchange(reservation.m_held, 0);
    m_changed.notify_all();
    GrantWaiting();
}

// With the lock held. A call that waits only for its address to hold less, or for more than the last quarter to be
// free, is no reason for those behind it to wait; one that waits for more room than is free is.
void CellBudget::GrantWaiting()
{
    for (auto& [turn, waiter] : m_waiting) {
        if (waiter.granted || !KeepsToShare(waiter.address, 0, waiter.cells))
            continue;
        if (m_size - m_held < waiter.cells)
            return;
        m_held += waiter.cells;
        Count(waiter.address, waiter.cells);
        waiter.granted = true;
    }
}

StorePool::StorePool(QString path, int size)
    : m_path(std::move(path))
    , m_size(std::max(size, 1))
    , m_forData(m_size - m_size / 4)
{
    m_idle.push_back(OpenArchive(m_path));
    m_opened = 1;
}

StorePool::Place::Place(StorePool& pool, Deadline deadline, Use use)
    : m_pool(pool)
    , m_deadline(deadline)
    , m_use(use)
{
}

StorePool::Place::~Place()
{
    if (!m_turn)
        return;
    const std::lock_guard lock(m_pool.m_mutex);
    m_pool.m_waiting.erase(*m_turn);
}

StorePool::Lease::Lease(Place& place)
    : m_place(place)
{
    Renew();
}

StorePool::Lease::~Lease()
{
    Return();
}

void StorePool::Lease::Return()
{
    if (m_database)
        m_place.m_pool.GiveBack(std::move(m_database), m_place.m_use);
}

void StorePool::Lease::Renew()
{
    if (!m_database) {
        m_database = m_place.m_pool.Take(m_place);
        // A call that must write waits for an import, say, no longer than for its turn.
        m_database->WaitWhileBusy(m_place.m_deadline);
    }
}

int StorePool::Opened()
{
    const std::lock_guard lock(m_mutex);
    return m_opened;
}

std::unique_ptr<Database> StorePool::Take(Place& place)
{
    const auto now = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    if (!place.m_turn) {
        place.m_turn = m_turns++;
        place.m_since = now;
        m_waiting.emplace(*place.m_turn, place.m_use);
    }
    const auto turn = *place.m_turn;
    const bool goes = IsFreeInTurn(turn);
    if (!goes && now < place.m_deadline)
        throw http::AskAgainLater::InLine(place.m_since, IsAmongFirst(m_waiting | std::views::keys, turn));
    m_waiting.erase(turn);
    place.m_turn.reset();
    if (!goes)
        throw BusyWithCalls();
    if (place.m_use == Place::Use::Data)
        ++m_lentForData;
    if (!m_idle.empty()) {
        auto database = std::move(m_idle.back());
        m_idle.pop_back();
        return database;
    }
    ++m_opened;
    lock.unlock();
    try {
        return std::make_unique<Database>(m_path);
    } catch (...) {
        lock.lock();
        --m_opened;
        if (place.m_use == Place::Use::Data)
            --m_lentForData;
        throw;
    }
}

// Those ahead in line that could take a connection now are given theirs first.
bool StorePool::IsFreeInTurn(quint64 turn) const
{
    auto free = std::ssize(m_idle) + m_size - m_opened;
    auto freeForData = m_forData - m_lentForData;
    for (const auto& [ahead, use] : m_waiting) {
        const bool fits = free > 0 && (use != Place::Use::Data || freeForData > 0);
        if (ahead == turn)
            return fits;
        if (fits) {
            --free;
            freeForData -= use == Place::Use::Data ? 1 : 0;
        }
    }
    return false;
}

void StorePool::GiveBack(std::unique_ptr<Database> database, Place::Use use)
{
    const std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(database));
    if (use == Place::Use::Data)
        --m_lentForData;
}

} // namespace vellum::archive
