/*
 * Runs the viewer as a child process and talks to it over its standard input and output, one line
 * per command and one line per answer. Ask is the single exchange that all else rests on; Await
 * repeats it until the answer contains what the step needs. The constructor must complete the
 * environment before it starts the process, because a running process no longer takes changes to
 * it. Close, Terminate and the destructor all end in EndsWell, which judges the exit.
 */
#include "tests/apps/client/viewer.h"

#include "tests/support/common/paths.h"

#include <QFile>
#include <QThread>

namespace vellum::test {

namespace {

constexpr int PatienceMs = 60000;

} // namespace

Viewer::Viewer(const Installation& installation, const QString& language, std::optional<QSize> screen)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANGUAGE", language);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (screen) {
        QFile configuration(installation.Path() + "/screen.json");
        EXPECT_TRUE(configuration.open(QIODevice::WriteOnly));
        configuration.write(QString(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                                .arg(screen->width())
                                .arg(screen->height())
                                .toUtf8());
        environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + configuration.fileName());
    }
    environment.insert("QT_PLUGIN_PATH", BuildPath("tests/plugins"));
    environment.insert("QT_QPA_GENERIC_PLUGINS", "remote-user");
    environment.insert("XDG_DATA_HOME", installation.Path() + "/profile");
    environment.insert("XDG_CACHE_HOME", installation.Path() + "/cache");
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(BuildPath("bin/vellum-viewer"), {installation.Url()});
    if (!screen)
        Ask("enlarge");
}

std::pair<QRect, QRect> Viewer::Place()
{
    // An answer such as "10 20 300 200 on 0 0 800 600" becomes eight numbers, the window's from
    // index 0 and the screen's from index 4. A number that is absent reads as 0.
    const auto numbers = Ask("place").remove("on ").split(' ');
    const auto rect = [&](int first) {
        return QRect(numbers.value(first).toInt(), numbers.value(first + 1).toInt(), numbers.value(first + 2).toInt(),
                     numbers.value(first + 3).toInt());
    };
    return {rect(0), rect(4)};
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
    // The result is ignored because it is also false for a process that had ended before, as when
    // the destructor runs after Close. The state tells both cases apart from a time-out.
    m_process.waitForFinished(PatienceMs);
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0;
}

QString Viewer::Ask(const QString& command)
{
    m_process.write(command.toUtf8() + '\n');
    while (!m_process.canReadLine()) {
        // An answer may arrive in pieces, so the patience applies to each wait for more bytes and
        // not to the whole line.
        if (!m_process.waitForReadyRead(PatienceMs))
            throw Error(ErrorCode::InputOutput, "The viewer did not answer: " + command);
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

void Viewer::Await(const QString& command, const QString& part)
{
    const QDeadlineTimer deadline(PatienceMs);
    // The command is sent anew on each round, so it must be one that may be repeated until it
    // succeeds. The deadline is looked at only after an unfit answer, so even a late first answer
    // counts.
    for (auto answer = Ask(command); !answer.contains(part); answer = Ask(command)) {
        if (deadline.hasExpired()) {
            throw Error(ErrorCode::Internal,
                        QString("'%1' gave '%2', without '%3'. On screen: %4").arg(command, answer, part, Ask("look")));
        }
        QThread::msleep(50);
    }
}

} // namespace vellum::test
