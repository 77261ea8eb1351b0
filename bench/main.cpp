// vellum-bench: prints one line for each figure.
#include "bench/benchmark.h"
#include "platform/core/command_line.h"
#include "platform/core/error.h"

#include <QApplication>

#include <cstdio>

using namespace vellum;

namespace {

int Measure()
{
    // The map is ordered by name, and so are the help text and a run without arguments.
    const auto& all = bench::Benchmark::All();
    QStringList known;
    for (const auto& [name, measure] : all)
        known << name;

    QCommandLineParser parser;
    parser.setApplicationDescription("Measures Vellum against references taken in the same run. Lower is better.");
    parser.addPositionalArgument("name", "All when none is given: " + known.join(", "), "[NAME...]");
    ParseCommandLine(parser, QCoreApplication::arguments());

    const auto names = parser.positionalArguments().isEmpty() ? known : parser.positionalArguments();
    // The names are checked before the first measurement, so a mistyped last name fails at once
    // and not after minutes of work.
    for (const auto& name : names) {
        if (!known.contains(name))
            throw Error(ErrorCode::InvalidArgument, QString("There is no benchmark '%1'.").arg(name));
    }
    for (const auto& name : names) {
        const auto figure = all.at(name)();
        // A ratio above 1 means slower than the reference: 30 ms against 20 ms prints 1.500.
        std::printf("%s ours=%.3fms reference=%.3fms ratio=%.3f%s%s\n", qPrintable(name), figure.oursMs,
                    figure.referenceMs, figure.oursMs / figure.referenceMs, figure.remark.isEmpty() ? "" : " ",
                    qPrintable(figure.remark));
        // Lets a finished line through a pipe at once, even if a later benchmark throws.
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when constructed. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QApplication application(argc, argv);
    // A fixed style keeps the desktop's own from changing what is painted.
    QApplication::setStyle("Fusion");
    return RunProgram("vellum-bench", Measure);
}
