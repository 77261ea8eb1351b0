#include "platform/host/page_objects.h"

#include "platform/core/error.h"
#include "platform/host/control_library.h"
#include "platform/ui/control.h"
#include "platform/ui/property_bag.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QPointer>
#include <QThread>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>

namespace vellum {

namespace {

constexpr int RetryMs = 20;

// From [left, top, right, bottom] in the page's own pixels.
QRect ToRect(const QJsonValue& edges, double zoom)
{
    const auto edge = [&](int index) {
        constexpr double Farthest = 30000;
        return qRound(std::clamp(edges[index].toDouble() * zoom, -Farthest, Farthest));
    };
    return {edge(0), edge(1), edge(2) - edge(0), edge(3) - edge(1)};
}

// The window over which a dialog or menu stands, however many dialogs lie between. Null when there is none.
const QWindow* WindowBeneath(const QWidget& dialog)
{
    const auto* window = dialog.windowHandle();
    while (window && window->type() != Qt::Window)
        window = window->transientParent();
    return window;
}

QWidget* InnermostDialogOrMenu()
{
    auto* menu = QApplication::activePopupWidget();
    return menu ? menu : QApplication::activeModalWidget();
}

bool CanBeUsed(const QWidget& widget)
{
    return widget.isVisible() && widget.isEnabled();
}

// The next one within the control, or else the control itself.
QWidget& TabStopAfter(const QWidget& from, QWidget& control)
{
    for (QWidget* stop = from.nextInFocusChain(); stop != &from; stop = stop->nextInFocusChain()) {
        if (control.isAncestorOf(stop) && CanBeUsed(*stop) && (stop->focusPolicy() & Qt::TabFocus))
            return *stop;
    }
    return control;
}

} // namespace

// Covers the visible part of an element, and so clips the control, which covers all of it.
class PageObjects::ControlFrame : public QWidget
{
public:
    ControlFrame(QWidget* parent, const Component& component)
        : QWidget(parent)
        , m_control(component.object.target, component.widget)
    {
        setAutoFillBackground(true);
        hide();
        m_control->setParent(this);
        m_control->show();
    }

    // The control is shared with whatever else refers to it, so the frame must not delete it as a child.
    ~ControlFrame() override { m_control->setParent(nullptr); }

    const std::shared_ptr<QWidget>& Widget() const { return m_control; }

    void Place(const QRect& element, const QRect& visible)
    {
        m_control->setGeometry(element.translated(-visible.topLeft()));
        setGeometry(visible);
        setVisible(!visible.isEmpty());
        raise();
    }

protected:
    // Qt moves the focus on when its widget is hidden or disabled. Only the user should move it out onto the page.
    bool focusNextPrevChild(bool next) override
    {
        const QWidget* focused = QApplication::focusWidget();
        if (!focused || CanBeUsed(*focused) || !CanBeUsed(*m_control))
            return QWidget::focusNextPrevChild(next);
        TabStopAfter(*focused, *m_control).setFocus();
        return true;
    }

private:
    std::shared_ptr<QWidget> m_control;
};

PageObjects::PageObjects(const PublicClasses& classes, QWebEngineView& view)
    : m_classes(classes)
    , m_view(view)
{
    m_proceed.setSingleShot(true);
    // Not from within the timer's own event, which would keep it from firing while a call's dialog is open.
    connect(&m_proceed, &QTimer::timeout, this, &PageObjects::Proceed, Qt::QueuedConnection);
}

PageObjects::~PageObjects()
{
    m_ended = true; // objects may raise events as they go
}

void PageObjects::Receive(const QJsonObject& message)
{
    if (m_ended)
        return;
    // A control follows its element at once, even while calls have to wait.
    if (message["action"] == "place") {
        const int handle = message["handle"].toInt();
        m_places[handle] = message;
        Place(handle);
    } else {
        m_waiting.enqueue(message);
        m_proceed.start(0);
    }
}

void PageObjects::End()
{
    m_ended = true;
    m_waiting.clear();
    for (const auto& [handle, frame] : m_frames)
        frame->hide();
    m_proceed.start(0);
}

std::vector<Control*> PageObjects::Controls() const
{
    std::vector<Control*> controls;
    for (const auto& [handle, frame] : m_frames) {
        if (auto* control = qobject_cast<Control*>(frame->Widget().get()))
            controls.push_back(control);
    }
    return controls;
}

bool PageObjects::WouldAskBeforeLeaving() const
{
    return !m_ended && std::ranges::any_of(Controls(), &Control::WouldAskBeforeLeaving);
}

bool PageObjects::AskBeforeLeaving()
{
    // Held, so that page script cannot end one while the user is being asked about another.
    std::vector<std::shared_ptr<QWidget>> held;
    for (const auto& [handle, frame] : m_frames)
        held.push_back(frame->Widget());
    return std::ranges::all_of(Controls(), [this](Control* control) {
        return m_ended || !control->WouldAskBeforeLeaving() || control->AskBeforeLeaving();
    });
}

bool PageObjects::IsControlCodeRunning() const
{
    return m_running || thread()->loopLevel() > 1 || InnermostDialogOrMenu();
}

// What another window has open, or the next page by alert() or confirm(), is for the user to answer.
void PageObjects::DismissInnermostLoop() const
{
    auto* open = InnermostDialogOrMenu();
    if (!open) {
        QDrag::cancel();
        return;
    }
    const auto* beneath = WindowBeneath(*open);
    const bool ofOtherWindow = !m_running && beneath && beneath != m_view.window()->windowHandle();
    if (ofOtherWindow || open->parentWidget() == &m_view)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(open))
        dialog->reject();
    else
        open->close();
}

