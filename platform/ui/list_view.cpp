/*
 * Turns a QTableView over a ListModel into a list whose rows are selected and painted whole. The
 * mouse and key handlers raise this view's signals around Qt's own handling, and check a QPointer
 * before going on, since a listener may delete the view. The selection lives in Qt's selection
 * model as ranges of cells, which SelectedRowIndexes turns into row numbers and Reselect turns
 * back. A subclass that reorders its rows must call FollowRows afterwards, because the selection
 * model learns nothing of the move.
 */
#include "platform/ui/list_view.h"

#include "platform/ui/label_delegate.h"
#include "platform/ui/list_model.h"
#include "platform/ui/single_selection.h"

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace vellum {
namespace {

// Shows the model's arrow. Qt's own would move with every click, whatever the list makes of it.
class ListHeader : public QHeaderView
{
public:
    explicit ListHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        // Without this the header would emit no sectionClicked, and ColumnClick depends on it.
        setSectionsClickable(true);
        setTextElideMode(Qt::ElideRight);
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int column) const override
    {
        QHeaderView::initStyleOptionForIndex(option, column);
        // The cast holds because the ListView constructor gives this header a ListModel.
        const auto arrow = static_cast<const ListModel*>(model())->Arrow(column);
        if (arrow != SortArrow::None)
            option->sortIndicator = arrow == SortArrow::Up ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
    }
};

// Sorting breaks a run of selected rows into very many ranges, and Qt compares each with every other when they are
// replaced by a long one.
bool IsScattered(const QItemSelectionModel& selection)
{
    constexpr int FewRanges = 500;
    return selection.selection().size() > FewRanges;
}

// Gives one flag per row, counted from `firstRow`. For rows 10 to 14 there are five flags, and a
// range over rows 8 to 11 sets the first two. The ranges are gone through once, whatever the
// number of columns.
std::vector<bool> SelectedAmong(const QItemSelection& selection, int firstRow, int lastRow)
{
    std::vector<bool> selected(lastRow - firstRow + 1);
    for (const auto& range : selection) {
        for (int row = std::max(range.top(), firstRow); row <= lastRow && row <= range.bottom(); ++row)
            selected[row - firstRow] = true;
    }
    return selected;
}

} // namespace

ListView::ListView(ListModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
{
    // The view owns the model from here on and deletes it as a child.
    model->setParent(this);
    auto* header = new ListHeader(this);
    setHorizontalHeader(header);
    // This also creates the view's selection model and hands it to the header. The header's own
    // one, and the connection to selectionChanged below, must therefore come later.
    setModel(model);
    // A header that knows the selection looks at every selected row whenever it is painted.
    header->setSelectionModel(new QItemSelectionModel(model, header));

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(LabelDelegate::RowHeight(fontMetrics()));
    setShowGrid(false);
    setWordWrap(false);
    setIconSize({16, 16});
    setHorizontalScrollMode(ScrollPerPixel);
    setSelectionBehavior(SelectRows);
    SetMultiSelect(false);
    // No click or key starts an edit; a direct call of edit() still does.
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto* delegate = new LabelDelegate(this);
    setItemDelegate(delegate);
    // The key that ends an edit went down in the editor. Entering it here lets its release raise
    // KeyUp in this view.
    connect(delegate, &LabelDelegate::EndedByKey, this, [this](const QKeyEvent& press) { m_keys.Press(press); });
    connect(header, &QHeaderView::sectionClicked, this, &ListView::ColumnClick);
    // Qt reports the second of two quick clicks as a double click, so it is passed on as one more
    // click. Beyond the last column the index is -1.
    connect(header, &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        if (column >= 0)
            emit ColumnClick(column);
    });
    // Forwarded as this view's own signal, so a QSignalBlocker on the view silences listeners
    // while Qt still repaints the changed rows.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListView::SelectionChanged);
}

int ListView::ColumnCount() const
{
    return m_model->columnCount({});
}

const ListColumn& ListView::Column(int column) const
{
    // Gives the returned reference something lasting to refer to when there is no such column.
    static const ListColumn none;
    return column >= 0 && column < ColumnCount() ? m_model->Columns()[column] : none;
}

int ListView::ColumnIndex(const QString& key) const
{
    const auto& columns = m_model->Columns();
    const auto found = std::ranges::find(columns, key, &ListColumn::key);
    // An empty key is not found even if a column has one, so AddColumn accepts several columns
    // without a key.
    return key.isEmpty() || found == columns.end() ? -1 : static_cast<int>(found - columns.begin());
}

bool ListView::AddColumn(const ListColumn& column)
{
    if (ColumnIndex(column.key) >= 0)
        return false;
    // The selected ranges end at the former last column. Selecting the rows anew stretches them
    // over the added one.
    const auto selected = SelectedRowIndexes();
    m_model->AddColumn(column);
    setColumnWidth(ColumnCount() - 1, column.width);
    Reselect(selected);
    return true;
}

