// The real viewer, off screen, worked by the commands of tests/support/remote.
#pragma once

#include "tests/apps/client/installation.h"
#include "tests/support/common/testing.h"

#include <QRect>

#include <optional>

namespace vellum::test {

// Each step waits for what it needs. One that does not get it raises, saying what was there instead.
class Viewer
{
public:
    // Its profile lies in the installation's folder. Without a screen, its window is made big enough for every button
    // on the off-screen platform's own small one; with one, it is left as the viewer opened it on a screen of that
    // size.
    explicit Viewer(const Installation& installation, const QString& language = "en_US",
                    std::optional<QSize> screen = {});
    ~Viewer();
    Q_DISABLE_COPY_MOVE(Viewer)

    QString Script(const QString& expression) { return Ask("script " + expression); }
    // The window, frame and all, and the free part of its screen.
    std::pair<QRect, QRect> Place();
    // Runs a script that may open a dialog, without waiting for it.
    void ScriptLater(const QString& script) { Await("later " + script, "done"); }
    void AwaitScript(const QString& expression, const QString& part) { Await("script " + expression, part); }
    void See(const QString& text) { Await("look", '[' + text + ']'); }
    void Click(const QString& text) { Await("click " + text, "done"); }
    void Open(const QString& text) { Await("open " + text, "done"); }
    void Type(const QString& text) { Await("type " + text, "done"); }

    // Closes the window, which may ask first.
    void CloseWindow() { Await("close", "done"); }
    // Both give whether it ended in good order.
    bool Close();
    bool Terminate();

private:
    QString Ask(const QString& command);
    void Await(const QString& command, const QString& part);
    bool EndsWell();

    QProcess m_process;
};

} // namespace vellum::test
