#include "tests/apps/client/viewer.h"

#include "tests/support/common/paths.h"

#include <QThread>

namespace vellum::test {

namespace {

constexpr int PatienceMs = 60000;

} // namespace

Viewer::Viewer(const Installation& installation, const QString& language)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANGUAGE", language);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_PLUGIN_PATH", BuildPath("tests/plugins"));
    environment.insert("QT_QPA_GENERIC_PLUGINS", "remote-user");
    environment.insert("XDG_DATA_HOME", installation.Path() + "/profile");
    environment.insert("XDG_CACHE_HOME", installation.Path() + "/cache");
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(BuildPath("bin/vellum-viewer"), {installation.Url()});
    Ask("enlarge");
}

Viewer::~Viewer()
{
    Terminate();
}

bool Viewer::Close()
{
    CloseWindow();
    return EndsWell();
}

bool Viewer::Terminate()
{
    m_process.terminate();
    return EndsWell();
}

bool Viewer::EndsWell()
{
    m_process.waitForFinished(PatienceMs);
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0;
}

QString Viewer::Ask(const QString& command)
{
    m_process.write(command.toUtf8() + '\n');
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(PatienceMs))
            throw Error(ErrorCode::InputOutput, "The viewer did not answer: " + command);
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

void Viewer::Await(const QString& command, const QString& part)
{
    const QDeadlineTimer deadline(PatienceMs);
    for (auto answer = Ask(command); !answer.contains(part); answer = Ask(command)) {
        if (deadline.hasExpired()) {
            throw Error(ErrorCode::Internal,
                        QString("'%1' gave '%2', without '%3'. On screen: %4").arg(command, answer, part, Ask("look")));
        }
        QThread::msleep(50);
    }
}

} // namespace vellum::test
