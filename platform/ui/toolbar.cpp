/*
 * Keeps toolbar buttons as actions under a key and reports the mouse over the whole bar. AddButton
 * ties an action to ButtonClick and puts the toolbar's event filter on its button; the toolbar
 * filters itself as well, so presses on a button and on the bare bar meet in one function, which
 * gives positions in the toolbar's coordinates.
 */
#include "platform/ui/toolbar.h"

#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace vellum {

namespace {

// Qt drops a menu flush with its button's lower left corner.
class MenuOffset : public QObject
{
public:
    explicit MenuOffset(QToolButton* button)
        : QObject(button)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = static_cast<QWidget*>(watched);
        const auto* button = static_cast<QToolButton*>(parent());
        // Only a menu that stands exactly at the corner is moved, so one that was placed elsewhere
        // stays put. Under a button 24 high at (100, 50) the menu goes from (100, 74) to (101,
        // 76).
        if (event->type() == QEvent::Show && menu->pos() == button->mapToGlobal(QPoint(0, button->height())))
            menu->move(menu->pos() + QPoint(1, 2));
        return false;
    }
};

} // namespace

Toolbar::Toolbar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setIconSize({16, 16});
    setContextMenuPolicy(Qt::PreventContextMenu);
    SetCaptionsVisible(true);
    layout()->setContentsMargins({});
    installEventFilter(this);
}

QAction* Toolbar::AddButton(const QString& key, const QIcon& icon, const QString& caption, const QString& toolTip,
                            QMenu* dropDown)
{
    auto* action = new QAction(icon, caption, this);
    action->setToolTip(toolTip);
    if (dropDown)
        action->setMenu(dropDown);
    addAction(action);
    m_buttons.insert(key, action);
    connect(action, &QAction::triggered, this, [this, key] { emit ButtonClick(key); });

    // The button is made by addAction, so it can only be fetched after that call.
    auto* button = static_cast<QToolButton*>(widgetForAction(action));
    if (dropDown) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
        dropDown->installEventFilter(new MenuOffset(button));
    }
    button->installEventFilter(this);
    return action;
}

QRect Toolbar::ButtonRect(const QString& key) const
{
    return actionGeometry(Button(key));
}

bool Toolbar::CaptionsVisible() const
{
    return toolButtonStyle() != Qt::ToolButtonIconOnly;
}

void Toolbar::SetCaptionsVisible(bool visible)
{
    setToolButtonStyle(visible ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

// Its container paints the frame, so the style's panel and lines are left out.
void Toolbar::paintEvent(QPaintEvent*) {}

bool Toolbar::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a double click arrives as MouseButtonDblClick and would go unreported if
    // it were not counted as a press.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (!press && event->type() != QEvent::MouseButtonRelease)
        return false;

    const auto& mouse = static_cast<QMouseEvent&>(*event);
    const auto* widget = static_cast<QWidget*>(watched);
    const auto position = widget->mapTo(this, mouse.position().toPoint());
    // The toolbar answers for its disabled buttons too. An enabled one passes up all but the left mouse button.
    const bool answers = watched == this || !widget->isEnabled();
    // A right press on an enabled button emits nothing here; it is reported once, when the button
    // has passed it up to the toolbar.
    if (press && (answers || mouse.button() == Qt::LeftButton))
        emit MouseDown(mouse.button(), position);
    else if (answers && mouse.button() == Qt::RightButton)
        emit RightClick(position);
    return answers;
}

} // namespace vellum
