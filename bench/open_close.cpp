// open-close: opening, refreshing and closing a favourite again and again must neither leak nor slow down.
#include "archive/sample/sample_ids.h"
#include "bench/benchmark.h"
#include "client/display/tramel_display.h"
#include "client/shell/display.h"
#include "tests/support/archive/test_archive.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

namespace vellum::bench {

namespace {

constexpr int WarmUpRounds = 20;
constexpr int MeasuredRounds = 200;
constexpr int ComparedRounds = 20;

double ResidentMiB()
{
    QFile pages("/proc/self/statm");
    pages.open(QIODevice::ReadOnly);
    return pages.readAll().split(' ').value(1).toDouble() * static_cast<double>(getpagesize()) / (1 << 20);
}

// The favourite shows trends, alarms and snapshots.
void OpenRefreshAndClose(client::Display& display)
{
    display.AddFavouriteItemByID(sample::ShiftOverview);
    auto* element = display.findChild<client::LMRTramelDisplay*>();
    if (!element || !element->RefreshData())
        throw Error(ErrorCode::Internal, "The favourite could not be shown.");
    QCoreApplication::processEvents();
    emit element->Hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double MedianRoundMs(client::Display& display, int rounds)
{
    return MedianMs(rounds, [&] { return TimeMs([&] { OpenRefreshAndClose(display); }); });
}

// Ours is a round among the last twenty, and the reference one among the first twenty after the warm-up.
Figure MeasureOpenClose()
{
    const test::TestArchive archive;
    client::Display display;
    display.SetQRXClientConnection(archive.Connect());
    display.resize(1000, 800);
    display.show();

    MedianRoundMs(display, WarmUpRounds);
    const double before = ResidentMiB();
    const double first = MedianRoundMs(display, ComparedRounds);
    MedianRoundMs(display, MeasuredRounds - 2 * ComparedRounds);
    const double last = MedianRoundMs(display, ComparedRounds);
    const double after = ResidentMiB();
    return {last, first,
            QString::asprintf("memory=%.1fMiB->%.1fMiB (%+.1f%%)", before, after, (after / before - 1) * 100)};
}

const Benchmark openClose("open-close", MeasureOpenClose);

} // namespace

} // namespace vellum::bench
