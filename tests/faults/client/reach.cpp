/*
 * Watches the events of the whole application and tallies them by kind and by text. The event
 * filter sorts windows, menus and charts, callers may add counts of their own, and the destructor
 * reports the totals.
 */
#include "tests/faults/client/reach.h"

#include "platform/ui/chart/chart.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>

#include <iostream>
#include <numeric>

namespace vellum::test {
namespace {

// Without the names and numbers in it, which would make every message a new one.
QString Gist(const QString& text)
{
    // Greedy, so all from the first quote to the last goes: "Delete 'A' or 'B'?" becomes "Delete
    // ?". simplified() has by then turned line breaks, which the dot would not match, into spaces.
    static const QRegularExpression particulars(R"('.*'|\d+)");
    return text.simplified().remove(particulars).remove('&').left(120);
}

} // namespace

Reach::Reach(Trial& trial)
    : m_trial(trial)
{
    qApp->installEventFilter(this);
}

Reach::~Reach()
{
    for (const auto& [kind, counts] : m_counts.asKeyValueRange()) {
        for (const auto& [which, count] : counts.asKeyValueRange())
            std::cout << "reached " << kind.constData() << ": " << which << " x" << count << '\n';
        // The trial prints its notes when it is destroyed, so it must outlive this object.
        m_trial.Note(std::accumulate(counts.begin(), counts.end(), 0), kind.constData());
    }
}

void Reach::Count(const char* kind, const QString& which)
{
    ++m_counts[kind][which];
}

bool Reach::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        CountShown(*static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::Paint) {
        if (auto* chart = qobject_cast<Chart*>(watched->parent()); chart && chart->SeriesCount() > 0) {
            const auto kind = static_cast<int>(chart->Series(0).Kind());
            Count("charts painted", QString("series kind %1%2").arg(kind).arg(chart->View3D() ? ", 3-D" : ""));
        }
    }
    return false;
}

void Reach::CountShown(QWidget& window)
{
    // A message box is a dialog too, so it has to be tested for first.
    if (const auto* box = qobject_cast<QMessageBox*>(&window)) {
        Count("message boxes", Gist(box->text()));
    } else if (qobject_cast<QDialog*>(&window)) {
        Count("dialogs", window.windowTitle().endsWith("Properties") ? "Properties" : Gist(window.windowTitle()));
    } else if (auto* menu = qobject_cast<QMenu*>(&window)) {
        // A menu can be shown many times. Without this, every showing would add a connection and
        // one choice would count more than once.
        menu->disconnect(this);
        connect(menu, &QMenu::triggered, this, [this](QAction* entry) { Count("menu entries", Gist(entry->text())); });
    } else if (window.windowType() == Qt::Popup) {
        Count("pop-ups", window.metaObject()->className());
    }
}

} // namespace vellum::test
