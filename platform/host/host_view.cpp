#include "platform/host/host_view.h"

#include "platform/host/page_channel.h"
#include "platform/host/page_objects.h"

#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace vellum {

namespace {

QString ReadScript(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QString ToJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The source sees `host`, and runs before any script of the page.
QWebEngineScript StartUpScript(const QString& source, const QJsonObject& host, QWebEngineScript::ScriptWorldId world)
{
    QWebEngineScript script;
    script.setSourceCode("(function (host) {\n" + source + "\n})(" + ToJson(host) + ");");
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

bool SameOrigin(const QUrl& one, const QUrl& other)
{
    const int usualPort = one.scheme() == "https" ? 443 : 80;
    return one.scheme() == other.scheme() && one.host() == other.host() && one.port(usualPort) == other.port(usualPort);
}

// An HTTP error comes with a page of the server's own, and a load that was given up leaves the old page in place.
bool LeavesNoPage(const QWebEngineLoadingInfo& load)
{
    return load.status() == QWebEngineLoadingInfo::LoadFailedStatus
        && load.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain && load.errorCode() < 0;
}

} // namespace

// The engine wants its answer to a navigation at once, and nothing may run in the middle of its work. So a navigation
// that the user is to be asked about is refused, and made again once the user agrees. Same-document navigations, such
// as to a fragment, keep the document and do not come here.
class HostView::GuardedPage : public QWebEnginePage
{
public:
    GuardedPage(QWebEngineProfile& profile, HostView& host)
        : QWebEnginePage(&profile, host.m_view)
        , m_host(host)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // While the engine goes through its history, the entry that it goes to counts as the current one.
        return !isMainFrame || m_host.AcceptNavigation({url, type, history()->currentItemIndex()});
    }

private:
    HostView& m_host;
};

HostView::HostView(const PublicClasses& classes, const QUrl& trusted, QWebEngineProfile& profile, QWidget* parent)
    : QWidget(parent)
    , m_classes(classes)
    , m_view(new QWebEngineView(this))
    , m_channel(new PageChannel(this))
    , m_ask(new QTimer(this))
{
    m_view->setPage(new GuardedPage(profile, *this));
    m_ask->setSingleShot(true);
    // Not from within the timer's own event, which would keep it from firing while the question is open.
    connect(m_ask, &QTimer::timeout, this, &HostView::LeaveOnceAsked, Qt::QueuedConnection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    m_view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    InstallScripts(trusted);

    connect(m_channel, &PageChannel::Opened, this, &HostView::BeginDocument);
    connect(m_channel, &PageChannel::FromPage, this, [this](const QString& document, const QString& json) {
        if (m_current && document == m_document)
            m_current->Receive(QJsonDocument::fromJson(json.toUtf8()).object());
    });
    // A stranger's page can keep its script too busy to announce itself, and would go on showing under our controls.
    connect(m_view, &QWebEngineView::urlChanged, this, [this, trusted](const QUrl& url) {
        if (!SameOrigin(url, trusted))
            EndDocument();
    });
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& load) {
        // A download, say, ends the navigation but keeps the page, and what the user does next is to be asked about.
        // A refused navigation also ends in a stop, which may come only after the user agreed to make it again.
        if (load.status() != QWebEngineLoadingInfo::LoadStartedStatus && m_agreement == Agreement::UnderWay)
            m_agreement = Agreement::None;
        if (LeavesNoPage(load)) {
            EndDocument();
            emit PageLost(load.url(), load.errorString());
        }
    });
    connect(m_view, &QWebEngineView::renderProcessTerminated, this, [this] {
        EndDocument();
        emit PageLost(m_view->url(), "The page has stopped working.");
    });
}

HostView::~HostView()
{
    m_channel->disconnect(this);
    m_view->page()->disconnect(this);
    m_view->disconnect(this);
}

