// The objects of one document: it creates them, places the controls among them, and runs the calls of its script.
#pragma once

#include "platform/host/script_handles.h"

#include <QQueue>
#include <QTimer>

#include <map>

class QWebEngineView;

namespace vellum {

class Control;

class PageObjects : public QObject
{
    Q_OBJECT

public:
    // Controls become siblings of the view, since the view replaces and restacks its own children as it navigates.
    PageObjects(const PublicClasses& classes, QWebEngineView& view);
    ~PageObjects() override;

    // Takes a message of scripts/objects.js. Nothing in it is trusted.
    void Receive(const QJsonObject& message);

    // The document has gone. Its controls vanish at once, but their dialogs must unwind before they can be destroyed.
    void End();

    // Before the document goes: whether a control would ask the user anything, and the asking, which gives false as
    // soon as the user keeps a control as it is. Ask only while no control code runs.
    bool WouldAskBeforeLeaving() const;
    bool AskBeforeLeaving();

    // A dialog, a menu or a drag runs an event loop from within a control's own code, which expects to find the control
    // as it left it.
    bool IsControlCodeRunning() const;

signals:
    void Send(const QJsonObject& message);
    // The receiver must destroy it at once: by the next turn, a timer of its controls may have opened a dialog.
    void ReadyToDestroy();

private:
    class ControlFrame;

    std::vector<Control*> Controls() const;
    void DismissInnermostLoop() const;
    void Proceed();
    void Run(const QJsonObject& message);
    ScriptValue Perform(const QJsonObject& message);
    void Create(int handle, const QUuid& classId, const QJsonObject& parameters);
    void Place(int handle);

    const PublicClasses& m_classes;
    QWebEngineView& m_view;
    ScriptHandles m_handles;
    std::map<int, std::unique_ptr<ControlFrame>> m_frames;
    QHash<int, QJsonObject> m_places; // the last word on each element, which may come before its control is made
    QQueue<QJsonObject> m_waiting;
    QTimer m_proceed;
    bool m_running = false;
    bool m_ended = false;
};

} // namespace vellum