void PageObjects::Proceed()
{
    if (IsControlCodeRunning()) {
        if (m_ended)
            DismissInnermostLoop();
        m_proceed.start(RetryMs);
    } else if (m_ended) {
        emit ReadyToDestroy();
    } else if (!m_waiting.isEmpty()) {
        Run(m_waiting.dequeue());
    }
}

void PageObjects::Run(const QJsonObject& message)
{
    m_running = true;
    QJsonObject answer{{"answers", message["request"]}};
    if (const auto error = Attempt([&] { answer["result"] = m_handles.Encode(Perform(message)); })) {
        answer["error"] = QJsonObject{
            {"number", error->Number()}, {"source", error->Source()}, {"description", error->Description()}};
    }
    if (!m_ended && message.contains("request"))
        emit Send(answer);
    m_running = false;
    m_proceed.start(0);
}

ScriptValue PageObjects::Perform(const QJsonObject& message)
{
    const auto action = message["action"].toString();
    const int handle = message["handle"].toInt();
    const auto member = message["member"].toString();
    const auto arguments = m_handles.Decode(message["arguments"].toArray());
    if (action == "call")
        return m_handles.Object(handle).Call(member, arguments);

    if (action == "set" && arguments.size() == 1) {
        m_handles.Object(handle).Set(member, arguments.front());
    } else if (action == "create") {
        Create(handle, QUuid::fromString(message["classId"].toString()), message["parameters"].toObject());
    } else if (action == "destroy") {
        m_frames.erase(handle);
        m_places.remove(handle);
        m_handles.Remove(handle);
    }
    return {};
}

void PageObjects::Create(int handle, const QUuid& classId, const QJsonObject& parameters)
{
    if (handle < 1 || m_handles.Contains(handle))
        throw Error(ErrorCode::DuplicateKey);

    PropertyBag stored;
    for (auto parameter = parameters.begin(); parameter != parameters.end(); ++parameter)
        stored.WriteProperty(parameter.key(), parameter->toString());
    const auto component = FindPublicClass(m_classes, classId).create(parameters.isEmpty() ? nullptr : &stored);

    m_handles.Add(handle, component.object);
    if (component.widget)
        m_frames[handle] = std::make_unique<ControlFrame>(m_view.parentWidget(), component);
    Place(handle);

    const auto raise = [self = QPointer(this), handle](const QString& event, const ScriptArguments& arguments) {
        if (self && !self->m_ended)
            emit self->Send({{"handle", handle}, {"event", event}, {"arguments", self->m_handles.Encode(arguments)}});
    };
    for (const auto& join : component.object.type->events)
        join(component.object.target.get(), raise);
}

void PageObjects::Place(int handle)
{
    const auto frame = m_frames.find(handle);
    if (frame == m_frames.end())
        return;
    const auto place = m_places.value(handle);
    const auto onView = [&](const char* key) {
        return ToRect(place[key], m_view.zoomFactor()).translated(m_view.pos());
    };
    const auto visible = onView("visible");
    frame->second->Place(onView("element"), visible.isEmpty() ? QRect() : visible & m_view.geometry());
}

} // namespace vellum
