// Shows a web page that is kept apart from the page hosting the controls: it shares no script, channel or cookie.
#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;

namespace vellum {

// Lets a view show PDF documents, and takes out of its context menu what nothing here does: saving files, tabs.
void SetUpWebView(QWebEngineView& view);

// A web view is heavy, so the pane makes its own only for the first address other than "about:blank".
class WebPane : public QWidget
{
    Q_OBJECT

public:
    explicit WebPane(QWidget* parent = nullptr);
    ~WebPane() override;

    void Navigate(const QString& address);
    void Stop();
    bool Busy() const;

    // Where the pane was last sent; "about:blank" at first.
    const QUrl& Location() const { return m_location; }

private:
    void CreateView();
    void OpenHere(const QWebEngineNewWindowRequest& request);

    QUrl m_location;
    std::unique_ptr<QWebEngineProfile> m_profile; // must outlive the view
    std::unique_ptr<QWebEngineView> m_view;
};

} // namespace vellum
