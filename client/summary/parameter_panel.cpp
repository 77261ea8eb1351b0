/*
 * Shows the parameters of a selection in a grid and edits one value at a time in a single cell
 * control laid over the row. The grid asks for an edit by signal, BeginParameterEdit fills and
 * places the cell, each Change is written to the selection at once, and EndParameterEdit hides the
 * cell again. Grid rows, m_colCommonParams and m_nEditRow use the same index, so the editor is
 * closed before the rows are replaced.
 */
#include "client/summary/parameter_panel.h"

#include "client/foundation/drawing.h"
#include "client/foundation/locale_text.h"
#include "client/summary/editor/value_cell.h"
#include "client/summary/parameter_grid.h"

#include <QMouseEvent>
#include <QPainter>

namespace vellum::client {

ParameterPanel::ParameterPanel(QWidget* parent)
    : QWidget(parent)
    , dgrParams(new ParameterGrid(this))
    , ctlCell(new ctlCustomCell(this))
{
    dgrParams->setObjectName("dgrParams");
    ctlCell->setObjectName("ctlCell");
    ctlCell->setFont(dgrParams->font());
    ctlCell->hide();

    connect(dgrParams, &ParameterGrid::EditRequested, this, &ParameterPanel::BeginParameterEdit);
    // Without the visibility test, a press or a scroll with no edit open would pull the focus to
    // the grid.
    connect(dgrParams, &ParameterGrid::EditInterrupted, this, [this] {
        if (ctlCell->isVisible())
            EndParameterEdit(Focus::ToGrid);
    });
    // Adding the grid's offset gives a point in the panel's coordinates: below a 17-pixel header,
    // (10, 40) becomes (11, 57).
    connect(dgrParams, &ParameterGrid::MenuRequested, this,
            [this](QPoint position) { emit MenuRequested(position + dgrParams->pos()); });
    connect(ctlCell, &ctlCustomCell::Change, this, &ParameterPanel::ctlCell_Change);
    connect(ctlCell, &ctlCustomCell::KeyDown, this, &ParameterPanel::ctlCell_KeyDown);
    connect(ctlCell, &ctlCustomCell::FocusLeft, this, [this] { EndParameterEdit(); });
}

// The children outlive the members that their signals reach.
ParameterPanel::~ParameterPanel()
{
    dgrParams->disconnect(this);
    ctlCell->disconnect(this);
}

void ParameterPanel::ShowParameters(BagSelection selection)
{
    EndParameterEdit();
    dgrParams->ClearRows();
    m_colSelected = std::move(selection);
    m_colCommonParams = BuildCommonParameters(m_colSelected);

    const bool readOnly = IsSelectionReadOnly(m_colSelected);
    const QString datePattern = GetDefaultDateTimeFormat(false);
    for (const auto& [name, type, value] : m_colCommonParams)
        dgrParams->AddParameterRow(name, FormatCellText(type, value, datePattern), readOnly);
}

void ParameterPanel::BeginParameterEdit(int row, const QString& text)
{
    // Comes before the checks, so even a refused request closes an open editor.
    EndParameterEdit(Focus::ToGrid);
    if (row < 0 || IsSelectionReadOnly(m_colSelected))
        return;

    m_nEditRow = row;
    dgrParams->setCurrentCell(row, ParameterGrid::NameColumn);
    // Scrolls while the cell is hidden, so the EditInterrupted that this may send is ignored, and
    // before visualItemRect is read for the cell's place.
    dgrParams->scrollTo(dgrParams->currentIndex());
    dgrParams->SetAlwaysHighlight(true);

    const CellControlType type = m_colCommonParams[row].type;
    ctlCell->SetControlType(type);
    ctlCell->SetDateTimeFormat(type == CellControlType::DateTime ? GetDefaultDateTimeFormat(false) : QString());

    // The row's value goes in even under typed text: the cell tells an edit by comparing with it.
    const QTableWidgetItem* value = dgrParams->item(row, ParameterGrid::ValueColumn);
    if (Attempt([&] { ctlCell->SetValue(value->text()); }))
        ctlCell->SetText(value->text());
    if (text.isEmpty())
        ctlCell->SelectAll();
    else
        ctlCell->SetText(text);

    // Over the grid lines on all four sides.
    ctlCell->setGeometry(dgrParams->visualItemRect(value).translated(dgrParams->pos()).adjusted(-1, -1, 1, 1));
    // Until here the cell is hidden, so a Change sent while it was being filled writes nothing.
    ctlCell->show();
    ctlCell->setFocus();
}

void ParameterPanel::EndParameterEdit(Focus focus)
{
    ctlCell->hide();
    // The grid takes the focus before the forced highlight goes, so the current row stays marked
    // throughout.
    if (focus == Focus::ToGrid && isVisible())
        dgrParams->setFocus();
    dgrParams->SetAlwaysHighlight(false);
}

void ParameterPanel::ctlCell_Change()
{
    if (!ctlCell->isVisible())
        return;
    WriteParameter(m_colSelected, m_colCommonParams[m_nEditRow], ctlCell->Value());
    // Only this row's text is replaced; a call to ShowParameters would close the editor.
    dgrParams->item(m_nEditRow, ParameterGrid::ValueColumn)->setText(ctlCell->FormattedText());
}

void ParameterPanel::ctlCell_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Return ends the edit with any modifier; other keys do so only without Shift, Ctrl and Alt.
    if (key != Qt::Key_Return && modifiers.testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    EndParameterEdit(Focus::ToGrid);
    // Each comparison counts as 0 or 1: from row 3, Down gives 4, Up gives 2 and another key stays
    // at 3. Past either end the current row is left as it is.
    const int row = m_nEditRow + (key == Qt::Key_Down) - (key == Qt::Key_Up);
    if (row >= 0 && row < dgrParams->rowCount())
        dgrParams->setCurrentCell(row, ParameterGrid::NameColumn);
}

int ParameterPanel::HeaderHeight() const
{
    return std::max(17, fontMetrics().height() + 3);
}

void ParameterPanel::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised, and leaves
    // the edit open.
    if (!event->spontaneous())
        EndParameterEdit();
}

void ParameterPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && event->pos().y() >= HeaderHeight())
        emit MenuRequested(event->pos());
}

void ParameterPanel::DrawParametersHeader()
{
    QPainter painter(this);
    PaintEdge(painter, EdgeStyle::Raised, 0, 0, width() + 2, HeaderHeight(), true);
    PaintText(painter, palette().color(QPalette::ButtonText), "Parameters",
              QRect(4, 0, width() - 5, HeaderHeight() - 2));
}

void ParameterPanel::resizeEvent(QResizeEvent* /*event*/)
{
    // A panel shorter than its header gives the grid a height of 0, not a negative one.
    dgrParams->setGeometry(1, HeaderHeight(), width() - 1, std::max(0, height() - HeaderHeight()));
}

} // namespace vellum::client
