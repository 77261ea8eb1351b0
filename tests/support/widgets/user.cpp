/*
 * Drives widgets as a user would: it works out a point from a node, row, column or button and
 * sends mouse and key events there. A modal dialog or menu holds up the call that opened it, so a
 * timer running in its event loop finds the window and works on it while that call still waits.
 * Dialogs and menus share this watcher, and nested calls rely on its set of windows already taken.
 * A missing node or row throws, while a missing caption fails the test and lets it go on.
 */
#include "tests/support/widgets/user.h"

#include "platform/ui/list_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/tree_view.h"
#include "tests/support/common/testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace vellum::test {
namespace {

QString Plain(QString caption)
{
    return caption.remove(u'&');
}

// Looks at `topmost` every millisecond from the event loop that the opened window runs, so `use`
// runs inside `open`, on the same thread. If `open` returns without having run an event loop, the
// timer never fires and the result is false.
template <typename Window>
bool WithWindow(QWidget* (*topmost)(), const std::function<void()>& open, const std::function<void(Window&)>& use)
{
    // A window that one watcher has taken, or that was open already, is no other's.
    static QSet<const QWidget*> taken;
    const QPointer<QWidget> before = topmost();
    const QPointer<QWidget> active = QApplication::activeWindow();
    bool used = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* found = qobject_cast<Window*>(topmost());
        if (!found || found == before || taken.contains(found))
            return;
        // `use` may run event loops of its own, for instance for a nested dialog. A watcher still
        // ticking there could take the window meant for the inner one.
        watcher.stop();
        used = true;
        taken.insert(found);
        // `use` may close and delete the window, so from here on only the guarded pointer is
        // followed. The raw one still serves as the key to remove from the set; left in there, it
        // would hide a later window at the same address.
        const QPointer<Window> window = found;
        use(*found);
        taken.remove(found);
        if (window && window->isVisible())
            QTest::keyClick(window.data(), Qt::Key_Escape);
        // Escape can be refused, and it can also delete the window, hence the second look. Hiding
        // ends the modal loop; without it `open` might never return.
        if (window && window->isVisible())
            window->hide();
    });
    watcher.start(1);
    open();
    // Off screen there is no window manager to hand the keyboard back.
    if (used && active && active->isVisible() && QApplication::activeWindow() != active)
        ShowAndActivate(*active);
    return used;
}

// Maps the screen point at the moment of sending, so a widget that has moved since the last event
// still gets the right local point. `held` is the buttons down after the event, so a release of
// the only button passes none.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint onScreen, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, widget.mapFromGlobal(onScreen), onScreen, button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Sends press, release, double click and release, the order in which Qt reports a real double
// click. The double click may well delete the widget, for instance by closing its window, hence
// the check before the last release.
void DoubleClick(QWidget& widget, QPoint position)
{
    const QPointer<QWidget> alive = &widget;
    const auto onScreen = widget.mapToGlobal(position);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, position);
    SendMouse(widget, QEvent::MouseButtonDblClick, onScreen, Qt::LeftButton, Qt::LeftButton);
    if (alive)
        SendMouse(widget, QEvent::MouseButtonRelease, onScreen, Qt::LeftButton, Qt::NoButton);
}

QPoint NodePoint(TreeView& tree, const QString& key)
{
    auto* node = tree.Find(key);
    if (!node)
        throw Error(ErrorCode::InvalidArgument, "The tree has no node " + key);
    // Scrolling comes before measuring, because it moves the rectangle. The point lies just inside
    // the start of the label: a text whose left edge is at 40 is clicked at 42.
    tree.EnsureVisible(*node);
    const auto text = tree.TextRect(*node);
    return {text.left() + 2, text.center().y()};
}

QRect RowRect(ListView& list, int row)
{
    if (row < 0 || row >= list.RowCount())
        throw Error(ErrorCode::OutOfRange, QStringLiteral("The list has no row %1").arg(row));
    list.EnsureVisible(row);
    // The rectangle is that of the cell in the first column, not of the whole row, so a click on
    // its centre lands in that column. Rows count from 0.
    return list.visualRect(list.model()->index(row, 0));
}

QWidget& ToolbarButton(Toolbar& toolbar, const QString& key)
{
    auto* button = toolbar.widgetForAction(toolbar.Button(key));
    if (!button)
        throw Error(ErrorCode::InvalidArgument, "The toolbar has no button " + key);
    return *button;
}

// Plays a drag in Qt's order: enter, move, then drop or leave. A refused enter ends it with no
// further event; a refused move ends it with a leave, even when a drop was asked for. The result
// is the last verdict of the target.
bool Drag(QWidget& target, const QString& text, bool drop)
{
    const auto* area = qobject_cast<QAbstractScrollArea*>(&target);
    // Qt delivers the drag events of a scroll area to its viewport, so they are sent there.
    auto* surface = area ? area->viewport() : &target;
    QMimeData data;
    data.setText(text);
    const auto send = [&]<typename Event>(Event&& event) {
        // Cleared first, so that true means a handler accepted the event and not that it was
        // created accepted.
        event.ignore();
        QApplication::sendEvent(surface, &event);
        return event.isAccepted();
    };
    const auto at = surface->rect().center();
    if (!send(QDragEnterEvent(at, Qt::LinkAction, &data, Qt::LeftButton, {})))
        return false;
    const bool welcome = send(QDragMoveEvent(at, Qt::LinkAction, &data, Qt::LeftButton, {}));
    if (welcome && drop)
        return send(QDropEvent(at, Qt::LinkAction, &data, Qt::LeftButton, {}));
    send(QDragLeaveEvent());
    return welcome;
}

} // namespace

