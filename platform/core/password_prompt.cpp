/*
 * Reads a password from standard input, twice and unseen on a terminal, once otherwise. The guard
 * keeps the earlier terminal settings in a variable of this namespace, from which both its
 * destructor and the interrupt handler restore them.
 */
#include "platform/core/password_prompt.h"

#include "platform/core/error.h"

#include <csignal>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace vellum {

namespace {

// Not a member, because a signal handler captures nothing and so cannot reach the guard object.
termios terminalBefore;

class EchoOff
{
public:
    EchoOff()
    {
        tcgetattr(STDIN_FILENO, &terminalBefore);
        std::signal(SIGINT, [](int signal) {
            tcsetattr(STDIN_FILENO, TCSANOW, &terminalBefore); // NOLINT(bugprone-signal-handler): POSIX allows it
            // Runs no destructors, hence the restore just before. SIGINT is 2, so the exit status
            // is 130.
            _exit(128 + signal);
        });
        auto silent = terminalBefore;
        // ECHONL still shows the line end, so the second prompt starts on a new line.
        silent.c_lflag = (silent.c_lflag & ~tcflag_t(ECHO)) | ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }

    ~EchoOff()
    {
        tcsetattr(STDIN_FILENO, TCSANOW, &terminalBefore);
        std::signal(SIGINT, SIG_DFL);
    }

    Q_DISABLE_COPY_MOVE(EchoOff)
};

QString ReadLine(const QString& prompt = {})
{
    std::cerr << prompt.toStdString();
    std::string line;
    std::getline(std::cin, line);
    if (line.ends_with('\r'))
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

QString ReadNewPassword(const QString& account)
{
    if (!isatty(STDIN_FILENO))
        return ReadLine();
    const EchoOff echoOff;
    auto password = ReadLine(QString("New password for %1: ").arg(account));
    if (ReadLine("Once more: ") != password)
        throw Error(ErrorCode::InvalidArgument, "The two passwords differ.");
    return password;
}

} // namespace vellum
