// A program that a test starts and talks to through pipes. It is started with posix_spawn, never by forking the test:
// a fork copies a process whose other threads may be caught half way through a step, and the thread sanitizer cannot
// follow the way QProcess forks, so that every later thread of the test would be refused.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <utility>

#include <sys/types.h>
#include <sys/wait.h>

namespace vellum::test {

class ChildProgram
{
public:
    struct Options
    {
        QString workingDirectory; // the test's own when empty
        bool mergeErrors = false; // standard error joins the output
    };

    // A program without a slash is looked up on the path. When it cannot be started, it has finished with exit code
    // 127, as a shell reports it.
    ChildProgram(const QString& program, const QStringList& arguments, const Options& options);
    ChildProgram(const QString& program, const QStringList& arguments)
        : ChildProgram(program, arguments, Options())
    {
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    ~ChildProgram(); // kills it when it still runs

    void Write(const QByteArray& input);
    void CloseInput();

    // The next line of its output, with its line end; empty when none came within the limit.
    QByteArray ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(30));
    [[nodiscard]] bool WaitForFinished(std::chrono::milliseconds limit = std::chrono::seconds(30));

    void Terminate(); // SIGTERM
    void Kill();      // SIGKILL

    // Once it has finished: whether it exited by itself rather than by a signal, and with what code.
    bool ExitedNormally() const { return m_finished && WIFEXITED(m_status); }
    int ExitCode() const { return ExitedNormally() ? WEXITSTATUS(m_status) : -1; }

    // What it has written that was not read as a line yet.
    QByteArray TakeOutput() { return std::exchange(m_output, {}); }
    QByteArray TakeErrors() { return std::exchange(m_errors, {}); }

private:
    // Waits at most `wait` milliseconds for output, and takes what came; false when nothing did.
    bool Pump(int wait);
    bool Reading() const;
    void Reap(bool block);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_outputPipe = -1;
    int m_errorPipe = -1;
    QByteArray m_output;
    QByteArray m_errors;
    bool m_finished = false;
    int m_status = 0;
};

// Runs a program to its end with the given input.
struct ProgramOutcome
{
    int exitCode;
    QByteArray output;
    QByteArray errors;
};
ProgramOutcome RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                          const ChildProgram::Options& options = {});

} // namespace vellum::test
