#include "webserver/services/login_log.h"

#include "platform/core/clock.h"
#include "platform/core/outside_text.h"
#include "webserver/services/log.h"

#include <map>
#include <memory>

namespace vellum::webserver {
namespace {

using std::chrono::milliseconds;

constexpr qint32 LoginTraceType = 2;
constexpr auto Burst = std::chrono::seconds(1);

} // namespace

LoginLog::LoginLog(AppFolder app)
    : m_app(std::move(app))
{
}

void LoginLog::Succeeded(const std::vector<LogLine>& lines)
{
    const std::lock_guard lock(m_mutex);
    Settle(TickCount());
    for (const auto& line : lines)
        Write(line);
}

void LoginLog::Failed(const QString& address, const std::vector<LogLine>& lines)
{
    const auto now = TickCount();
    const std::lock_guard lock(m_mutex);
    Settle(now);
    m_recentFailures.push_back(now);
    if (std::ssize(m_recentFailures) > FloodFailures + 1)
        m_recentFailures.pop_front();
    if (std::ssize(m_recentFailures) > FloodFailures && now - m_recentFailures.front() < Burst) {
        m_lastBurst = now;
        if (!std::exchange(m_flooding, true)) {
            m_periodStart = now;
            Write({"Login", "Many failed logins",
                   QString("More than %1 a second; one line a minute counts them until they stop").arg(FloodFailures)});
        }
    }
    if (!m_flooding) {
        for (const auto& line : lines)
            Write(line);
        return;
    }
    Hold(address);
}

void LoginLog::Refused(const QString& address, const LogLine& line)
{
    const std::lock_guard lock(m_mutex);
    Settle(TickCount());
    if (m_flooding)
        Hold(address);
    else
        Write(line);
}

void LoginLog::Hold(const QString& address)
{
    ++m_held;
    if (m_addresses.size() < AddressesCounted)
        m_addresses.insert(address);
    if (m_firstAddresses.size() < AddressesNamed && !m_firstAddresses.contains(address))
        m_firstAddresses << address;
}

void LoginLog::Settle(milliseconds now)
{
    if (!m_flooding)
        return;
    if (now - m_lastBurst >= SummaryPeriod) {
        WriteSummary(now);
        m_flooding = false;
        m_recentFailures.clear();
    } else if (now - m_periodStart >= SummaryPeriod) {
        WriteSummary(now);
    }
}

void LoginLog::WriteSummary(milliseconds now)
{
    if (m_held > 0) {
        QStringList named;
        for (const auto& address : std::as_const(m_firstAddresses))
            named << OutsideField(address);
        const auto addresses = m_addresses.size() < AddressesCounted ? QString::number(m_addresses.size())
                                                                     : QString("at least %1").arg(AddressesCounted);
        Write({"Login", "Failed logins",
               QString("%1 in %2 s from %3 addresses;First from %4")
                   .arg(m_held)
                   .arg((now - m_periodStart).count() / 1000)
                   .arg(addresses, named.join(u' '))});
    }
    m_periodStart = now;
    m_held = 0;
    m_addresses.clear();
    m_firstAddresses.clear();
}

void LoginLog::Write(const LogLine& line) const
{
    WriteServerLog(m_app, line.operation, line.message, line.comment, LoginTraceType);
}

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
