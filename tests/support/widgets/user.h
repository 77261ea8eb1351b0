// What a user does to widgets, with real key and mouse events.
#pragma once

#include <QDialog>
#include <QMenu>

#include <functional>

namespace vellum {
class ListView;
class Toolbar;
class TreeView;
} // namespace vellum

namespace vellum::test {

// Shows a window and waits until it has the keyboard.
void ShowAndActivate(QWidget& window);

// Runs `open`, and `use` on the modal dialog or menu that it opens. What `use` leaves open is closed with Escape. False
// when none was opened before `open` returned. They nest, for a dialog that a menu or another dialog opens:
//
//   WithDialog([&] { ChooseFromMenu(rightClick, "P&roperties"); }, [](QDialog& dialog) { ClickButton(dialog, "OK"); });
bool WithDialog(const std::function<void()>& open, const std::function<void(QDialog&)>& use);
bool WithMenu(const std::function<void()>& open, const std::function<void(QMenu&)>& use);

// Clicks the entry of the menu that `open` opens; fails the test when it is missing or disabled. In captions, here and
// below, "&" does not count.
void ChooseFromMenu(const std::function<void()>& open, const QString& caption);

// The visible entries of the menu that `open` opens, without "&": "-" for a separator, "(Rename)" when disabled,
// "*Open" for the default entry, "+Line" when checked. Empty when no menu opens.
QStringList MenuEntries(const std::function<void()>& open);

// Clicks the visible button, check box or option button of that caption; fails the test when there is none.
void ClickButton(QWidget& window, const QString& caption);

void ClickNode(TreeView& tree, const QString& key, Qt::MouseButton button = Qt::LeftButton);
void DoubleClickNode(TreeView& tree, const QString& key);

void ClickRow(ListView& list, int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
void DoubleClickRow(ListView& list, int row);
void ClickCheckBox(ListView& list, int row);
void ClickHeader(ListView& list, int column);
QStringList ColumnTexts(const ListView& list, int column);

void ClickToolbarButton(Toolbar& toolbar, const QString& key);
void ClickToolbarArrow(Toolbar& toolbar, const QString& key); // for WithMenu and its kin

// Replaces the text of the label editor that is open in a tree or list, and ends the edit with the key.
void TypeLabel(QWidget& view, const QString& text, Qt::Key end = Qt::Key_Return);

// Presses the left button at `from`, moves to `to` and releases it. Both are points of the widget as it lies at first.
void DragMouse(QWidget& widget, QPoint from, QPoint to);

// Drags text over a widget; true when it would be taken. DropText then drops it; true when it was used.
bool DragTextOver(QWidget& target, const QString& text);
bool DropText(QWidget& target, const QString& text);

} // namespace vellum::test
