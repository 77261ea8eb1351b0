/*
 * Moves plain text between widgets with Qt's drag and drop. DragText runs a drag and blocks until
 * it is over; AcceptTextDrops hangs an event filter on the target, which asks one handler when a
 * drag enters and the other when its text is dropped. Both ends use the link effect, and the
 * filter falls back to copy for a source that offers no link.
 */
#include "platform/ui/text_drag.h"

#include "platform/core/error.h"

#include <QAbstractScrollArea>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace vellum {
namespace {

constexpr QSize DragIconSize(16, 16);

class TextDropFilter : public QObject
{
public:
    TextDropFilter(QWidget& surface, DropHandler accepts, DropHandler drop)
        : QObject(&surface)
        , m_accepts(std::move(accepts))
        , m_drop(std::move(drop))
    {
        surface.setAcceptDrops(true);
        surface.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;

        auto& drag = static_cast<QDropEvent&>(*event);
        // Asked once per entry: the moves and the drop that follow reuse the answer, so m_drop
        // never sees a drag that was refused.
        if (type == QEvent::DragEnter)
            m_welcome = Ask(m_accepts, drag);
        const bool taken = m_welcome && (type != QEvent::Drop || Ask(m_drop, drag));
        drag.setDropAction(taken ? EffectFor(drag) : Qt::IgnoreAction);
        // Even an unwelcome drag is let in, or it would be offered to the target around this one.
        drag.setAccepted(taken || type == QEvent::DragEnter);
        return true;
    }

private:
    static bool Ask(const DropHandler& handler, const QDropEvent& drag)
    {
        return drag.mimeData()->hasText() && OrNothing([&] { return handler(drag.mimeData()->text()); });
    }

    static Qt::DropAction EffectFor(const QDropEvent& drag)
    {
        return drag.possibleActions().testFlag(Qt::LinkAction) ? Qt::LinkAction : Qt::CopyAction;
    }

    DropHandler m_accepts;
    DropHandler m_drop;
    bool m_welcome = false;
};

} // namespace

void DragText(QWidget& source, const QString& text, const QIcon& icon)
{
    auto* data = new QMimeData;
    data->setText(text);
    auto* drag = new QDrag(&source); // Qt deletes it when the drag is over
    drag->setMimeData(data);
    drag->setPixmap(icon.pixmap(DragIconSize, source.devicePixelRatio()));
    // The hot spot (16, 16) is the icon's lower right corner, so the icon hangs above and to the
    // left of the pointer.
    drag->setHotSpot({DragIconSize.width(), DragIconSize.height()});
    drag->exec(Qt::LinkAction, Qt::LinkAction);
}

void AcceptTextDrops(QWidget& target, DropHandler accepts, DropHandler drop)
{
    // A scroll area gets its drag events at the viewport, so the filter must sit there. The filter
    // is a child of the widget it watches and is deleted with it.
    const auto* area = qobject_cast<QAbstractScrollArea*>(&target);
    new TextDropFilter(area ? *area->viewport() : target, std::move(accepts), std::move(drop));
}

} // namespace vellum
