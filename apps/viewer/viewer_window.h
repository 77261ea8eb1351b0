// The viewer's window: a page with its controls under back, forward and reload.
#pragma once

#include "platform/host/host_view.h"

#include <QMainWindow>

class QLabel;
class QStackedWidget;

namespace vellum {

class ViewerWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The origin of `home` is the only one that gets controls.
    ViewerWindow(const PublicClasses& classes, const QUrl& home, QWebEngineProfile& profile);

    void Open(const QUrl& url);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddToolbar();
    QWidget* MakeFailurePane();
    void ShowFailure(const QUrl& url, const QString& reason);
    void Reload();

    HostView* m_host;
    QStackedWidget* m_panes;
    QLabel* m_failureText = nullptr;
    QUrl m_failedUrl;
};

} // namespace vellum
