/*
 * Builds a fixed-size dialog around a list with check boxes, where each row is one field. The
 * constructor sets up the empty list and the buttons. The caller then adds its fields and calls
 * ArrangeFields last, because the dialog is measured from the rows present at that moment. The
 * ticks live in the list's rows and can be read through Fields() once the dialog has closed.
 */
#include "client/summary/column_select_dialog.h"

#include "client/foundation/drawing.h"
#include "client/foundation/list_services.h"
#include "client/foundation/window_helpers.h"
#include "platform/ui/keyed_list.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace vellum::client {

namespace {

// In pixels, between the painted line and the top of the list. The layout reserves this space and
// paintEvent measures back over it, so both must use the same value.
constexpr int LineAboveList = 18;

} // namespace

frmColumnSelect::frmColumnSelect()
    : lvColumns(new KeyedList(this))
{
    setWindowTitle("Select summary fields");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* lblTitle = new QLabel("Select the fields to display in the chart summary.", this);
    lblTitle->setAlignment(Qt::AlignTop);
    lblTitle->setMinimumSize(std::max(303, lblTitle->sizeHint().width()), 26);

    lvColumns->setObjectName("lvColumns");
    lvColumns->SetCheckBoxes(true);
    lvColumns->AddColumn({.text = "Name", .width = TwipsToPixels(2000)});
    lvColumns->AddColumn({.text = "Description", .width = TwipsToPixels(2500)});
    connect(lvColumns, &ListView::ColumnClick, this, [this](int column) {
        ChooseSortColumn(*lvColumns, column);
        SetListViewColumnImage(*lvColumns, column, SortArrow::None);
        lvColumns->SortByText();
    });

    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 11 + LineAboveList, 13, 0);
    body->setSpacing(11);
    body->addWidget(lvColumns);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 9, 7, 13);
    layout->setSpacing(0);
    layout->addWidget(lblTitle);
    layout->addLayout(body);
}

void frmColumnSelect::AddField(const QString& name, const QString& description, bool checked)
{
    const auto rows = lvColumns->Rows();
    // Names are compared without regard to letter case: adding "SIZE" after "Size" updates the
    // first row, which keeps "Size" as its key and its text.
    const auto listed =
        std::ranges::find(rows, name.toCaseFolded(), [](auto* row) { return row->Key().toCaseFolded(); });
    ListRow* row = listed != rows.end() ? *listed : lvColumns->Add(name, name);
    row->SetChecked(checked);
    row->SetText(1, description);
}

void frmColumnSelect::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PaintHorizontalLine(painter, 5, width() - 6, lvColumns->y() - LineAboveList);
}

void frmColumnSelect::ArrangeFields()
{
    lvColumns->SortByText();
    // Room for the frame on both sides and for the scroll bar, so that the columns still fit when
    // the list scrolls.
    int width = 2 * lvColumns->frameWidth() + lvColumns->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < lvColumns->ColumnCount(); ++column) {
        lvColumns->resizeColumnToContents(column);
        // The width given in the constructor is the lower limit, as fitting to the contents could
        // make a column of short texts narrower than that.
        lvColumns->setColumnWidth(column, std::max(lvColumns->columnWidth(column), lvColumns->Column(column).width));
        width += lvColumns->columnWidth(column);
    }
    lvColumns->setMinimumWidth(width);
    lvColumns->setFixedHeight(std::max(142, 11 * fontMetrics().height()));
    // Comes last, since the size hint is worked out from the list's minimum width and fixed height
    // set just above.
    setFixedSize(minimumSizeHint());
}

} // namespace vellum::client