void ShowAndActivate(QWidget& window)
{
    window.show();
    window.activateWindow();
    // Activation is only requested above and may arrive later through the event loop. The
    // comparison is with the top-level window, since that is what Qt reports as active, even when
    // a child widget was passed.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window.window(); }));
}

bool WithDialog(const std::function<void()>& open, const std::function<void(QDialog&)>& use)
{
    return WithWindow<QDialog>(QApplication::activeModalWidget, open, [&](QDialog& dialog) {
        ShowAndActivate(dialog);
        use(dialog);
    });
}

bool WithMenu(const std::function<void()>& open, const std::function<void(QMenu&)>& use)
{
    // Unlike a dialog, a menu is not activated first: an open popup gets the keys without being
    // the active window.
    return WithWindow<QMenu>(QApplication::activePopupWidget, open, use);
}

void ChooseFromMenu(const std::function<void()>& open, const QString& caption)
{
    bool chosen = false;
    WithMenu(open, [&](QMenu& menu) {
        for (auto* action : menu.actions()) {
            if (action->isVisible() && action->isEnabled() && Plain(action->text()) == Plain(caption)) {
                chosen = true;
                // Return triggers the active entry, so the entry is made active first. Only the
                // press is sent, as it may close and delete the menu before a release could reach
                // it; for the same reason the loop is left at once.
                menu.setActiveAction(action);
                QTest::keyPress(&menu, Qt::Key_Return);
                return;
            }
        }
    });
    // This fails too when no menu opened, since the lambda then never ran.
    EXPECT_TRUE(chosen) << "No menu offered " << caption;
}

QStringList MenuEntries(const std::function<void()>& open)
{
    QStringList entries;
    WithMenu(open, [&](QMenu& menu) {
        for (const auto* action : menu.actions()) {
            if (!action->isVisible())
                continue;
            auto entry = action->isSeparator() ? QStringLiteral("-") : Plain(action->text());
            if (!action->isEnabled() && !action->isSeparator())
                entry = u'(' + entry + u')';
            // The marks go in front one after another, so a disabled entry that is checked and
            // also the default reads "*+(Line)".
            if (action->isChecked())
                entry.prepend(u'+');
            if (action == menu.defaultAction())
                entry.prepend(u'*');
            entries.append(entry);
        }
    });
    return entries;
}

void ClickButton(QWidget& window, const QString& caption)
{
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && Plain(button->text()) == Plain(caption)) {
            // Near the left edge, where a check box answers as well as a push button.
            QTest::mouseClick(button, Qt::LeftButton, {}, {8, button->height() / 2});
            // The click may close the window and delete the other buttons of the list, so the loop
            // must not go on.
            return;
        }
    }
    ADD_FAILURE() << "There is no button " << caption;
}

void ClickNode(TreeView& tree, const QString& key, Qt::MouseButton button)
{
    // The node's point is in coordinates of the viewport, so the click goes there and not to the
    // tree itself.
    QTest::mouseClick(tree.viewport(), button, {}, NodePoint(tree, key));
}

void DoubleClickNode(TreeView& tree, const QString& key)
{
    DoubleClick(*tree.viewport(), NodePoint(tree, key));
}

void ClickRow(ListView& list, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(list.viewport(), button, modifiers, RowRect(list, row).center());
}

void DoubleClickRow(ListView& list, int row)
{
    DoubleClick(*list.viewport(), RowRect(list, row).center());
}

void ClickCheckBox(ListView& list, int row)
{
    const auto rect = RowRect(list, row);
    // Aims 9 pixels in from the left edge of the first cell, where the check box is expected.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {rect.left() + 9, rect.center().y()});
}

void ClickHeader(ListView& list, int column)
{
    const auto* header = list.horizontalHeader();
    // The position already allows for sideways scrolling: a section at 100 that is 60 wide is
    // clicked at 130.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {x, header->height() / 2});
}

QStringList ColumnTexts(const ListView& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.RowCount(); ++row)
        texts.append(list.CellText(row, column));
    return texts;
}

void ClickToolbarButton(Toolbar& toolbar, const QString& key)
{
    auto& button = ToolbarButton(toolbar, key);
    QTest::mouseClick(&button, Qt::LeftButton, {}, {4, button.height() / 2});
}

void ClickToolbarArrow(Toolbar& toolbar, const QString& key)
{
    auto& button = ToolbarButton(toolbar, key);
    // The arrow shares one widget with the button proper and sits at its right edge, so only the
    // distance from the edges tells this click from ClickToolbarButton.
    QTest::mouseClick(&button, Qt::LeftButton, {}, {button.width() - 4, button.height() / 2});
}

void TypeLabel(QWidget& view, const QString& text, Qt::Key end)
{
    const auto editors = view.findChildren<QLineEdit*>();
    const auto editor = std::ranges::find_if(editors, &QWidget::isVisible);
    ASSERT_NE(editor, editors.end()) << "No label is being edited.";
    (*editor)->selectAll();
    // Deleting the selection, not just typing over it, empties the label even when `text` is
    // empty.
    QTest::keyClick(*editor, Qt::Key_Delete);
    QTest::keyClicks(*editor, text);
    QTest::keyPress(*editor, end);
    // The key press ends the edit and may delete the editor, so the release goes to the view.
    QTest::keyRelease(&view, end);
}

void DragMouse(QWidget& widget, QPoint from, QPoint to)
{
    const auto end = widget.mapToGlobal(to);
    SendMouse(widget, QEvent::MouseButtonPress, widget.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton);
    // A move is caused by no button and only reports the one still held.
    SendMouse(widget, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

bool DragTextOver(QWidget& target, const QString& text)
{
    return Drag(target, text, false);
}

bool DropText(QWidget& target, const QString& text)
{
    return Drag(target, text, true);
}

} // namespace vellum::test
