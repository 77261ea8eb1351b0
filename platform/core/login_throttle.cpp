/*
 * Decides for each key whether a login is checked now, waits its turn or is turned away. A
 * LoginTicket asks Admit when it is built and reports one outcome later, which gives back the
 * place that Admit counted in the record and wakes the waiting logins. One mutex guards the
 * records, and Admit gives it up while it waits. Refusals and failures are timed by TickCount, the
 * wait for a turn by the steady clock.
 */
#include "platform/core/login_throttle.h"

#include "platform/core/clock.h"

#include <algorithm>

namespace vellum {

using std::chrono::milliseconds;

LoginThrottle::LoginThrottle()
    : LoginThrottle(Rules())
{
}

LoginThrottle::LoginThrottle(const Rules& rules)
    : m_rules(rules)
{
}

qsizetype LoginThrottle::KeyCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_records.size();
}

int LoginThrottle::Waiting() const
{
    const std::lock_guard lock(m_mutex);
    return m_waiting;
}

bool LoginThrottle::WouldWait(const QString& key) const
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    const auto found = m_records.constFind(key);
    if (found == m_records.cend())
        return false;
    // Failures that are too old are skipped rather than removed, since this look must leave the
    // record as it is.
    const auto failed =
        std::ranges::count_if(found->failures, [&](milliseconds time) { return now - time < m_rules.window; });
    const bool refused = now < found->refusedUntil || (failed >= m_rules.failures && found->checking > 0);
    // With a limit of 5, 3 failures and 2 checks under way make a further login wait.
    return !refused && failed + found->checking >= m_rules.failures && found->checking > 0;
}

LoginThrottle::Admission LoginThrottle::Admit(const QString& key,
                                              std::optional<std::chrono::steady_clock::time_point> turnDeadline)
{
    const auto longest = std::chrono::steady_clock::now() + m_rules.longestQueue;
    const auto deadline = turnDeadline ? std::min(longest, *turnDeadline) : longest;
    std::unique_lock lock(m_mutex);
    for (bool late = false;;) {
        // Found again each time, since others may have added keys or forgotten this one meanwhile.
        const auto now = TickCount();
        auto* found = Find(key, now);
        if (!found)
            return {.crowded = true};
        auto& record = *found;
        Prune(record, now);
        const auto failed = std::ssize(record.failures);
        const bool atLimit = failed >= m_rules.failures;
        const auto refuse = [&] {
            // The cap keeps the count from overflowing, and it never falls back to 1, which would
            // look like a first refusal.
            record.refusedInARow = std::min(record.refusedInARow, 1 << 20) + 1;
            // The failures may have left the window while the refusal still runs; CountFailure
            // then does not extend it, and the little time left is raised to firstWait.
            return Admission{std::max(record.refusedUntil - now, m_rules.firstWait), record.refusedInARow};
        };
        // At the limit a single login is checked once the refusal is over. Others that arrive
        // during that check count as failures and extend the refusal, which has to happen before
        // refuse reads it.
        if (now < record.refusedUntil || (atLimit && record.checking > 0)) {
            CountFailure(record, now);
            return refuse();
        }
        // With 3 of 5 failures used, two logins are checked at once and a third waits. The second
        // condition lets the single login through when the limit is already reached.
        if (failed + record.checking < m_rules.failures || record.checking == 0) {
            ++record.checking;
            record.refusedInARow = 0;
            return {};
        }
        // Tested only after another round, so that a place that came free just at the deadline is
        // still taken.
        if (late)
            return {.crowded = true};
        ++m_waiting;
        late = m_turn.wait_until(lock, deadline) == std::cv_status::timeout;
        --m_waiting;
    }
}

void LoginThrottle::Succeeded(const QString& key)
{
    const std::lock_guard lock(m_mutex);
    // Waiters of all keys share m_turn, so waking just one might reach a login of another key.
    // They cannot look at the records before the lock is released.
    m_turn.notify_all();
    if (const auto found = m_records.find(key); found != m_records.end())
        ClearRecord(found, std::max(found->checking - 1, 0));
}

void LoginThrottle::Failed(const QString& key)
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    m_turn.notify_all();
    // A check under way holds its key, so it is there, unless the clock was turned back.
    auto* record = Find(key, now);
    if (!record)
        return;
    // The place is given back and the failure counted under the same lock. A waiter thus sees 3
    // failures and 2 checks turn into 4 and 1, which frees no place unless an old failure has
    // expired.
    record->checking = std::max(record->checking - 1, 0);
    Prune(*record, now);
    CountFailure(*record, now);
}

void LoginThrottle::Abandoned(const QString& key)
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    m_turn.notify_all();
    const auto found = m_records.find(key);
    if (found == m_records.end())
        return;
    found->checking = std::max(found->checking - 1, 0);
    // A login that could not be checked should leave no record behind if its key has nothing else
    // to keep.
    if (!HoldsBack(*found, now))
        m_records.erase(found);
}

void LoginThrottle::Clear(const QString& key)
{
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_records.find(key); found != m_records.end()) {
        // No check ended here, so the full number stays; the checks still report their own
        // outcomes.
        ClearRecord(found, found->checking);
        m_turn.notify_all();
    }
}

