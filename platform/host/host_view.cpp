#include "platform/host/host_view.h"

#include "platform/host/page_channel.h"
#include "platform/host/page_objects.h"

#include <QFile>
#include <QJsonDocument>
#include <QVBoxLayout>
#include <QWebChannel>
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

HostView::HostView(const PublicClasses& classes, const QUrl& trusted, QWebEngineProfile& profile, QWidget* parent)
    : QWidget(parent)
    , m_classes(classes)
    , m_view(new QWebEngineView(&profile, this))
    , m_channel(new PageChannel(this))
{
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
    if (m_current)
        std::exchange(m_current, nullptr)->End();
}

} // namespace vellum
