// Counts failed logins by who tried them, and turns that one away for a while once too many have failed.
#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace vellum {

// A key is an address, or an account at an address. It runs on TickCount(), so a ManualClock steers it. For any thread.
//
// Once `failures` logins of a key have failed within `window`, its next logins are refused at once, for `firstWait`
// after the last attempt and twice as long after each further one, up to `longestWait`. A refused login counts as an
// attempt too. When the time is up one login is checked, and the others that come meanwhile are refused. Below the
// limit at most as many are checked at once as failures are left, so that a crowd of guesses costs no more checks than
// one guess after another; the others wait their turn, for `longestQueue` at most. A success clears the key.
class LoginThrottle
{
public:
    struct Rules
    {
        int failures = 5;
        std::chrono::milliseconds window = std::chrono::minutes(15);
        std::chrono::milliseconds firstWait = std::chrono::seconds(1);
        std::chrono::milliseconds longestWait = std::chrono::minutes(15);
        // On the steady clock, which no ManualClock holds still. Then the login is turned away as crowded, which is
        // neither a refusal nor a failure.
        std::chrono::milliseconds longestQueue = std::chrono::seconds(30);
        // Past that the keys that hold nothing back are forgotten, and then the eighth that was used longest ago of
        // those that only count failures. A refusal in force, and a check under way, are kept until they end; while
        // they alone fill the table, a login with a new key is turned away as crowded.
        qsizetype mostKeys = 100'000;
    };

    LoginThrottle();
    explicit LoginThrottle(const Rules& rules);

    const Rules& Limits() const { return m_rules; }
    qsizetype KeyCount() const;

    struct Admission
    {
        // Zero when the login may be checked now; it then needs exactly one Succeeded, Failed or Abandoned. Otherwise
        // how long the key is refused.
        std::chrono::milliseconds wait{0};
        int refusedInARow = 0; // this one among them
        // Neither admitted nor refused: its turn did not come in time, and nothing was counted.
        bool crowded = false;
    };
    // A caller with a deadline of its own, earlier than `longestQueue`, waits its turn until then at most.
    Admission Admit(const QString& key, std::optional<std::chrono::steady_clock::time_point> turnDeadline = {});
    void Succeeded(const QString& key);
    void Failed(const QString& key);
    // Neither: the login could not be checked, as when the archive is not there.
    void Abandoned(const QString& key);

    // A success that needed no check: forgets the key's failures, while checks that are under way go on.
    void Clear(const QString& key);

    // Those that wait their turn.
    int Waiting() const;
    // True while a login of the key would only wait for the checks of others to end, or be turned away as crowded.
    // A look, which changes nothing.
    bool WouldWait(const QString& key) const;

private:
    struct Record
    {
        std::vector<std::chrono::milliseconds> failures; // the latest, oldest first, within the window
        int further = 0;                                 // attempts since the limit was reached
        std::chrono::milliseconds refusedUntil{0};
        int checking = 0;
        int refusedInARow = 0;
        std::chrono::milliseconds lastUsed{0};
    };

    // Null when the table has no room for a new key.
    Record* Find(const QString& key, std::chrono::milliseconds now);
    void ClearRecord(QHash<QString, Record>::iterator record, int checking);
    // False when nothing could go.
    bool Forget(std::chrono::milliseconds now);
    static bool IsInForce(const Record& record, std::chrono::milliseconds now);
    void Prune(Record& record, std::chrono::milliseconds now) const;
    void CountFailure(Record& record, std::chrono::milliseconds now) const;
    bool HoldsBack(const Record& record, std::chrono::milliseconds now) const;

    const Rules m_rules;
    mutable std::mutex m_mutex;
    std::condition_variable m_turn;
    int m_waiting = 0;
    QHash<QString, Record> m_records;
};

// One login's way through a throttle. What is neither Succeeded nor Failed is Abandoned.
class LoginTicket
{
public:
    LoginTicket(LoginThrottle& throttle, QString key,
                std::optional<std::chrono::steady_clock::time_point> turnDeadline = {});
    ~LoginTicket();
    Q_DISABLE_COPY_MOVE(LoginTicket)

    bool Admitted() const { return m_admission.wait == std::chrono::milliseconds::zero() && !Crowded(); }
    // Not admitted, since others were checked until the deadline; no refusal either.
    bool Crowded() const { return m_admission.crowded; }
    // How long the key is refused, when the login was not admitted.
    std::chrono::milliseconds Wait() const { return m_admission.wait; }
    // The first refusal after a check, which is worth a line in a log; the others that follow it are not.
    bool FirstRefusal() const { return m_admission.refusedInARow == 1; }
    // In whole seconds, rounded up.
    qint64 WaitSeconds() const;

    void Succeeded();
    void Failed();

private:
    LoginThrottle& m_throttle;
    const QString m_key;
    const LoginThrottle::Admission m_admission;
    bool m_open;
};

} // namespace vellum