// Other checks of the same key may still be under way.
void LoginThrottle::ClearRecord(QHash<QString, Record>::iterator record, int checking)
{
    if (checking > 0)
        *record = {.checking = checking, .lastUsed = record->lastUsed};
    else
        m_records.erase(record);
}

LoginThrottle::Record* LoginThrottle::Find(const QString& key, milliseconds now)
{
    // Room is needed only for a new key, so a known one is found even in a full table. The pointer
    // holds only until the table changes or the lock is released.
    if (!m_records.contains(key) && m_records.size() >= m_rules.mostKeys && !Forget(now))
        return nullptr;
    auto& record = m_records[key];
    record.lastUsed = now;
    return &record;
}

// Many addresses may each try once, so their records must not pile up. What is in force, a refusal or a check under
// way, is never forgotten, or a flood of other keys would lift it. Failures below the limit may go: whoever can send
// such a flood has keys enough to guess with afresh anyway.
bool LoginThrottle::Forget(milliseconds now)
{
    for (auto record = m_records.begin(); record != m_records.end();)
        record = HoldsBack(*record, now) ? std::next(record) : m_records.erase(record);
    if (m_records.size() < m_rules.mostKeys)
        return true;
    // An eighth at a time, so that this is seldom needed.
    std::vector<milliseconds> uses;
    uses.reserve(m_records.size());
    for (const auto& record : std::as_const(m_records)) {
        if (!IsInForce(record, now))
            uses.push_back(record.lastUsed);
    }
    if (uses.empty())
        return false;
    // With 100,000 records this is index 12,499, so the 12,500 used longest ago go, along with any
    // last used at that same moment. The clamp keeps the index valid when fewer can go.
    const auto cut = uses.begin() + std::clamp<qsizetype>(std::ssize(m_records) / 8 - 1, 0, std::ssize(uses) - 1);
    std::ranges::nth_element(uses, cut);
    const auto limit = *cut;
    for (auto record = m_records.begin(); record != m_records.end();)
        record = !IsInForce(*record, now) && record->lastUsed <= limit ? m_records.erase(record) : std::next(record);
    return m_records.size() < m_rules.mostKeys;
}

void LoginThrottle::Prune(Record& record, milliseconds now) const
{
    std::erase_if(record.failures, [&](milliseconds time) { return now - time >= m_rules.window; });
}

void LoginThrottle::CountFailure(Record& record, milliseconds now) const
{
    // Taken before the new failure is added, so that reaching the limit starts at firstWait and
    // only the attempts after it double the wait. The caller must have pruned the record.
    const bool wasAtLimit = std::ssize(record.failures) >= m_rules.failures;
    record.failures.push_back(now);
    if (std::ssize(record.failures) > m_rules.failures)
        record.failures.erase(record.failures.begin());
    if (std::ssize(record.failures) < m_rules.failures) {
        record.further = 0;
        return;
    }
    record.further = wasAtLimit ? std::min(record.further + 1, 40) : 0;
    // Under the default rules the fifth failure gives 1 second, the sixth 2 and the seventh 4; the
    // fifteenth would give 1024 and is cut to 900.
    auto wait = m_rules.firstWait;
    for (int doubling = 0; doubling < record.further && wait < m_rules.longestWait; ++doubling)
        wait *= 2;
    record.refusedUntil = now + std::min(wait, m_rules.longestWait);
}

bool LoginThrottle::IsInForce(const Record& record, milliseconds now)
{
    return record.checking > 0 || now < record.refusedUntil;
}

bool LoginThrottle::HoldsBack(const Record& record, milliseconds now) const
{
    return IsInForce(record, now)
        || std::ranges::any_of(record.failures, [&](milliseconds time) { return now - time < m_rules.window; });
}

// The members depend on their order of declaration: Admit needs the stored key, and Admitted reads
// the stored admission. Building a ticket can block until the turn comes.
LoginTicket::LoginTicket(LoginThrottle& throttle, QString key,
                         std::optional<std::chrono::steady_clock::time_point> turnDeadline)
    : m_throttle(throttle)
    , m_key(std::move(key))
    , m_admission(throttle.Admit(m_key, turnDeadline))
    , m_open(Admitted())
{
}

LoginTicket::~LoginTicket()
{
    // Covers early returns and exceptions; without it the place would stay taken and hold back
    // later logins of the key.
    if (m_open)
        m_throttle.Abandoned(m_key);
}

qint64 LoginTicket::WaitSeconds() const
{
    // 1 and 1000 milliseconds both give 1 second, 1001 give 2.
    return (Wait().count() + 999) / 1000;
}

void LoginTicket::Succeeded()
{
    // Closes the ticket before reporting, so that a second report or the destructor does not give
    // the place back twice.
    if (std::exchange(m_open, false))
        m_throttle.Succeeded(m_key);
}

void LoginTicket::Failed()
{
    if (std::exchange(m_open, false))
        m_throttle.Failed(m_key);
}

} // namespace vellum
