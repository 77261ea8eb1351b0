#include "platform/ui/web_pane.h"

#include <QAction>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace vellum {

namespace {

QUrl BlankPage()
{
    return QUrl(QStringLiteral("about:blank"));
}

} // namespace

void SetUpWebView(QWebEngineView& view)
{
    using enum QWebEnginePage::WebAction;
    for (const auto action :
         {SavePage, DownloadLinkToDisk, DownloadImageToDisk, DownloadMediaToDisk, ViewSource, OpenLinkInNewTab})
        view.pageAction(action)->setVisible(false);
    // The engine's own reader of PDF documents counts as a plug-in.
    view.settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
}

WebPane::WebPane(QWidget* parent)
    : QWidget(parent)
    , m_location(BlankPage())
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
}

WebPane::~WebPane()
{
    Stop();
}

void WebPane::Navigate(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address);
    if (url == BlankPage() && !m_view)
        return;
    if (!m_view)
        CreateView();
    m_location = url;
    m_view->load(url);
}

void WebPane::Stop()
{
    if (m_view)
        m_view->stop();
}

bool WebPane::Busy() const
{
    return m_view && m_view->page()->isLoading();
}

void WebPane::CreateView()
{
    // A profile of its own, so that the page shares no cookie with the one that hosts the controls.
    m_profile = std::make_unique<QWebEngineProfile>();
    m_view = std::make_unique<QWebEngineView>(m_profile.get(), this);
    SetUpWebView(*m_view);
    m_view->pageAction(QWebEnginePage::OpenLinkInNewWindow)->setVisible(false);
    connect(m_view->page(), &QWebEnginePage::newWindowRequested, this, &WebPane::OpenHere);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_view.get());
    const bool hadFocus = hasFocus();
    setFocusProxy(m_view.get());
    if (hadFocus)
        m_view->setFocus();
}

// The pane has no second window. Navigate() is trusted with any address, so a page may only name one on the web.
void WebPane::OpenHere(const QWebEngineNewWindowRequest& request)
{
    const QUrl url = request.requestedUrl();
    if (request.isUserInitiated() && (url.scheme() == u"http" || url.scheme() == u"https"))
        Navigate(url.toString(QUrl::FullyEncoded));
}

} // namespace vellum
