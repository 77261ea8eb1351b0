#include "platform/ui/web_pane.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace vellum {

namespace {

QUrl BlankPage()
{
    return QUrl(QStringLiteral("about:blank"));
}

} // namespace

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
    // The scripts that join a page to the controls live in the host's profile, so this one has a profile of its own.
    m_profile = std::make_unique<QWebEngineProfile>();
    m_view = std::make_unique<QWebEngineView>(m_profile.get(), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_view.get());
    const bool hadFocus = hasFocus();
    setFocusProxy(m_view.get());
    if (hadFocus)
        m_view->setFocus();
}

} // namespace vellum
