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
        if (const auto granted = m_budget.m_granted.extract(m_turn))
            m_held += granted.mapped();
        m_budget.Dequeue(m_turn);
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
    if (m_stopsPastAStep && m_spent > m_budget.m_step) {
        const qint64 wanted = m_spent;
        m_budget.GiveBack(*this);
        throw NoRoom(wanted);
    }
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
    if (!m_waitsSince) {
        m_waitsSince = now;
        m_budget.Enqueue(m_turn, Waiter{m_address, cells});
        m_budget.GrantWaiting();
    }
    if (const auto granted = m_budget.m_granted.extract(m_turn)) {
        m_waitsSince.reset();
        m_held = granted.mapped();
        return;
    }
    m_budget.Enqueue(m_turn, Waiter{m_address, cells});
    const bool goes = m_budget.IsFirstInLine(m_turn, cells) && m_budget.m_size - m_budget.m_held >= cells
                   && m_budget.KeepsToShare(m_address, 0, cells);
    if (!goes && now < m_deadline)
        throw http::AskAgainLater::InLine(*m_waitsSince, m_budget.IsNearFront(m_turn));
    m_budget.Dequeue(m_turn);
    m_waitsSince.reset();
    if (!goes) {
        m_budget.GrantWaiting();
        throw BusyWithData();
    }
    m_budget.m_held += cells;
    m_held = cells;
    m_budget.Count(m_address, cells);
}

std::shared_ptr<http::AnswerHold> CellBudget::KeepUntilSent(Reservation& reservation, const QByteArray& body)
{
    const std::lock_guard lock(m_mutex);
    if (reservation.m_held == 0)
        return nullptr;
    const qint64 cells = (body.size() + 7) / 8;
    QByteArray kept = body;
    std::shared_ptr<http::AnswerHold> hold;
    if (cells > 0 && kept.isSharedWith(body)) {
        // The bytes are there already, so they count even where they go past the budget.
        m_held += cells;
        Count(reservation.m_address, cells);
        hold = std::make_shared<http::AnswerHold>();
        m_sending.push_back({std::move(kept), cells, reservation.m_address, hold});
    }
    GiveBack(reservation);
    return hold;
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
        Reclaim();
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
        if (KeepsToShare(waiter.address, 0, waiter.cells))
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
    if (others <= 0 || !OthersWait(address))
        return true;
    const qint64 freeAfter = m_size - m_held - (cells - alreadyOwn);
    return others + cells <= m_share && freeAfter >= m_share;
}

// Whether a call from another address waits for cells.
bool CellBudget::OthersWait(const QString& address) const
{
    return std::ssize(m_waiting) > m_waitersFrom.value(address);
}

// A call that is in line already keeps its place, and counts once.
void CellBudget::Enqueue(quint64 turn, const Waiter& waiter)
{
    if (const auto found = m_waiting.find(turn); found != m_waiting.end()) {
        found->second.cells = waiter.cells;
        return;
    }
    m_waiting.emplace(turn, waiter);
    ++m_waitersFrom[waiter.address];
}

void CellBudget::Dequeue(quint64 turn)
{
    const auto waiter = m_waiting.find(turn);
    if (waiter == m_waiting.end())
        return;
    if (const auto counted = m_waitersFrom.find(waiter->second.address);
        counted != m_waitersFrom.end() && --*counted == 0)
        m_waitersFrom.erase(counted);
    m_waiting.erase(waiter);
}

// The cells that must come free before the first call in line that could go may go, and whether its address holds
// some already. A call that waits only for its own address to hold less is passed over, since nobody else's answers
// would let it go.
qint64 CellBudget::RoomWanted(bool& fromHolder) const
{
    for (const auto& [turn, waiter] : m_waiting) {
        const qint64 others = waiter.address.isEmpty() ? 0 : m_heldBy.value(waiter.address);
        fromHolder = others > 0 && OthersWait(waiter.address);
        if (fromHolder && others + waiter.cells > m_share)
            continue;
        return waiter.cells + (fromHolder ? m_share : 0) - (m_size - m_held);
    }
    return 0;
}

// With the lock held. Asks answers that are being sent for their cells when somebody waits for them and they would
// let that call go: those of an address that holds more than its quarter first, and then those whose readers take them
// most slowly. For a call from an address that holds some itself, only those beyond their quarter. Answers whose
// readers' pace is not known yet are left alone, as are all while even all of them would not be enough.
void CellBudget::Reclaim()
{
    if (m_waiting.empty() || m_sending.empty())
        return;
    bool fromHolder = false;
    const qint64 wanted = RoomWanted(fromHolder);
    if (wanted <= 0)
        return;
    qint64 coming = 0;
    qint64 offered = 0;
    std::vector<std::pair<std::pair<bool, double>, Sending*>> candidates;
    for (auto& sending : m_sending) {
        if (!sending.hold)
            continue;
        if (sending.hold->Reclaimed()) {
            coming += sending.cells;
            continue;
        }
        const auto pace = sending.hold->Pace();
        const bool beyondShare = !sending.address.isEmpty() && m_heldBy.value(sending.address) > m_share;
        if (!pace || (fromHolder && !beyondShare))
            continue;
        candidates.push_back({{!beyondShare, *pace}, &sending});
        offered += sending.cells;
    }
    if (coming >= wanted || coming + offered < wanted)
        return;
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& one, const auto& other) { return one.first < other.first; });
    for (const auto& [rank, sending] : candidates) {
        sending->hold->Reclaim();
        coming += sending->cells;
        if (coming >= wanted)
            return;
    }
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
    for (auto waiter = m_waiting.begin(); waiter != m_waiting.end();) {
        const auto [turn, cells] = std::pair(waiter->first, waiter->second.cells);
        const auto address = waiter->second.address;
        if (!KeepsToShare(address, 0, cells)) {
            ++waiter;
            continue;
        }
        if (m_size - m_held < cells)
            return;
        m_held += cells;
        Count(address, cells);
        m_granted.emplace(turn, cells);
        waiter = std::next(waiter);
        Dequeue(turn);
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

void StorePool::Lease::MoveToData()
{
    Return();
    m_place.m_use = Place::Use::Data;
    Renew();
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
