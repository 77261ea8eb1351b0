// The eyes and hands of a test inside the real viewer, which knows nothing of them. Each line on standard input is a
// command, and is answered with one line on standard output:
//
//   script EXPRESSION   its value in the page
//   later SCRIPT        runs it in the page once "done" is answered, for a script that leads to a question
//   look                the texts in the front window, each in square brackets
//   type TEXT           presses its keys where the focus is
//   click TEXT          clicks the button or row of that text; "done" when there is one
//   open TEXT           the same with a double click
//   place               where the viewer's window is, frame and all, and on which free part of its screen:
//                       "X Y WIDTH HEIGHT on X Y WIDTH HEIGHT"
//   enlarge             makes the viewer's window big enough for every button
//   close               closes the viewer's window
#include "platform/ui/chart/chart.h"
#include "tests/support/pages/page_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QLabel>
#include <QScreen>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineView>

#include <iostream>

#include <unistd.h>

namespace vellum::test {

namespace {

// A text on the screen, and where to click it.
struct Sight
{
    QString text;
    QWidget* widget;
    QPoint position;
};

QWidget* MainWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    return *std::ranges::find_if(windows, [](const QWidget* window) { return window->inherits("QMainWindow"); });
}

void AddRows(std::vector<Sight>& sights, const QAbstractItemView& view, const QModelIndex& parent)
{
    for (int row = 0; row < view.model()->rowCount(parent); ++row) {
        const auto index = view.model()->index(row, 0, parent);
        if (const auto box = view.visualRect(index); !box.isEmpty())
            sights.push_back({index.data().toString(), view.viewport(), {box.left() + 30, box.center().y()}});
        if (qobject_cast<const QTreeView*>(&view))
            AddRows(sights, view, index);
    }
}

// Counts only when the series' own colour has come onto the screen.
QString DescribeSeries(Chart& chart, ChartSeries& series)
{
    const auto picture = chart.grab().toImage();
    int pixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            pixels += picture.pixelColor(x, y) == series.colour;
    }
    return (pixels > 100 ? "drawn: " : "not drawn: ") + series.Caption();
}

std::vector<Sight> Look()
{
    auto* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainWindow();
    std::vector<Sight> sights{{"title: " + window->windowTitle(), window}};
    for (auto* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
            sights.push_back({button->text().remove('&'), widget, {8, widget->height() / 2}});
        } else if (const auto* label = qobject_cast<QLabel*>(widget)) {
            sights.push_back({label->text(), widget});
        } else if (const auto* tabs = qobject_cast<QTabBar*>(widget)) {
            sights.push_back({"tab: " + tabs->tabText(tabs->currentIndex()), widget});
        } else if (widget->inherits("QTreeView") || widget->inherits("QTableView")) {
            AddRows(sights, *qobject_cast<QAbstractItemView*>(widget), {});
        } else if (auto* chart = qobject_cast<Chart*>(widget)) {
            for (int series = 0; series < chart->SeriesCount(); ++series)
                sights.push_back({DescribeSeries(*chart, chart->Series(series)), widget});
        }
    }
    return sights;
}

// After the answer, since what the user does may open a dialog that waits for the next command.
void Later(QWidget* target, const std::function<void()>& act)
{
    QTimer::singleShot(0, target, act);
}

QString Click(const QString& text, bool twice)
{
    const auto sights = Look();
    const auto sight = std::ranges::find(sights, text, &Sight::text);
    if (sight == sights.end() || !sight->widget->isEnabled())
        return "absent";
    Later(sight->widget, [widget = sight->widget, position = sight->position, twice] {
        QTest::mouseClick(widget, Qt::LeftButton, {}, position);
        if (twice) {
            QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
            QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
        }
    });
    return "done";
}

QString Obey(const QString& command, const QString& argument)
{
    if (command == "script")
        return Evaluate(*MainWindow()->findChild<QWebEngineView*>()->page(), argument);
    // Waiting for the value of a script that opens a dialog would wait for the dialog to be answered.
    if (command == "later") {
        Later(MainWindow(),
              [argument] { MainWindow()->findChild<QWebEngineView*>()->page()->runJavaScript(argument); });
        return "done";
    }
    if (command == "click" || command == "open")
        return Click(argument, command == "open");
    if (command == "look") {
        QString texts;
        for (const auto& sight : Look())
            texts += '[' + sight.text + ']';
        return texts;
    }
    if (command == "place") {
        const auto window = MainWindow()->frameGeometry();
        const auto screen = MainWindow()->screen()->availableGeometry();
        return QString("%1 %2 %3 %4 on %5 %6 %7 %8")
            .arg(window.x())
            .arg(window.y())
            .arg(window.width())
            .arg(window.height())
            .arg(screen.x())
            .arg(screen.y())
            .arg(screen.width())
            .arg(screen.height());
    }
    if (command == "enlarge") {
        MainWindow()->showNormal();
        MainWindow()->resize(1400, 900);
    } else if (command == "close") {
        Later(MainWindow(), [] { MainWindow()->close(); });
    } else if (auto* focus = QApplication::focusWidget(); focus && command == "type") {
        QTest::keyClicks(focus, argument);
    } else {
        return "absent";
    }
    return "done";
}

} // namespace

class RemoteUser : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "remote_user.json")

public:
    QObject* create(const QString& /*key*/, const QString& /*options*/) override
    {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read);
        connect(input, &QSocketNotifier::activated, input, [input] {
            std::string text;
            if (!std::getline(std::cin, text)) {
                input->setEnabled(false);
                QCoreApplication::exit(1); // the test is gone
                return;
            }
            const auto line = QString::fromStdString(text);
            std::cout << Obey(line.section(' ', 0, 0), line.section(' ', 1)).simplified().toStdString() << std::endl;
        });
        return input;
    }
};

} // namespace vellum::test

#include "remote_user.moc"
