// The server log's lines of logins, which a flood of failed logins must not roll out of the log.
#pragma once

#include "webserver/content/app_folder.h"

#include <QSet>
#include <QStringList>

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace vellum::webserver {

struct LogLine
{
    QString operation;
    QString message;
    QString comment;
};

// A login's lines are written together once it is known how it went. A success is always written, and so is a
// failure while they come one by one. Once more than FloodFailures fail within a second, from whatever addresses, the
// failures are counted instead: a line says so, and then one line a minute says how many failed, from how many
// addresses, and the first few of them. A minute after the last such second the flood is over, and failures are
// written one by one again. It runs on TickCount(), so a ManualClock steers it. For any thread.
class LoginLog
{
public:
    static constexpr int FloodFailures = 5;
    static constexpr auto SummaryPeriod = std::chrono::minutes(1);
    static constexpr int AddressesNamed = 5;
    // So that a flood from a great many addresses costs no more memory than this.
    static constexpr qsizetype AddressesCounted = 10'000;

    explicit LoginLog(AppFolder app);

    void Succeeded(const std::vector<LogLine>& lines);
    void Failed(const QString& address, const std::vector<LogLine>& lines);
    // A login turned away without a check. It starts no flood, since a row of them follows the failures of one
    // address, but is counted with the failures during one.
    void Refused(const QString& address, const LogLine& line);

private:
    void Write(const LogLine& line) const;
    // Writes the count that is due, and ends a flood that is over.
    void Settle(std::chrono::milliseconds now);
    void WriteSummary(std::chrono::milliseconds now);
    void Hold(const QString& address);

    const AppFolder m_app;
    std::mutex m_mutex;
    std::deque<std::chrono::milliseconds> m_recentFailures; // at most FloodFailures + 1
    bool m_flooding = false;
    std::chrono::milliseconds m_lastBurst{0};
    std::chrono::milliseconds m_periodStart{0};
    qint64 m_held = 0;
    QSet<QString> m_addresses;
    QStringList m_firstAddresses;
};

// One for each application folder, for as long as the process runs.
LoginLog& LoginLogOf(const AppFolder& app);

} // namespace vellum::webserver
