// The whole control under random input, while the archive, another user and the page do their worst.
#include "client/shell/browser.h"
#include "tests/faults/client/gestures.h"
#include "tests/faults/client/other_user.h"
#include "tests/faults/client/reach.h"
#include "tests/support/archive/test_archive.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

#include <iostream>

namespace vellum::test {
namespace {

// After that many, little is left of the sample favourites.
constexpr int GesturesPerVisit = 1500;
constexpr int MostDismissals = 50;

// A table locks its header by itself, until it is next laid out.
bool IsInHeader(const QObject* widget)
{
    return widget && (widget->inherits("QHeaderView") || IsInHeader(widget->parent()));
}

// Off screen, Qt has a complaint about every window that is shown.
void PrintUnlessAboutPlugin(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (!message.startsWith("This plugin does not support"))
        std::cout << "Qt: " << message << std::endl;
}

// A fresh archive, and a control on it that is replaced whenever the user has left the page.
class Visit : public QObject
{
public:
    Visit(const QString& account, Trial& trial, Dice& dice, Reach& reach)
        : m_account(account)
        , m_trial(trial)
        , m_dice(dice)
        , m_reach(reach)
    {
        m_window.resize(1300, 800);
        m_window.show();
    }

    void Run()
    {
        ScheduleStep();
        m_loop.exec();
    }

private:
    // Each step has a timer of its own, so the next one runs inside whatever event loop this one opens.
    void ScheduleStep()
    {
        QTimer::singleShot(std::chrono::milliseconds(m_hands.IsBusy() ? 0 : 1), this, [this] {
            ScheduleStep();
            if (const auto error = Attempt([this] { Step(); }))
                ADD_FAILURE() << "An exception crossed the event loop: " << error->what();
        });
    }

    static bool IsIdle() { return QThread::currentThread()->loopLevel() == 1 && !InnermostWindow(); }

    void Step()
    {
        auto& front = m_hands.FrontWindow();
        m_activating = !m_activating && front.windowType() != Qt::Popup && QApplication::activeWindow() != &front;
        if (front.inherits("QPrintDialog")) {
            front.close(); // before any input can reach it
        } else if (m_activating) {
            front.activateWindow(); // off screen there is no window manager to do it
        } else if (m_hands.IsBusy()) {
            m_hands.PlayNext();
        } else if (m_leaving) {
            LeavePage();
        } else if (m_gestures < GesturesPerVisit && m_trial.Next()) {
            if (IsIdle())
                CheckNothingIsLeftOver();
            std::cout << ++m_gestures << ' ' << ChooseNext() << std::endl;
        } else if (m_browser) {
            m_leaving = true;
        } else {
            m_loop.quit();
        }
    }

    // As the host does it. Qt's own buttons and menus do not survive being destroyed from within their handlers.
    void LeavePage()
    {
        m_browser->hide();
        if (IsIdle()) {
            m_browser.reset();
            m_leaving = false;
            m_dismissals = 0;
        } else if (++m_dismissals > MostDismissals) {
            qFatal("The control does not stop asking.");
        } else if (auto* dialog = qobject_cast<QDialog*>(InnermostWindow())) {
            dialog->reject();
        } else if (InnermostWindow()) {
            InnermostWindow()->close();
        }
    }

    void CheckNothingIsLeftOver() const
    {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "The hourglass was left on.";
        for (const auto* widget : m_window.findChildren<QWidget*>())
            EXPECT_TRUE(widget->updatesEnabled() || IsInHeader(widget))
                << widget->metaObject()->className() << " was left locked.";
    }