void ListView::RemoveColumn(int column)
{
    if (column < 0 || column >= ColumnCount())
        return;
    // The focus leaves the column first, or Qt would move the selection with it.
    selectionModel()->setCurrentIndex(currentIndex().siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    m_model->RemoveColumn(column);
    // With sort key 3, removing column 1 makes it 2, and removing column 3 itself falls back to 0.
    if (column <= m_sortKey)
        m_sortKey = column == m_sortKey ? 0 : m_sortKey - 1;
}

void ListView::ClearColumns()
{
    selectionModel()->clear();
    while (ColumnCount() > 0)
        RemoveColumn(ColumnCount() - 1);
}

int ListView::RowCount() const
{
    return m_model->RowCount();
}

QString ListView::CellText(int row, int column) const
{
    return m_model->hasIndex(row, column) ? m_model->CellText(row, column) : QString();
}

void ListView::ClearRows()
{
    // A model reset drops the selection without a signal, so it is cleared beforehand for
    // SelectionChanged to be raised.
    selectionModel()->clear();
    m_model->ClearRows();
}

SortArrow ListView::HeaderArrow(int column) const
{
    return m_model->Arrow(column);
}

void ListView::SetHeaderArrow(int column, SortArrow arrow)
{
    m_model->SetArrow(column, arrow);
}

void ListView::SetMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? ExtendedSelection : SingleSelection);
}

bool ListView::IsRowSelected(int row) const
{
    // Rows are selected whole, so the first cell speaks for its row.
    return selectionModel()->isSelected(m_model->index(row, 0));
}

void ListView::SetRowSelected(int row, bool selected)
{
    // The index is invalid for a row out of range and also while there are no columns; nothing is
    // selected then.
    const auto index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    using Command = QItemSelectionModel;
    // Deselecting leaves the focus where it is. Selecting moves it to the row, and drops the other
    // rows only in single selection.
    if (!selected)
        selectionModel()->select(index, Command::Deselect | Command::Rows);
    else if (selectionMode() == SingleSelection)
        selectionModel()->setCurrentIndex(index, Command::ClearAndSelect | Command::Rows);
    else
        selectionModel()->setCurrentIndex(index, Command::Select | Command::Rows);
}

