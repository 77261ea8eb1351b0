// One of the real programs, run for a driver.
#pragma once

#include <QProcess>

#include <chrono>

namespace vellum::test {

// Takes a free port, and comes back on the same one.
class ServerProcess
{
public:
    ServerProcess(const QString& program, QStringList arguments);
    ~ServerProcess() { Kill(); }
    Q_DISABLE_COPY_MOVE(ServerProcess)

    QString Url() const { return "http://" + m_address; }

    void Start();
    void Kill();
    void Signal(int signal) const;
    // The processor time that it has had so far, its own and the kernel's on its behalf.
    std::chrono::milliseconds ProcessorTime() const;
    // What it holds in memory now, in MiB.
    qint64 MemoryInUse() const;

private:
    QStringList m_arguments;
    QString m_address = "127.0.0.1:0";
    QProcess m_process;
};

} // namespace vellum::test
