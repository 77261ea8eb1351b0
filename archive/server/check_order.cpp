#include "archive/server/check_order.h"

#include "platform/core/clock.h"
#include "platform/http/ask_again.h"

#include <algorithm>

namespace vellum::archive {

using std::chrono::milliseconds;

CheckOrder::CheckOrder()
    : CheckOrder(Rules())
{
}

CheckOrder::CheckOrder(const Rules& rules)
    : m_rules(rules)
{
}

int CheckOrder::Waiting() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_waiting.size());
}

CheckOrder::Turn::Turn(CheckOrder& order, const QString& address,
                       std::optional<std::chrono::steady_clock::time_point> deadline)
    : m_order(order)
    , m_address(address)
    , m_deadline(deadline)
{
    m_outcome = order.Enter(*this);
}

CheckOrder::Turn::~Turn()
{
    if (m_outcome == Outcome::Waits) {
        // Granted meanwhile, it holds a check that it does not use.
        const std::lock_guard lock(m_order.m_mutex);
        const bool granted = m_waiter->granted;
        m_order.m_waiting.erase(m_waiter);
        --m_order.m_addresses[m_address].inSystem;
        if (granted) {
            --m_order.m_running;
            m_order.GrantNext();
        }
    } else if (m_outcome == Outcome::Checks) {
        m_order.Leave(m_address, m_failed);
    }
}

CheckOrder::Outcome CheckOrder::Turn::What()
{
    if (m_outcome == Outcome::Waits)
        m_outcome = m_order.Decide(*this);
    if (m_outcome == Outcome::Waits)
        throw http::AskAgainLater::InLine(m_since, true);
    return m_outcome;
}

CheckOrder::Outcome CheckOrder::Enter(Turn& turn)
{
    const auto& address = turn.m_address;
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    auto& known = Find(address, now);
    if (!known.triesSince || now - known.lastTry >= m_rules.recent)
        known.triesSince = now;
    known.lastTry = now;
    if (m_running < m_rules.atOnce && Pick(true, now) == m_waiting.end()) {
        ++known.inSystem;
        ++m_running;
        Granted(known, now);
        return Outcome::Checks;
    }
    if (Undecided() >= m_rules.waiting && !OnlyFrom(address)) {
        const auto worst = Pick(false, now);
        if (worst == m_waiting.end() || RankOf(worst->address, now, true) <= RankOf(address, now, false))
            return Outcome::Crowded;
        worst->pushedOut = true;
    }
    ++known.inSystem;
    // The waiter keeps its place while others come and go, and only its own turn erases it.
    turn.m_waiter = m_waiting.insert(m_waiting.end(), {address});
    return Outcome::Waits;
}

CheckOrder::Outcome CheckOrder::Decide(Turn& turn)
{
    const std::lock_guard lock(m_mutex);
    const auto& waiter = *turn.m_waiter;
    const bool late = turn.m_deadline && std::chrono::steady_clock::now() >= *turn.m_deadline;
    const auto outcome = waiter.granted   ? Outcome::Checks
                       : waiter.pushedOut ? Outcome::Crowded
                       : late             ? Outcome::Late
                                          : Outcome::Waits;
    if (outcome == Outcome::Waits)
        return outcome;
    m_waiting.erase(turn.m_waiter);
    // Found again, since others may have added addresses meanwhile.
    auto& found = m_addresses[turn.m_address];
    if (outcome == Outcome::Checks)
        Granted(found, TickCount());
    else
        --found.inSystem;
    return outcome;
}

void CheckOrder::Leave(const QString& address, bool failed)
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    --m_running;
    auto& known = m_addresses[address];
    --known.inSystem;
    if (failed) {
        known.failures.push_back(now);
        Keep(known.failures, now);
    }
    GrantNext();
}

// With the lock held, as are all that follow.
CheckOrder::Address& CheckOrder::Find(const QString& address, milliseconds now)
{
    if (!m_addresses.contains(address) && m_addresses.size() >= m_rules.mostAddresses)
        ForgetAddresses(now);
    auto& known = m_addresses[address];
    known.lastUsed = now;
    return known;
}