// The channel lives in a script world of its own, so no page can talk to it but through the relay, and the relay serves
// only the trusted origin.
void HostView::InstallScripts(const QUrl& trusted)
{
    auto* webChannel = new QWebChannel(this);
    webChannel->registerObject("channel", m_channel);
    m_view->page()->setWebChannel(webChannel, QWebEngineScript::ApplicationWorld);

    QJsonObject described;
    for (const auto& offered : m_classes)
        described[offered.id.toString(QUuid::WithoutBraces)] = DescribeClass(*offered.type);
    const QJsonObject host{{"address", trusted.toString(QUrl::FullyEncoded | QUrl::RemoveUserInfo | QUrl::RemovePath
                                                        | QUrl::RemoveQuery | QUrl::RemoveFragment)},
                           {"classes", described}};

    const auto relay = ReadScript(":/qtwebchannel/qwebchannel.js") + ReadScript(":/host/scripts/relay.js");
    auto& scripts = m_view->page()->scripts();
    scripts.insert(StartUpScript(relay, host, QWebEngineScript::ApplicationWorld));
    scripts.insert(StartUpScript(ReadScript(":/host/scripts/objects.js"), host, QWebEngineScript::MainWorld));
}

void HostView::BeginDocument(const QString& document)
{
    EndDocument();
    m_document = document;
    m_current = m_documents.emplace_back(std::make_unique<PageObjects>(m_classes, *m_view)).get();

    connect(m_current, &PageObjects::Send, this,
            [this, document](const QJsonObject& message) { emit m_channel->ToPage(document, ToJson(message)); });
    connect(m_current, &PageObjects::ReadyToDestroy, this, [this, ended = m_current] {
        std::erase_if(m_documents, [ended](const auto& objects) { return objects.get() == ended; });
    });
}

void HostView::EndDocument()
{
    m_agreement = Agreement::None;
    if (m_current)
        std::exchange(m_current, nullptr)->End();
}

bool HostView::WouldAskBeforeLeaving() const
{
    return m_current && m_current->WouldAskBeforeLeaving();
}

bool HostView::AskBeforeLeaving()
{
    if (!WouldAskBeforeLeaving())
        return true;
    // An open dialog of the controls is to be answered first, and so is the question that is open already.
    if (m_asking || m_current->IsControlCodeRunning())
        return false;

    const QPointer self(this);
    m_asking = true;
    const bool agreed = m_current->AskBeforeLeaving();
    if (self)
        m_asking = false;
    return agreed;
}

// Script's location.reload() comes as a redirect, like the server's redirects of a navigation that is under way.
bool HostView::AcceptNavigation(const Departure& departure)
{
    if (m_agreement != Agreement::None) {
        m_agreement = Agreement::UnderWay;
        return true;
    }
    if (!m_asking && !m_waiting && !WouldAskBeforeLeaving())
        return true;
    // While the user is being asked, the page stays as it is, whatever its script tries meanwhile.
    if (!m_asking && !m_waiting) {
        m_waiting = departure;
        m_ask->start(0);
    }
    return false;
}

void HostView::LeaveOnceAsked()
{
    if (!m_waiting)
        return;
    if (m_current && m_current->IsControlCodeRunning()) {
        constexpr int RetryMs = 20;
        m_ask->start(RetryMs);
        return;
    }
    const QPointer self(this);
    const bool agreed = AskBeforeLeaving();
    if (!self)
        return;
    const auto departure = *std::exchange(m_waiting, std::nullopt);
    if (agreed)
        Go(departure);
}

void HostView::Go(const Departure& departure)
{
    auto* history = m_view->history();
    m_agreement = Agreement::Agreed;
    switch (departure.type) {
    case QWebEnginePage::NavigationTypeReload:
        m_view->reload();
        break;
    case QWebEnginePage::NavigationTypeBackForward:
        if (const auto entry = history->itemAt(departure.historyEntry); entry.url() == departure.url) {
            history->goToItem(entry);
            break;
        }
        [[fallthrough]];
    default:
        // A form's post would come again as a plain request. The pages that hold controls post none.
        m_view->load(departure.url);
        break;
    }
}

} // namespace vellum
