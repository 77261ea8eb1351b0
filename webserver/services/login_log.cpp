/*
 * Decides for each login outcome whether its lines go to the server log now or are only counted,
 * so that floods and repetitions cannot fill it. Succeeded, Failed, Refused and Busy each lock
 * m_mutex and call Settle first, which writes the summaries that are due and ends a flood that has
 * died down. Failures share one flood state and its held counts, while successes are counted by
 * account and address in m_repeats. A summary that falls due waits for the next of these calls.
 */
#include "webserver/services/login_log.h"

#include "platform/core/clock.h"
#include "platform/core/outside_text.h"
#include "webserver/services/log.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

namespace vellum::webserver {
namespace {

using std::chrono::milliseconds;

constexpr qint32 LoginTraceType = 2;
constexpr auto Burst = std::chrono::seconds(1);

// From the first to the last of what was counted, so that a flood of a second reads as one.
QString SecondsText(milliseconds span)
{
    return QString::number(static_cast<double>(span.count()) / 1000, 'f', 1);
}

} // namespace

LoginLog::LoginLog(AppFolder app)
    : m_app(std::move(app))
{
}

void LoginLog::Succeeded(const QString& address, const QString& userName, const std::vector<LogLine>& lines)
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    Settle(now);
    // Folded, so that the same name typed in other letter case shares one count.
    const auto account = userName.toCaseFolded();
    // The lines written are forgotten for all accounts together, not for each in its own time.
    if (now - m_accountsSince >= SummaryPeriod) {
        m_accountsSince = now;
        m_accountWrites.clear();
    }
    auto key = account + u'\n' + address;
    auto named = QString("Remote Address:%1;User=%2").arg(OutsideField(address), OutsideField(userName));
    // Beyond those the account's logins from every further address are counted together, so that whoever knows a
    // password and has addresses to spare writes no more than that either.
    const auto fromMany = [&] {
        // With nothing after the line feed this is the entry that all further addresses of the
        // account share.
        key = account + u'\n';
        named = QString("Remote Address:many;User=%1").arg(OutsideField(userName));
    };
    if (!m_repeats.contains(key)) {
        if (m_repeats.size() >= AddressesCounted) {
            // Clearing the time lets SettleRepeats run even if it did so within the last second,
            // as room is needed now.
            m_repeatsSettled = {};
            SettleRepeats(now);
        }
        // Only a key not yet counted gets here; an address that already has an entry keeps it.
        if (m_repeats.size() >= AddressesCounted || m_accountWrites.value(account) >= AccountSuccessesWritten)
            fromMany();
    }
    auto found = m_repeats.find(key);
    if (found == m_repeats.end())
        found = m_repeats.insert(key, {.periodStart = now, .named = named});
    auto& repeats = *found;
    // Two limits hold at once, one for this entry and one for the account over all its addresses.
    // Past either, the login is only counted.
    if (repeats.written < SuccessesWritten && m_accountWrites.value(account) < AccountSuccessesWritten) {
        ++repeats.written;
        ++m_accountWrites[account];
        for (const auto& line : lines)
            Write(line);
        return;
    }
    if (repeats.held++ == 0)
        repeats.firstHeld = now;
    repeats.lastHeld = now;
}

void LoginLog::Failed(const QString& address, Failure kind, const std::vector<LogLine>& lines)
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    Settle(now);
    m_recentFailures.push_back(now);
    // One time more than FloodFailures is kept. If that were 10, eleven failures within 900 ms
    // would start a flood, while ten would not. The failure that tips it over is already held and
    // not written.
    if (std::ssize(m_recentFailures) > FloodFailures + 1)
        m_recentFailures.pop_front();
    if (std::ssize(m_recentFailures) > FloodFailures && now - m_recentFailures.front() < Burst)
        StartFlood(now);
    if (!m_flooding) {
        for (const auto& line : lines)
            Write(line);
        return;
    }
    Hold(address, kind, now);
}

// Refusals do not enter m_recentFailures, so they neither start a flood nor prolong one.
void LoginLog::Refused(const QString& address, bool firstOfRow, const LogLine& line)
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    Settle(now);
    if (m_flooding)
        Hold(address, Failure::Unchecked, now);
    else if (firstOfRow)
        Write(line);
}

void LoginLog::Busy(const QString& address, const QString& userName, const LogLine& line)
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    Settle(now);
    if (m_flooding) {
        Hold(address, Failure::Busy, now);
        return;
    }
    const auto key = userName.toCaseFolded() + u'\n' + address;
    // Outside a flood, the same user at the same address gets one such line in each SummaryPeriod.
    if (const auto written = m_busyWritten.constFind(key);
        written != m_busyWritten.cend() && now - *written < SummaryPeriod)
        return;
    if (!m_busyWritten.contains(key) && m_busyWritten.size() >= AddressesCounted) {
        // Room is made only for a new key, by dropping those whose period is over.
        m_busyWritten.removeIf([&](const auto& written) { return now - written.value() >= SummaryPeriod; });
        // So many users a minute are a flood of their own.
        if (m_busyWritten.size() >= AddressesCounted) {
            StartFlood(now);
            Hold(address, Failure::Busy, now);
            return;
        }
    }
    m_busyWritten.insert(key, now);
    Write(line);
}