// Only what was checked counts, and what the address holds now, so that asking again costs nothing, while a crowd of
// tries from one address cannot fill the room as equals of a fresh one. A place kept for longer than `recent` is worth
// no more than one that old, so that nobody can queue up tries long ahead of those who come later.
CheckOrder::Rank CheckOrder::RankOf(const QString& address, milliseconds now, bool waits)
{
    const auto& known = m_addresses[address];
    const auto since = [&](const std::vector<milliseconds>& times, milliseconds span) {
        return std::ranges::count_if(times, [&](milliseconds time) { return now - time < span; });
    };
    const auto held = std::max(known.inSystem - (waits ? 1 : 0), 0);
    const auto checked = since(known.checks, m_rules.recent) + since(known.failures, m_rules.window) + held;
    return {static_cast<int>(checked), std::max(known.triesSince.value_or(now), now - m_rules.recent)};
}

void CheckOrder::Granted(Address& known, milliseconds now)
{
    known.checks.push_back(now);
    Keep(known.checks, now);
    known.triesSince.reset();
}

int CheckOrder::Undecided() const
{
    return static_cast<int>(
        std::ranges::count_if(m_waiting, [](const Waiter& waiter) { return !waiter.granted && !waiter.pushedOut; }));
}

// A crowd from one address, as from behind a proxy, takes its turns: turning it away would make room for nobody.
bool CheckOrder::OnlyFrom(const QString& address) const
{
    return std::ranges::all_of(m_waiting, [&](const Waiter& waiter) {
        return waiter.granted || waiter.pushedOut || waiter.address == address;
    });
}

// The best ranked that waits, the first that came among equals; or the worst, the last among equals. The end when none
// waits.
CheckOrder::Waiters::iterator CheckOrder::Pick(bool best, milliseconds now)
{
    auto picked = m_waiting.end();
    Rank pickedRank;
    for (auto waiter = m_waiting.begin(); waiter != m_waiting.end(); ++waiter) {
        if (waiter->granted || waiter->pushedOut)
            continue;
        const auto rank = RankOf(waiter->address, now, true);
        if (picked == m_waiting.end() || (best ? rank < pickedRank : rank >= pickedRank)) {
            picked = waiter;
            pickedRank = rank;
        }
    }
    return picked;
}

void CheckOrder::GrantNext()
{
    const auto now = TickCount();
    for (; m_running < m_rules.atOnce; ++m_running) {
        const auto next = Pick(true, now);
        if (next == m_waiting.end())
            return;
        next->granted = true;
    }
}

void CheckOrder::Keep(std::vector<milliseconds>& times, milliseconds now) const
{
    std::erase_if(times, [&](milliseconds time) { return now - time >= m_rules.window; });
    if (std::ssize(times) > m_rules.kept)
        times.erase(times.begin(), times.end() - m_rules.kept);
}

// Forgetting an address only lets it rank as one that has not failed, or lose its place; the throttle keeps its
// refusals.
void CheckOrder::ForgetAddresses(milliseconds now)
{
    std::vector<milliseconds> uses;
    for (auto known = m_addresses.begin(); known != m_addresses.end();) {
        Keep(known->checks, now);
        Keep(known->failures, now);
        if (known->inSystem > 0) {
            ++known;
        } else if (known->checks.empty() && known->failures.empty()
                   && (!known->triesSince || now - known->lastTry >= m_rules.recent)) {
            known = m_addresses.erase(known);
        } else {
            uses.push_back(known->lastUsed);
            ++known;
        }
    }
    if (m_addresses.size() < m_rules.mostAddresses || uses.empty())
        return;
    const auto cut = uses.begin() + std::clamp<qsizetype>(std::ssize(m_addresses) / 8 - 1, 0, std::ssize(uses) - 1);
    std::ranges::nth_element(uses, cut);
    const auto limit = *cut;
    for (auto known = m_addresses.begin(); known != m_addresses.end();)
        known = known->inSystem == 0 && known->lastUsed <= limit ? m_addresses.erase(known) : std::next(known);
}

} // namespace vellum::archive
