#include "tests/faults/headless/server_process.h"

#include "tests/support/common/paths.h"
#include "tests/support/common/testing.h"

#include <QFile>

#include <csignal>

#include <unistd.h>

#include <sys/prctl.h>

namespace vellum::test {

ServerProcess::ServerProcess(const QString& program, QStringList arguments)
    : m_arguments(std::move(arguments))
{
    m_process.setProgram(BuildPath("bin/" + program));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    Start();
}

void ServerProcess::Start()
{
    m_process.setArguments(m_arguments + QStringList{"--listen", m_address});
    m_process.start();
    ASSERT_TRUE(m_process.waitForReadyRead()) << "it did not start";
    m_address = QString(m_process.readLine()).section('/', 2, 2).trimmed();
}

void ServerProcess::Kill()
{
    EXPECT_EQ(m_process.state(), QProcess::Running) << "it ended by itself";
    m_process.kill();
    m_process.waitForFinished();
}

void ServerProcess::Signal(int signal) const
{
    ASSERT_GT(m_process.processId(), 0);
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
}

std::chrono::milliseconds ServerProcess::ProcessorTime() const
{
    QFile stat(QString("/proc/%1/stat").arg(m_process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // The name in brackets may hold blanks; the fields after it are counted from its end.
    const auto fields = stat.readAll().split(')').last().split(' ');
    const auto ticks = fields.value(12).toLongLong() + fields.value(13).toLongLong();
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

qint64 ServerProcess::MemoryInUse() const
{
    QFile status(QString("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const auto line = QString(status.readAll()).section("VmRSS:", 1).section('\n', 0, 0);
    return line.simplified().section(' ', 0, 0).toLongLong() / 1024;
}

} // namespace vellum::test
