// The server log's lines of logins, which a flood of failed logins, or of successful ones, must not roll out of the
// log.
#pragma once

#include "webserver/content/app_folder.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>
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

// A login's lines are written together once it is known how it went. A failure is written while they come one by one.
// Once more than FloodFailures fail within a second, from whatever addresses, the failures are counted instead: a line
// says so, and then one line a minute says how many failed, of which kind, over what span, from how many addresses,
// and the first few of them. A minute after the last such second the flood is over, and failures are written one by
// one again. A success is written, but beyond SuccessesWritten a minute of one account from one address, or
// AccountSuccessesWritten from all its addresses, the rest are counted the same way, in a line a minute of their own,
// until a minute passes without them. A login turned away while the archive was busy is written
// once a minute for each user at an address. It runs on TickCount(), so a ManualClock steers it. For any thread.
class LoginLog
{
public:
    static constexpr int FloodFailures = 5;
    static constexpr auto SummaryPeriod = std::chrono::minutes(1);
    static constexpr int AddressesNamed = 5;
    // So that a flood from a great many addresses, accounts or users costs no more memory than this.
    static constexpr qsizetype AddressesCounted = 10'000;
    static constexpr int SuccessesWritten = 3; // a minute, of one account from one address
    // A minute, of one account from all its addresses: a shift of users of one group login in a minute, each from a
    // computer of its own, is written whole, and whoever knows a password and has addresses to spare writes no more.
    static constexpr int AccountSuccessesWritten = 600;

    // How a failed login ended, as the summary of a flood counts it.
    enum class Failure {
        Checked,    // the archive checked the password, and refused it
        Unchecked,  // refused without a check: too many failures, or a name that no account has
        Busy,       // turned away while others were checked
        Unanswered, // the archive did not answer, or the login did not finish
    };

    explicit LoginLog(AppFolder app);

    // `address` and `userName` only tell apart whose logins come again and again.
    void Succeeded(const QString& address, const QString& userName, const std::vector<LogLine>& lines);
    void Failed(const QString& address, Failure kind, const std::vector<LogLine>& lines);
    // A login turned away without a check. It starts no flood, since a row of them follows the failures of one
    // address, and only the first of a row is written; during a flood each is counted.
    void Refused(const QString& address, bool firstOfRow, const LogLine& line);
    // A login turned away while others were checked. It is no guess, and starts no flood.
    void Busy(const QString& address, const QString& userName, const LogLine& line);

private:
    struct Repeats
    {
        std::chrono::milliseconds periodStart{0};
        int written = 0;
        qint64 held = 0;
        std::chrono::milliseconds firstHeld{0};
        std::chrono::milliseconds lastHeld{0};
        QString named; // "engineer from 192.0.2.1", as the log shows it
    };

    void Write(const LogLine& line) const;
    // Writes the counts that are due, and ends a flood that is over.
    void Settle(std::chrono::milliseconds now);
    void SettleRepeats(std::chrono::milliseconds now);
    void WriteSummary(std::chrono::milliseconds now);
    void WriteRepeats(Repeats& repeats) const;
    void Hold(const QString& address, Failure kind, std::chrono::milliseconds now);
    void StartFlood(std::chrono::milliseconds now);

    const AppFolder m_app;
    std::mutex m_mutex;
    std::deque<std::chrono::milliseconds> m_recentFailures; // at most FloodFailures + 1
    bool m_flooding = false;
    std::chrono::milliseconds m_lastBurst{0};
    std::chrono::milliseconds m_periodStart{0};
    std::array<qint64, 4> m_held{}; // by Failure
    std::chrono::milliseconds m_firstHeld{0};
    std::chrono::milliseconds m_lastHeld{0};
    QSet<QString> m_addresses;
    QStringList m_firstAddresses;
    QHash<QString, Repeats> m_repeats; // by account and address
    std::chrono::milliseconds m_repeatsSettled{0};
    QHash<QString, int> m_accountWrites; // of the minute since m_accountsSince, by account
    std::chrono::milliseconds m_accountsSince{0};
    QHash<QString, std::chrono::milliseconds> m_busyWritten; // by user and address
};

// One for each application folder, for as long as the process runs.
LoginLog& LoginLogOf(const AppFolder& app);

} // namespace vellum::webserver
