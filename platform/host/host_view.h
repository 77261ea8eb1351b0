// A web view whose pages can hold native controls.
#pragma once

#include "platform/host/script_class.h"

#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

#include <optional>

class QWebEngineView;

namespace vellum {

class PageChannel;
class PageObjects;

class HostView : public QWidget
{
    Q_OBJECT

public:
    // Only top-level pages with the scheme, host and port of `trusted` get objects. `classes` and `profile` must
    // outlive the view.
    HostView(const PublicClasses& classes, const QUrl& trusted, QWebEngineProfile& profile, QWidget* parent = nullptr);
    ~HostView() override;

    QWebEngineView& View() const { return *m_view; }

    // Lets the page's controls ask the user about what leaving the page would lose; false when the user chose to stay.
    // The view asks by itself before a link, a form, script, its history or a reload takes it to another document.
    bool AskBeforeLeaving();

signals:
    // The server gave no answer, or the page's process died. The view is empty then.
    void PageLost(const QUrl& url, const QString& reason);

private:
    class GuardedPage;
    struct Departure
    {
        QUrl url;
        QWebEnginePage::NavigationType type;
        int historyEntry; // where a navigation through the history leads
    };
    enum class Agreement { None, Agreed, UnderWay };

    void InstallScripts(const QUrl& trusted);
    void BeginDocument(const QString& document);
    void EndDocument();

    bool WouldAskBeforeLeaving() const;
    bool AcceptNavigation(const Departure& departure);
    void LeaveOnceAsked();
    void Go(const Departure& departure);

    const PublicClasses& m_classes;
    QWebEngineView* m_view;
    PageChannel* m_channel;
    QString m_document;
    PageObjects* m_current = nullptr;
    std::vector<std::unique_ptr<PageObjects>> m_documents; // the current one, and those that are still ending
    std::optional<Departure> m_waiting;                    // held back until the user has answered
    Agreement m_agreement = Agreement::None;               // of the user, to leave the current document
    QTimer* m_ask;
    bool m_asking = false;
};

} // namespace vellum
