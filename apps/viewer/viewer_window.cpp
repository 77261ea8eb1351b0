/*
 * Shows a web page in a window with a toolbar, and puts a failure pane in its place when the page
 * is lost. Both sit in one stack, and the one in front decides whether a new title is taken over
 * and what Reload does. Links that ask for a window open further ones as children of this one, so
 * closing runs down that tree before the page here is asked. The constructor only builds; Open
 * must follow, to load an address and show the window.
 */
#include "apps/viewer/viewer_window.h"

#include "platform/ui/image_list.h"
#include "platform/ui/web_pane.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

namespace vellum {

namespace {

constexpr QSize PreferredSize(1360, 900);
// Room for the frame and title bar that a window manager puts around the window.
constexpr QSize FrameAllowance(16, 48);

QSize RoomOn(const QScreen& screen)
{
    // On a screen with 1366 by 768 available this gives 1350 by 720. The preferred height of 900
    // does not fit, so Open maximizes the window.
    return screen.availableSize() - FrameAllowance;
}

QIcon Icon(const char* name)
{
    return IconFromFile(QString(":/viewer/icons/%1.svg").arg(name));
}

} // namespace

ViewerWindow::ViewerWindow(const PublicClasses& classes, const QUrl& home, QWebEngineProfile& profile)
    : m_host(new HostView(classes, home, profile))
    , m_panes(new QStackedWidget)
{
    setWindowIcon(Icon("viewer"));
    resize(PreferredSize.boundedTo(RoomOn(*screen())));
    // The first widget added to a stack is its current one, so the window starts with the page.
    m_panes->addWidget(m_host);
    m_panes->addWidget(MakeFailurePane());
    setCentralWidget(m_panes);
    AddToolbar();

    auto* view = &m_host->View();
    SetUpWebView(*view);

    connect(view, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        // While the failure pane is in front, its own title must stand.
        if (m_panes->currentWidget() == m_host)
            setWindowTitle(title);
    });
    connect(view, &QWebEngineView::loadStarted, this, [this] { m_panes->setCurrentWidget(m_host); });
    connect(m_host, &HostView::PageLost, this, &ViewerWindow::ShowFailure);

    // A link that asks for a window of its own gets one, so that the controls of this page live on.
    connect(view->page(), &QWebEnginePage::newWindowRequested, this,
            [this, &classes, home, &profile](const QWebEngineNewWindowRequest& request) {
                // Returning without opening anything drops the request, so a script gets no window
                // unless the user acted.
                if (!request.isUserInitiated())
                    return;
                // The classes and the profile are captured by reference and must outlive all
                // windows; the home address is copied.
                auto* window = new ViewerWindow(classes, home, profile);
                // As a child it ends with this window and is found by closeEvent. Without
                // Qt::Window it would be embedded in this one.
                window->setParent(this, Qt::Window);
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->Open(request.requestedUrl());
            });
    m_host->setFocus();
}

void ViewerWindow::Open(const QUrl& url)
{
    m_host->View().load(url);
    // A smaller screen is filled, frame and all, by the window manager, which alone knows how large the frame is.
    const auto room = RoomOn(*screen());
    if (PreferredSize.width() <= room.width() && PreferredSize.height() <= room.height())
        show();
    else
        showMaximized();
}

// The windows that this one opened end with it, and each page may ask the user first.
void ViewerWindow::closeEvent(QCloseEvent* event)
{
    for (auto* opened : findChildren<ViewerWindow*>(Qt::FindDirectChildrenOnly)) {
        // Windows already closed but not yet deleted are skipped. The first refusal stops the
        // closing; windows closed before it stay closed.
        if (opened->isVisible() && !opened->close())
            return event->ignore();
    }
    if (!m_host->AskBeforeLeaving())
        return event->ignore();
    QMainWindow::closeEvent(event);
}

void ViewerWindow::AddToolbar()
{
    auto* toolbar = addToolBar("Navigation");
    toolbar->setMovable(false);
    toolbar->setIconSize({16, 16});
    // Takes the toolbar out of the context menu, where it could be hidden.
    toolbar->toggleViewAction()->setVisible(false);

    auto& view = m_host->View();
    const auto addHistory = [&](QWebEnginePage::WebAction which, const char* icon, QKeySequence::StandardKey key) {
        // The view's own action, so it follows the history and is enabled to match.
        auto* action = view.pageAction(which);
        action->setIcon(Icon(icon));
        action->setShortcut(key);
        toolbar->addAction(action);
    };
    addHistory(QWebEnginePage::Back, "back", QKeySequence::Back);
    addHistory(QWebEnginePage::Forward, "forward", QKeySequence::Forward);
    // Not the view's own reload action, because after a failure the lost address has to be loaded
    // instead.
    toolbar->addAction(Icon("reload"), "Reload", Qt::CTRL | Qt::Key_R, this, &ViewerWindow::Reload);

    auto* address = new QLineEdit;
    address->setReadOnly(true);
    address->setFocusPolicy(Qt::ClickFocus);
    address->setAccessibleName("Address");
    toolbar->addWidget(address);
    const auto showAddress = [address](const QUrl& url) {
        if (!url.isEmpty()) // as it is after a failed load
            address->setText(url.toDisplayString());
        // Setting the text moves the cursor to the end, which would scroll the host of a long
        // address out of sight.
        address->setCursorPosition(0);
    };
    connect(&view, &QWebEngineView::urlChanged, address, showAddress);
    connect(m_host, &HostView::PageLost, address, showAddress);
}

QWidget* ViewerWindow::MakeFailurePane()
{
    m_failureText = new QLabel;
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setTextFormat(Qt::RichText);
    auto* retry = new QPushButton("&Try again");
    connect(retry, &QPushButton::clicked, this, &ViewerWindow::Reload);

    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setSpacing(20);
    layout->addStretch(2);
    layout->addWidget(m_failureText);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    return pane;
}

void ViewerWindow::ShowFailure(const QUrl& url, const QString& reason)
{
    // Reload needs it, as the view's own address may be empty after a failed load.
    m_failedUrl = url;
    setWindowTitle("The server cannot be reached");
    // The label shows rich text, so foreign text is escaped. Filling all three places in one call
    // keeps a "%1" inside the reason from being replaced.
    m_failureText->setText(QString("<h2>%1</h2><p>No page came from %2.</p><p>%3</p>")
                               .arg(windowTitle(), url.authority().toHtmlEscaped(), reason.toHtmlEscaped()));
    // The label's parent is the pane, since the layout in MakeFailurePane put it there.
    m_panes->setCurrentWidget(m_failureText->parentWidget());
}

void ViewerWindow::Reload()
{
    if (m_panes->currentWidget() == m_host)
        m_host->View().reload();
    else
        m_host->View().load(m_failedUrl);
}

} // namespace vellum