    QString ChooseNext()
    {
        if (!m_browser)
            return Mishap("control created", [this] { CreateControl(); });
        if (m_dice.OneIn(m_archiveRuns ? 200 : 20))
            return Mishap(m_archiveRuns ? "archive stopped" : "archive started",
                          [this] { RunArchive(!m_archiveRuns); });
        if (m_dice.OneIn(IsIdle() ? 2000 : 300))
            return Mishap(IsIdle() ? "page left" : "page left while asking", [this] { m_leaving = true; });
        if (m_dice.OneIn(80))
            return Mishap("resized", [this] { Resize(); });
        // The host holds back the page's calls while the control is asking something.
        if (IsIdle() && m_dice.OneIn(m_connected ? 40 : 8))
            return Mishap("called by script", [this] { Attempt([this] { CallFromScript(); }); });
        if (m_dice.OneIn(50)) {
            const auto* change = OrNothing([this] { return ChangeSomeFavourite(*m_archive.Connect(), m_dice); });
            m_reach.Count("tries by another user", change ? change : "refused");
            return QString("another user: ") + change;
        }
        return QueueGesture(m_hands, m_dice);
    }

    QString Mishap(const char* name, std::function<void()> step)
    {
        m_reach.Count("mishaps", name);
        m_hands.Then(std::move(step));
        return name;
    }

    void RunArchive(bool run)
    {
        if (std::exchange(m_archiveRuns, run) != run)
            run ? m_archive.Start() : m_archive.Stop();
    }

    void CreateControl()
    {
        m_browser = std::make_unique<client::Browser>(&m_window);
        m_browser->resize(m_window.size());
        m_browser->show();
        ToggleConnection();
    }

    void ToggleConnection()
    {
        m_connected =
            m_browser->Connect(TestArchive::ConnectionString(m_account), m_archive.ServerName()) == Variant(true);
    }

    void Resize()
    {
        const auto size = m_dice.OneIn(6) ? QSize{m_dice.Below(300), m_dice.Below(200)}
                                          : QSize{800 + m_dice.Below(800), 400 + m_dice.Below(500)};
        m_window.resize(size.expandedTo({1, 1}));
        m_browser->resize(size);
    }

    void CallFromScript()
    {
        constexpr std::pair<int, int> attributes[] = {
            {sample::SteamFlowTrend, sample::BoilerHouse}, {sample::SteamPressureTrend, sample::BoilerHouse},
            {sample::FeedPumpFault, sample::BoilerHouse},  {sample::PressureSetpoint, sample::BoilerHouse},
            {sample::TemperatureProfile, sample::Reactor}, {sample::CurrentProduct, sample::Production},
            {sample::BatchLog, sample::Production},        {sample::ShiftReport, sample::Reports},
            {sample::GasCostTrend, sample::Utilities},     {-1, sample::Plant}};
        if (!m_connected || m_dice.OneIn(20))
            ToggleConnection();
        else if (m_dice.OneIn(6))
            m_browser->MaximiseSlot(m_dice.Below(6) - 1);
        else if (m_dice.OneIn(5))
            m_browser->RestoreSlot(m_dice.Below(6) - 1);
        else
            std::apply(std::bind_front(&client::Browser::AddAttributeByID, m_browser.get()), m_dice.Pick(attributes));
    }

    QString m_account;
    Trial& m_trial;
    Dice& m_dice;
    Reach& m_reach;
    TestArchive m_archive;
    QWidget m_window;
    std::unique_ptr<client::Browser> m_browser;
    Hands m_hands{m_window};
    QEventLoop m_loop;
    int m_gestures = 0;
    int m_dismissals = 0;
    bool m_archiveRuns = true;
    bool m_connected = false;
    bool m_activating = false;
    bool m_leaving = false;
};

void UseAtRandom(const QString& account)
{
    // Neither a slot's web page nor the search for printers gets beyond this computer.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=127.0.0.1:1");
    qputenv("CUPS_SERVER", "127.0.0.1:1");
    qInstallMessageHandler(PrintUnlessAboutPlugin);
    QApplication::setQuitOnLastWindowClosed(false);

    Trial trial;
    auto dice = trial.NewDice();
    Reach reach(trial);
    while (trial.Next())
        Visit(account, trial, dice, reach).Run();
}

TEST(Random, Engineer)
{
    UseAtRandom("engineer");
}

TEST(Random, Operator)
{
    UseAtRandom("operator");
}

} // namespace
} // namespace vellum::test