// Also called while a flood is on, where it only moves m_lastBurst and so puts off the end. Like
// the steps below it takes no lock, and relies on the caller's.
void LoginLog::StartFlood(milliseconds now)
{
    m_lastBurst = now;
    if (!std::exchange(m_flooding, true)) {
        m_periodStart = now;
        Write({"Login", "Many failed logins",
               QString("More than %1 a second; one line a minute counts them until they stop").arg(FloodFailures)});
    }
}

void LoginLog::Hold(const QString& address, Failure kind, milliseconds now)
{
    // Must come before the count goes up, since all zeros mark the first failure held since the
    // last summary.
    if (std::ranges::all_of(m_held, [](qint64 held) { return held == 0; }))
        m_firstHeld = now;
    m_lastHeld = now;
    ++m_held.at(static_cast<size_t>(kind));
    if (m_addresses.size() < AddressesCounted)
        m_addresses.insert(address);
    if (m_firstAddresses.size() < AddressesNamed && !m_firstAddresses.contains(address))
        m_firstAddresses << address;
}

void LoginLog::Settle(milliseconds now)
{
    SettleRepeats(now);
    if (!m_flooding)
        return;
    // The flood ends when a whole SummaryPeriod has passed without a burst. Slower failures in
    // that time are still held, and go into this last summary.
    if (now - m_lastBurst >= SummaryPeriod) {
        WriteSummary(now);
        m_flooding = false;
        m_recentFailures.clear();
    } else if (now - m_periodStart >= SummaryPeriod) {
        WriteSummary(now);
    }
}

// Looked at once a second at most, since it goes through every account and address that logged in within the minute.
void LoginLog::SettleRepeats(milliseconds now)
{
    if (m_repeats.isEmpty() || now - m_repeatsSettled < Burst)
        return;
    m_repeatsSettled = now;
    m_repeats.removeIf([&](auto entry) {
        auto& repeats = entry.value();
        if (now - repeats.periodStart < SummaryPeriod)
            return false;
        // Once the entry is gone, the next login from there is written in full again.
        if (repeats.held == 0)
            return true;
        // They go on, and are counted until a minute passes without one.
        WriteRepeats(repeats);
        // Starts with its written lines used up, so further logins are counted at once. If none
        // come in the new period, the entry is dropped at its end.
        repeats = {.periodStart = now, .written = SuccessesWritten, .named = repeats.named};
        return false;
    });
}

void LoginLog::WriteSummary(milliseconds now)
{
    const auto held = [&](Failure kind) { return m_held.at(static_cast<size_t>(kind)); };
    // A period in which nothing was held writes no line, but still starts the next one below.
    if (const auto all = std::accumulate(m_held.begin(), m_held.end(), qint64(0)); all > 0) {
        QStringList named;
        for (const auto& address : std::as_const(m_firstAddresses))
            named << OutsideField(address);
        // The set stops growing at AddressesCounted, so a full set shows only a lower bound.
        const auto addresses = m_addresses.size() < AddressesCounted ? QString::number(m_addresses.size())
                                                                     : QString("at least %1").arg(AddressesCounted);
        Write({"Login", "Failed logins",
               QString("%1 in %2 s from %3 addresses;Checked %4;Unchecked %5;Busy %6;Unanswered %7;First from %8")
                   .arg(all)
                   .arg(SecondsText(m_lastHeld - m_firstHeld), addresses)
                   .arg(held(Failure::Checked))
                   .arg(held(Failure::Unchecked))
                   .arg(held(Failure::Busy))
                   .arg(held(Failure::Unanswered))
                   .arg(named.join(u' '))});
    }
    m_periodStart = now;
    m_held = {};
    m_addresses.clear();
    m_firstAddresses.clear();
}

// Five held logins, the first at 10.0 s and the last at 40.5 s, read as "5 more in 30.5 s". The
// caller resets the counts.
void LoginLog::WriteRepeats(Repeats& repeats) const
{
    Write({"Login", "Repeated logins",
           QString("%1;%2 more in %3 s")
               .arg(repeats.named)
               .arg(repeats.held)
               .arg(SecondsText(repeats.lastHeld - repeats.firstHeld))});
}

void LoginLog::Write(const LogLine& line) const
{
    WriteServerLog(m_app, line.operation, line.message, line.comment, LoginTraceType);
}

// The lock here guards only the map; each log has its own. Entries are not removed, so the
// reference stays valid after the lock is released.
LoginLog& LoginLogOf(const AppFolder& app)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<LoginLog>> logs;
    const std::lock_guard lock(mutex);
    auto& log = logs[app.Path()];
    if (!log)
        log = std::make_unique<LoginLog>(app);
    return *log;
}

} // namespace vellum::webserver
