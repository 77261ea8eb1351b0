// What all programs do alike: --help, one clear line for a failure, and stopping on a signal.
#pragma once

#include <QCommandLineParser>

#include <functional>

namespace vellum {

// Runs a program's body. An error ends it with "NAME: description" on standard error and the exit code 1.
int RunProgram(const char* name, const std::function<int()>& body);

// Adds --help, which prints and exits. Raises for an unknown option or a missing value.
void ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments);

// Holds back Ctrl-C and SIGTERM so that a server can stop in order. Create it before any thread starts.
class StopSignal
{
public:
    StopSignal();

    void Wait() const;
    // True when the signal came within the time.
    bool WaitFor(std::chrono::milliseconds time) const;
};

} // namespace vellum