std::vector<int> ListView::SelectedRowIndexes() const
{
    std::vector<int> rows;
    for (const auto& range : selectionModel()->selection()) {
        // A range that starts further right covers only part of its rows and is passed over.
        for (int row = range.top(); range.left() == 0 && row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::ranges::sort(rows);
    // Overlapping ranges would name a row twice. Reselect depends on the ascending order and on
    // there being no duplicates.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ListView::EnsureVisible(int row)
{
    // Rows added just now may still await their layout, and scrolling needs their final positions.
    executeDelayedItemsLayout();
    scrollTo(m_model->index(row, 0));
}

int ListView::RowIndexAt(QPoint position) const
{
    return indexAt(position).row();
}

void ListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Qt would also scroll sideways to bring the cell's column into view, so the old position is
    // put back.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void ListView::selectAll()
{
    DropScatteredSelection();
    QTableView::selectAll();
}

void ListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // Both corners must hit a cell. Otherwise Qt selects nothing, and the old selection would
    // vanish without a report.
    if (command.testFlag(QItemSelectionModel::Clear) && indexAt(rect.topLeft()).isValid()
        && indexAt(rect.bottomRight()).isValid())
        DropScatteredSelection();
    QTableView::setSelection(rect, command);
}

// Another selection is about to take its place, and only that one is reported.
void ListView::DropScatteredSelection()
{
    const QSignalBlocker quiet(this);
    if (IsScattered(*selectionModel()))
        selectionModel()->clearSelection();
}

// Qt's table would search the whole selection once for every cell.
void ListView::paintEvent(QPaintEvent* event)
{
    // Gives -1 when the area begins below the last row, where there is nothing to draw.
    const int firstRow = rowAt(event->rect().top());
    if (firstRow < 0)
        return;
    const int rowAtBottom = rowAt(event->rect().bottom());
    // The area may reach below the last row; with 5 rows, painting then stops at row 4.
    const int lastRow = rowAtBottom < 0 ? RowCount() - 1 : rowAtBottom;
    const auto selected = SelectedAmong(selectionModel()->selection(), firstRow, lastRow);

    QPainter painter(viewport());
    QStyleOptionViewItem cell;
    // One option serves for all cells; the loop changes just its selected flag and rectangle, and
    // the delegate fills in the rest.
    initViewItemOption(&cell);
    for (int row = firstRow; row <= lastRow; ++row) {
        cell.state.setFlag(QStyle::State_Selected, selected[row - firstRow]);
        for (int column = 0; column < ColumnCount(); ++column) {
            const auto index = m_model->index(row, column);
            cell.rect = visualRect(index);
            if (cell.rect.intersects(event->rect()))
                itemDelegate()->paint(&painter, cell, index);
        }
    }
}

// Brings focus and selection along after the rows have moved, with `order` listing the former
// index of each row. With {2, 0, 1}, a selection of former row 2 becomes one of row 0. `order`
// must cover every row, since former row numbers index into wasSelected.
void ListView::FollowRows(const std::vector<int>& order)
{
    std::vector<bool> wasSelected(order.size());
    for (const int row : SelectedRowIndexes())
        wasSelected[row] = true;
    std::vector<int> selected;
    for (size_t row = 0; row < order.size(); ++row) {
        if (wasSelected[order[row]])
            selected.push_back(static_cast<int>(row));
    }

    // Without a focus, -1 is not found and the position equals the number of rows. That makes an
    // invalid index, so there is still no focus.
    const auto focused = std::ranges::find(order, currentIndex().row()) - order.begin();
    const bool scrolls = hasAutoScroll();
    // Moving the focus would otherwise scroll the list to it.
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(m_model->index(static_cast<int>(focused), 0), QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
    Reselect(selected);
    viewport()->update();
}

void ListView::Reselect(const std::vector<int>& rows)
{
    QItemSelection selection;
    // Joins neighbouring rows into one range each, so 2, 3, 4, 7 gives 2 to 4 and 7 to 7. This
    // keeps the number of ranges small.
    for (size_t first = 0, last = 0; first < rows.size(); first = ++last) {
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.select(m_model->index(rows[first], 0), m_model->index(rows[last], ColumnCount() - 1));
    }
    // The same rows as before, so nobody is told. Clearing first spares Qt comparing every range with every other.
    const QSignalBlocker quiet(this);
    selectionModel()->clearSelection();
    selectionModel()->select(selection, QItemSelectionModel::Select);
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    switch (action) {
    case MoveHome:
        // Home and End go to the first and last row, where Qt's table would stay in the row and
        // change the column. An empty list gives an invalid index.
        return m_model->index(0, 0);
    case MoveEnd:
        return m_model->index(RowCount() - 1, 0);
    case MoveLeft:
    case MoveRight:
        // Left and Right scroll the list and return the present index, so focus and selection stay
        // put.
        horizontalScrollBar()->triggerAction(action == MoveLeft ? QScrollBar::SliderSingleStepSub
                                                                : QScrollBar::SliderSingleStepAdd);
        return currentIndex();
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

QItemSelectionModel::SelectionFlags ListView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const auto command = QTableView::selectionCommand(index, event);
    if (selectionMode() == SingleSelection)
        return SingleSelectionCommand(command, event);
    // Extending replaces the latest range, as with Shift. Adding Clear to a scattered selection
    // lets setSelection drop it before Qt starts comparing ranges.
    const bool extends = command.testFlag(QItemSelectionModel::SelectCurrent);
    return extends && IsScattered(*selectionModel()) ? command | QItemSelectionModel::Clear : command;
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    const QPointer self(this);
    const auto position = event->position().toPoint();
    // Raised before Qt handles the press, so listeners still see the former selection.
    emit MouseDown(event->button(), event->modifiers(), position);
    if (!self)
        return;
    QTableView::mousePressEvent(event);
    event->accept();
    // Comes after the selection has changed, and only if the press hit a row that now has the
    // focus. The row is looked up again, since listeners may have changed the list.
    if (const int row = self ? RowIndexAt(position) : -1; row >= 0 && row == currentIndex().row())
        emit ItemClick(row);
}

void ListView::mouseMoveEvent(QMouseEvent* event)
{
    // A single selection would follow the pointer, and no ItemClick would tell of it.
    if (event->buttons() == Qt::NoButton || (event->buttons() == Qt::LeftButton && selectionMode() != SingleSelection))
        QTableView::mouseMoveEvent(event);
}

void ListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointer self(this);
    QTableView::mouseReleaseEvent(event);
    event->accept();
    if (self)
        emit MouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Any other double click counts as an ordinary press. One with the left button on a row raises
    // DblClick alone, without MouseDown or ItemClick.
    if (event->button() != Qt::LeftButton || RowIndexAt(event->position().toPoint()) < 0) {
        mousePressEvent(event);
        return;
    }
    emit DblClick();
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    if (state() == EditingState)
        return;
    // Recorded before the test for Copy, so that the release of that key raises KeyUp too.
    m_keys.Press(*event);
    // Qt would copy one cell.
    if (event->matches(QKeySequence::Copy))
        return;
    const QPointer self(this);
    // Qt tells nobody which key press led to a selection, so the state before and after is
    // compared. ItemClick follows when the focus reached another selected row, or when the same
    // row has become selected.
    const int rowBefore = currentIndex().row();
    const bool selectedBefore = IsRowSelected(rowBefore);
    QTableView::keyPressEvent(event);
    if (!self)
        return;
    if (const int row = currentIndex().row(); IsRowSelected(row) && (row != rowBefore || !selectedBefore))
        emit ItemClick(row);
}

void ListView::keyReleaseEvent(QKeyEvent* event)
{
    if (const auto stroke = m_keys.Release(*event))
        emit KeyUp(stroke->key(), stroke->keyboardModifiers());
}

void ListView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // A key still held now will come up elsewhere. Left in the record, it could match a later
    // release whose press this view did not get.
    m_keys.Forget();
}

} // namespace vellum
