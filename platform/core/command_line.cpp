#include "platform/core/command_line.h"

#include "platform/core/error.h"

#include <csignal>
#include <cstdio>

namespace vellum {

namespace {

sigset_t StopSignals()
{
    sigset_t signalSet;
    sigemptyset(&signalSet);
    sigaddset(&signalSet, SIGINT);
    sigaddset(&signalSet, SIGTERM);
    return signalSet;
}

} // namespace

int RunProgram(const char* name, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return 1;
    }
}

void ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments)
{
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    parser.addOption(help);
    if (!parser.parse(arguments))
        throw Error(ErrorCode::InvalidArgument, parser.errorText() + " Try --help.");
    if (parser.isSet(help))
        parser.showHelp();
}

StopSignal::StopSignal()
{
    const sigset_t signalSet = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signalSet, nullptr);
}

void StopSignal::Wait() const
{
    const sigset_t signalSet = StopSignals();
    int received = 0;
    sigwait(&signalSet, &received);
}

bool StopSignal::WaitFor(std::chrono::milliseconds time) const
{
    const sigset_t signalSet = StopSignals();
    const timespec limit{time.count() / 1000, time.count() % 1000 * 1000000};
    return sigtimedwait(&signalSet, nullptr, &limit) > 0;
}

} // namespace vellum
