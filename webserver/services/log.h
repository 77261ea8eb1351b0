// A text file of delimited lines that rolls over into numbered history files, and the server's own log.
#pragma once

#include "platform/core/clock.h"
#include "platform/core/outside_text.h"
#include "webserver/content/app_folder.h"

#include <QObject>
#include <QStringList>

namespace vellum::webserver {

// Any number of objects, in any threads and processes, may write to one file.
class cLog : public QObject
{
    Q_OBJECT

public:
    explicit cLog(const AppFolder& app);

    const QString& FileName() const { return m_fileName; }
    void SetFileName(QString fileName) { m_fileName = std::move(fileName); }
    const QString& Delimiter() const { return m_delimiter; }
    void SetDelimiter(QString delimiter) { m_delimiter = std::move(delimiter); }
    // The number of the oldest history file: 3 keeps ".000" to ".003", and 0 keeps none.
    int HistoryFiles() const { return m_historyFiles; }
    void SetHistoryFiles(int highestNumber) { m_historyFiles = highestNumber; }
    // Only stored: the size is checked before every line regardless.
    bool AutoRollover() const { return m_autoRollover; }
    void SetAutoRollover(bool autoRollover) { m_autoRollover = autoRollover; }
    int RolloverSize() const { return m_rolloverSize; }
    void SetRolloverSize(int kilobytes) { m_rolloverSize = kilobytes; }

    int LogSize() const; // in kilobytes
    bool Add(qint32 eventType, const QString& operation, const QString& message, const QString& comment, Time dateTime);
    bool ClearLog();
    QStringList LoadLog() const;
    int Count() const { return static_cast<int>(LoadLog().size()); }
    void Rollover();

signals:
    void NewEventRecorded(qint32 eventType, const QString& operation, const QString& message, const QString& comment,
                          vellum::Time dateTime);

private:
    QString FilePath() const;
    bool Append(const QString& line);
    void ShiftFiles();

    QString m_fileName;
    QString m_delimiter = QStringLiteral(", ");
    int m_historyFiles = 3;
    bool m_autoRollover = true;
    int m_rolloverSize = 512;
};

// Appends a line to "VellumWebServer.log", which rolls over at the size last set for its folder, and keeps four old
// files.
void WriteServerLog(const AppFolder& app, const QString& operation, const QString& message, const QString& comment,
                    qint32 eventType);

// The server log and each of its four old files roll over at this many kilobytes: with 10 MB in all they hold some
// 18,000 form logins, a day of a thousand users who log in a dozen times each, besides their failures.
inline constexpr int DefaultLogFileSize = 2048;

// As the folder's settings say; until they are read, the default.
void SetServerLogSize(const AppFolder& app, int kilobytes);
int ServerLogSize(const AppFolder& app);

} // namespace vellum::webserver
