// Dragging plain text from one control to another, with the link effect.
#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

namespace vellum {

// Returns when the text was dropped or the drag given up. The icon travels with the pointer.
void DragText(QWidget& source, const QString& text, const QIcon& icon = {});

using DropHandler = std::function<bool(const QString& text)>;

// Makes a widget, with those of its children that take no drops themselves, a drop target for as long as it lives.
// `accepts` is asked while text is dragged over it; `drop` answers whether the dropped text was used.
void AcceptTextDrops(QWidget& target, DropHandler accepts, DropHandler drop);

} // namespace vellum
