/*
 * Starts a program with its standard streams on pipes and collects what it writes while waiting
 * for it. Pump() moves output from the pipes into buffers, Reap() notes the end of the process,
 * and the waiting functions alternate between them until a deadline. A descriptor of -1 means
 * closed, and m_finished means that the process number must no longer be used. RunProgram() wraps
 * the whole course: start, write, close the input, wait, collect.
 */
#include "tests/support/common/child_program.h"

#include "tests/support/common/testing.h"

#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace vellum::test {
namespace {

using Clock = std::chrono::steady_clock;

// Can be called again on a closed descriptor, since the first call leaves -1 behind.
void Close(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

int MillisecondsUntil(Clock::time_point deadline)
{
    // Rounded up, so that 0.4 ms left becomes 1 and the caller does not spin on waits of 0. A
    // negative number would make poll() wait without end.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

} // namespace

ChildProgram::ChildProgram(const QString& program, const QStringList& arguments, const Options& options)
{
    // Close-on-exec keeps the original ends out of the child, while the copies made by dup2 stay
    // open there. Had it inherited the writing end of its own input, it would never see that input
    // end.
    int input[2], output[2], errors[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0
        || (!options.mergeErrors && ::pipe2(errors, O_CLOEXEC) != 0))
        qFatal("ChildProgram: no pipes");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, options.mergeErrors ? output[1] : errors[1], STDERR_FILENO);
    const auto folder = QDir::toNativeSeparators(options.workingDirectory).toLocal8Bit();
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());

    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const auto& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    // These pointers lead into texts, which must stay unchanged until the program is started.
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    ::close(input[0]);
    ::close(output[1]);
    // The child has its own copies. While a writing end stayed open here, reading would never
    // reach the end of the output.
    if (errors[1] >= 0)
        ::close(errors[1]);
    m_input = input[1];
    m_outputPipe = output[0];
    m_errorPipe = errors[0];
    if (failed != 0) {
        m_pid = -1;
        m_finished = true;
        // A wait status holds the exit code in its second byte, so a failed start looks like a
        // program that ended with 127, the code shells use for a command not found.
        m_status = 127 << 8;
        m_errors = QByteArray("cannot start ") + argv[0] + ": " + std::strerror(failed) + '\n';
    }
}

ChildProgram::~ChildProgram()
{
    if (!m_finished) {
        // Killing first keeps the blocking wait short, and the wait leaves no zombie behind.
        Kill();
        Reap(true);
    }
    Close(m_input);
    Close(m_outputPipe);
    Close(m_errorPipe);
}

void ChildProgram::Write(const QByteArray& input)
{
    // A program that ends before it reads all of its input must not take the test with it.
    std::signal(SIGPIPE, SIG_IGN);
    // A write may take only part of the input, so it goes on from there. An interrupted call adds
    // 0 and is repeated; any other error drops the rest.
    for (qsizetype written = 0; m_input >= 0 && written < input.size();) {
        const auto count = ::write(m_input, input.constData() + written, input.size() - written);
        if (count < 0 && errno != EINTR)
            return;
        written += std::max<ssize_t>(count, 0);
    }
}

void ChildProgram::CloseInput()
{
    Close(m_input);
}

// Waits at most the given milliseconds, then reads up to 4096 bytes from each pipe that is ready.
// False means that nothing was open or nothing came; true may also mean that a pipe has just
// reached its end.
bool ChildProgram::Pump(int wait)
{
    pollfd descriptors[2];
    int* pipes[2];
    QByteArray* buffers[2];
    nfds_t count = 0;
    for (auto [pipe, buffer] : {std::pair{&m_outputPipe, &m_output}, std::pair{&m_errorPipe, &m_errors}}) {
        if (*pipe >= 0) {
            descriptors[count] = {*pipe, POLLIN, 0};
            pipes[count] = pipe;
            buffers[count++] = buffer;
        }
    }
    if (count == 0 || ::poll(descriptors, count, wait) <= 0)
        return false;
    for (nfds_t at = 0; at < count; ++at) {
        // Any event counts, not just POLLIN: when the writer is gone, a hang-up may come alone,
        // and the read of 0 bytes is what closes the pipe.
        if (!descriptors[at].revents)
            continue;
        char chunk[4096];
        const auto read = ::read(descriptors[at].fd, chunk, sizeof chunk);
        if (read > 0)
            buffers[at]->append(chunk, read);
        else if (read == 0 || errno != EINTR)
            Close(*pipes[at]);
    }
    return true;
}

bool ChildProgram::Reading() const
{
    return m_outputPipe >= 0 || m_errorPipe >= 0;
}

void ChildProgram::Reap(bool block)
{
    if (m_finished)
        return;
    int status = 0;
    const auto reaped = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    // While the program runs, WNOHANG gives 0 and nothing changes. An interrupted call is left for
    // the next attempt.
    if (reaped == m_pid || (reaped < 0 && errno != EINTR)) {
        m_finished = true;
        m_status = status;
    }
}

QByteArray ChildProgram::ReadLine(std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!m_output.contains('\n') && m_outputPipe >= 0 && Clock::now() < deadline)
        Pump(MillisecondsUntil(deadline));
    const auto end = m_output.indexOf('\n');
    // At the deadline or the end of the output, an unfinished line stays in the buffer. With
    // "a\nb" the call returns "a\n" and keeps "b".
    if (end < 0)
        return {};
    const auto line = m_output.first(end + 1);
    m_output.remove(0, end + 1);
    return line;
}

bool ChildProgram::WaitForFinished(std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    // Reaping comes before the deadline check, so even a limit of 0 notices a program that has
    // already ended.
    for (Reap(false); !m_finished; Reap(false)) {
        if (Clock::now() >= deadline)
            return false;
        // What it writes is read meanwhile, so that it never waits for room in a full pipe.
        const int wait = std::min(MillisecondsUntil(deadline), 20);
        // With both pipes closed Pump() would return at once and the loop would spin; poll()
        // without descriptors simply sleeps, for 20 ms at most.
        if (!Reading())
            ::poll(nullptr, 0, wait);
        else
            Pump(wait);
    }
    // What it wrote just before it ended. A program that it started may hold the pipes open, so wait for no more.
    while (Reading() && Pump(0)) {
    }
    return true;
}

void ChildProgram::Terminate()
{
    // Once the process is reaped, its number may belong to another one.
    if (!m_finished)
        ::kill(m_pid, SIGTERM);
}

void ChildProgram::Kill()
{
    if (!m_finished)
        ::kill(m_pid, SIGKILL);
}

ProgramOutcome RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input,
                          const ChildProgram::Options& options)
{
    ChildProgram child(program, arguments, options);
    child.Write(input);
    // A program that reads to the end of its input can finish only after this.
    child.CloseInput();
    if (!child.WaitForFinished()) {
        // The test goes on with what has been collected so far, and the destructor then kills the
        // program.
        ADD_FAILURE() << program << " did not finish";
    }
    return {child.ExitCode(), child.TakeOutput(), child.TakeErrors()};
}

} // namespace vellum::test
