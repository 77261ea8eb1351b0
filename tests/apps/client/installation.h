// A sample installation in a folder of its own, made and served by the real programs as ./run does it.
#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace vellum::test {

struct Outcome
{
    int exitCode = 0; // -1 after a crash
    QString output;
    QString errors;
};

Outcome RunToEnd(const QString& program, const QStringList& arguments, const QByteArray& input = {});

class Installation
{
public:
    static constexpr auto Password = "open, sesame";

    // Leaves both servers running, on free ports.
    Installation();
    ~Installation();
    Q_DISABLE_COPY_MOVE(Installation)

    QString Path() const { return m_folder.path(); }
    const QString& Url() const { return m_url; }

    void Start();
    void StopArchive();
    void Stop();

private:
    QTemporaryDir m_folder;
    QProcess m_archive;
    QProcess m_server;
    QString m_url;
};

} // namespace vellum::test
