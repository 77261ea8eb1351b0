#include "platform/ui/label_delegate.h"

#include "platform/core/digits_and_direction.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace vellum {

int LabelDelegate::RowHeight(const QFontMetrics& metrics)
{
    constexpr int IconHeight = 16;
    return std::max(metrics.height(), IconHeight) + 4;
}

QSize LabelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight(option.fontMetrics)};
}

QWidget* LabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return new QLineEdit(parent); // unlike Qt's own, it has a frame
}

void LabelDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The row may be updated while the user types.
    if (!static_cast<QLineEdit*>(editor)->isModified())
        QStyledItemDelegate::setEditorData(editor, index);
}

void LabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    if (const auto text = static_cast<QLineEdit*>(editor)->text(); !text.isEmpty())
        emit LabelEdited(text);
}

void LabelDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver); // whole rows are marked, not cells
    option->text.replace(u'\r', QString()).replace(QChar::LineSeparator, u' ');
    // An Arabic date would otherwise be reordered by the direction of the list.
    option->text = IsolateDirection(option->text);
}

bool LabelDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(editor, event);

    const auto& press = static_cast<QKeyEvent&>(*event);
    const bool enter = press.key() == Qt::Key_Return || press.key() == Qt::Key_Enter;
    if (!enter && press.key() != Qt::Key_Escape && press.key() != Qt::Key_Tab && press.key() != Qt::Key_Backtab)
        return false;

    // Qt would end the edit only later, after Enter has reached a dialog's default button, and Tab would start the
    // next.
    const QPointer<QWidget> widget = static_cast<QWidget*>(editor);
    if (press.key() != Qt::Key_Escape)
        emit commitData(widget);
    // The view has closed the editor already if the commit removed its row.
    if (widget && !widget->isHidden())
        emit closeEditor(widget);
    if (widget)
        emit EndedByKey(press);
    return true;
}

} // namespace vellum
