// A web view whose pages can hold native controls.
#pragma once

#include "platform/host/script_class.h"

#include <QUrl>
#include <QWidget>

class QWebEngineProfile;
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

signals:
    // The server gave no answer, or the page's process died. The view is empty then.
    void PageLost(const QUrl& url, const QString& reason);

private:
    void InstallScripts(const QUrl& trusted);
    void BeginDocument(const QString& document);
    void EndDocument();

    const PublicClasses& m_classes;
    QWebEngineView* m_view;
    PageChannel* m_channel;
    QString m_document;
    PageObjects* m_current = nullptr;
    std::vector<std::unique_ptr<PageObjects>> m_documents; // the current one, and those that are still ending
};

} // namespace vellum
