/*
 * Shows names and values in two columns and asks for edits by signal, since the table's own
 * editing and selection are switched off. Typing, F2, a paste and a left click end in
 * EditRequested, with the row and the text to begin with. A press or a scroll raises
 * EditInterrupted, as an editor laid over a row would no longer fit. The current cell is kept in
 * the name column, and the delegate paints it as highlighted.
 */
#include "client/summary/parameter_grid.h"

#include "client/foundation/drawing.h"
#include "platform/core/digits_and_direction.h"
#include "platform/ui/clipboard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace vellum::client {

namespace {

bool OpensEditor(const QKeyEvent& event)
{
    // Arrow and function keys carry no text, and Ctrl or Alt makes a key a command. Letters and
    // digits count only within ASCII.
    if (event.text().size() != 1 || event.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar typed = event.text().front();
    return (typed.unicode() < 128 && typed.isLetterOrNumber()) || QStringView(u";:'<> ?/*#()-_+=\\|\"").contains(typed);
}

class HighlightDelegate : public QStyledItemDelegate
{
public:
    explicit HighlightDelegate(ParameterGrid& grid)
        : QStyledItemDelegate(&grid)
        , m_grid(grid)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& cell) const override
    {
        // The base call fills the option from the cell and has to come first, or it would
        // overwrite the changes below.
        QStyledItemDelegate::initStyleOption(option, cell);
        option->state.setFlag(QStyle::State_Selected, m_grid.IsHighlighted(cell));
        option->state.setFlag(QStyle::State_HasFocus, false);
        option->text = IsolateDirection(option->text);
    }

private:
    const ParameterGrid& m_grid;
};

} // namespace

ParameterGrid::ParameterGrid(QWidget* parent)
    : QTableWidget(0, 2, parent)
{
    QFont face = font();
    face.setFamilies({"MS Sans Serif", face.family()});
    face.setPointSizeF(8.25);
    setFont(face);

    setFrameShape(NoFrame);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setItemDelegate(new HighlightDelegate(*this));
    setTabKeyNavigation(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // The default height is bounded by this minimum, so it is lowered first. A font height of 13
    // then gives rows of 18.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ParameterGrid::EditInterrupted);
    ClearRows();
}

void ParameterGrid::ClearRows()
{
    // An empty grid is left out of the Tab order until AddParameterRow lets it in again.
    setRowCount(0);
    setFocusPolicy(Qt::ClickFocus);
}

void ParameterGrid::AddParameterRow(const QString& name, const QString& value, bool readOnly)
{
    const int row = rowCount();
    insertRow(row);
    for (const Column column : {NameColumn, ValueColumn}) {
        auto* cell = new QTableWidgetItem(column == NameColumn ? name : value);
        cell->setForeground(TranslateSysColor(readOnly ? ColorGreyText : ColorButtonText));
        setItem(row, column, cell);
    }
    // The first row becomes current, so that keys have a row to act on; without rows currentRow()
    // is -1.
    if (row == 0)
        setCurrentCell(0, NameColumn);
    setFocusPolicy(Qt::StrongFocus);
}

void ParameterGrid::SetAlwaysHighlight(bool always)
{
    m_alwaysHighlight = always;
    viewport()->update();
}

bool ParameterGrid::IsHighlighted(const QModelIndex& cell) const
{
    return cell == currentIndex() && (m_alwaysHighlight || hasFocus());
}

void ParameterGrid::keyPressEvent(QKeyEvent* event)
{
    if (OpensEditor(*event))
        emit EditRequested(currentRow(), event->text());
    else
        QTableWidget::keyPressEvent(event);
}

// The release of Tab arrives here when its press has moved the focus in. From then on Tab passes
// the grid by, until a row is added.
void ParameterGrid::keyReleaseEvent(QKeyEvent* event)
{
    const bool modified = event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_F2)
        emit EditRequested(currentRow(), {});
    else if (event->key() == Qt::Key_V && modified)
        emit EditRequested(currentRow(), ClipboardText());
    else if (event->key() == Qt::Key_Tab)
        setFocusPolicy(Qt::ClickFocus);
}

void ParameterGrid::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    // Raised before the current row moves, while an open editor still belongs to the old one.
    emit EditInterrupted();
    if (const int row = rowAt(event->pos().y()); row >= 0)
        setCurrentCell(row, NameColumn);
}

void ParameterGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The press may have been held off by an editor that refused its text.
    if (!std::exchange(m_pressed, false))
        return;
    const QModelIndex cell = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && cell.isValid())
        emit EditRequested(cell.row(), {});
    else if (event->button() == Qt::RightButton && !cell.isValid())
        emit MenuRequested(event->pos());
}

QModelIndex ParameterGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Right would lead from a name to its value; the result is brought back to the name column,
    // with its row unchanged.
    return QTableWidget::moveCursor(action, modifiers).siblingAtColumn(NameColumn);
}

void ParameterGrid::resizeEvent(QResizeEvent* event)
{
    // Only the names need a width, as the last section stretches: of 200 pixels they take 67 and
    // the values the rest.
    setColumnWidth(NameColumn, qRound(width() / 3.0));
    QTableWidget::resizeEvent(event);
}

} // namespace vellum::client
