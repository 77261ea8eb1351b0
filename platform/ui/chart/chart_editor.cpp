/*
 * Fills a dialog with a chart's settings and writes them back on request. The constructor copies
 * what it needs into widgets, and the list items carry each series' index, colour and check mark.
 * Until ApplyTo is called, all changes stay in these widgets. ApplyTo may meet content that has
 * changed in the meantime, so it matches each item with its series again before writing.
 */
#include "platform/ui/chart/chart_editor.h"

#include "platform/ui/chart/axis_range_box.h"
#include "platform/ui/prompts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vellum {

namespace {

// The position in the content's series, which can differ from the row because some series are not
// listed.
constexpr int SeriesIndexRole = Qt::UserRole;
constexpr int ColourRole = Qt::UserRole + 1;

// Keeps the swatch and the stored colour in step; ApplyTo reads only the stored one.
void SetColour(QListWidgetItem& item, const QColor& colour)
{
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    QIcon icon(swatch);
    icon.addPixmap(swatch, QIcon::Selected); // or the selection would tint it
    item.setIcon(icon);
    item.setData(ColourRole, colour);
}

// Both fills the list and recognises a series in ApplyTo, so the two must use the same text. Index
// 0 without a caption gives "Series 1".
QString ListedName(const ChartSeries& series, int index)
{
    return series.Caption().isEmpty() ? QStringLiteral("Series %1").arg(index + 1) : series.Caption();
}

} // namespace

ChartEditor::ChartEditor(const ChartContent& content)
    : m_titleVisible(new QCheckBox(QStringLiteral("Show &title:")))
    , m_title(new QLineEdit(content.title))
    , m_legendVisible(new QCheckBox(QStringLiteral("Show &legend")))
    , m_leftAxis(new AxisRangeBox(content, AxisSide::Left))
    , m_bottomAxis(new AxisRangeBox(content, AxisSide::Bottom))
    , m_series(new QListWidget)
{
    setWindowTitle(QStringLiteral("Chart Editor"));
    m_titleVisible->setObjectName("titleVisible");
    m_titleVisible->setChecked(content.titleVisible);
    m_title->setObjectName("title");
    // The signal comes only from typing, not from setText. Typing a title ticks the box and
    // emptying it clears the tick, yet the user can still set the box differently afterwards.
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_titleVisible->setChecked(!text.isEmpty()); });
    m_legendVisible->setObjectName("legendVisible");
    m_legendVisible->setChecked(content.legendVisible);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChartEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChartEditor::reject);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_titleVisible);
    titleRow->addWidget(m_title);
    // Widgets made without a parent get the dialog as theirs when they enter its layout, and are
    // deleted with it.
    auto* layout = new QGridLayout(this);
    layout->addLayout(titleRow, 0, 0, 1, 2);
    layout->addWidget(m_legendVisible, 1, 0, 1, 2);
    layout->addWidget(m_leftAxis, 2, 0);
    layout->addWidget(m_bottomAxis, 2, 1);
    layout->addWidget(MakeSeriesBox(content), 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);
}

QWidget* ChartEditor::MakeSeriesBox(const ChartContent& content)
{
    for (int index = 0; index < std::ssize(content.series); ++index) {
        const ChartSeries& series = *content.series[index];
        // A series with neither a caption nor points would mean nothing to the user. If series 0
        // is left out, series 1 stands in row 0 but keeps index 1.
        if (series.Caption().isEmpty() && series.Count() == 0)
            continue;
        auto* item = new QListWidgetItem(ListedName(series, index), m_series);
        item->setCheckState(series.active ? Qt::Checked : Qt::Unchecked);
        // A series without a colour stores an invalid one and gets just that back, so it stays
        // without unless the user picks one.
        SetColour(*item, series.colour);
        item->setData(SeriesIndexRole, index);
    }
    // Selects an item at once, so that the colour button has something to work on.
    m_series->setCurrentRow(0);
    connect(m_series, &QListWidget::itemDoubleClicked, this, &ChartEditor::ChooseColour);

    auto* colour = new QPushButton(QStringLiteral("Colou&r..."));
    colour->setObjectName("colour");
    // Otherwise the button would become the default while it has the focus, and Enter would open
    // the colour dialog instead of accepting.
    colour->setAutoDefault(false);
    colour->setEnabled(m_series->count() > 0);
    connect(colour, &QPushButton::clicked, this, &ChartEditor::ChooseColour);

    auto* box = new QGroupBox(QStringLiteral("&Series"));
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(m_series);
    layout->addWidget(colour, 0, Qt::AlignTop);
    return box;
}

void ChartEditor::ChooseColour()
{
    QListWidgetItem* item = m_series->currentItem();
    if (!item)
        return;
    QColorDialog dialog(item->data(ColourRole).value<QColor>());
    // Changes only the list item; cancelling keeps the old colour.
    if (ShowModal(dialog, this))
        SetColour(*item, dialog.selectedColor());
}

void ChartEditor::accept()
{
    // Stops at the first axis with a fault, left before bottom, and puts the focus there. The
    // dialog closes only when both ranges are valid.
    for (AxisRangeBox* axis : {m_leftAxis, m_bottomAxis}) {
        if (const QString fault = axis->Fault(); !fault.isEmpty()) {
            ShowMessageBox(this, fault, windowTitle());
            axis->setFocus();
            return;
        }
    }
    QDialog::accept();
}

void ChartEditor::ApplyTo(ChartContent& content) const
{
    content.title = m_title->text();
    content.titleVisible = m_titleVisible->isChecked();
    content.legendVisible = m_legendVisible->isChecked();
    content.left.fixedRange = m_leftAxis->FixedRange();
    content.bottom.fixedRange = m_bottomAxis->FixedRange();

    for (int row = 0; row < m_series->count(); ++row) {
        const QListWidgetItem& item = *m_series->item(row);
        const int index = item.data(SeriesIndexRole).toInt();
        // Series may have come or gone while the dialog was open. If the item "Series 2" with
        // index 1 finds only one series left, or one now captioned otherwise, it is skipped, so
        // its settings do not land on a different series.
        if (index >= std::ssize(content.series) || ListedName(*content.series[index], index) != item.text())
            continue;
        content.series[index]->active = item.checkState() == Qt::Checked;
        content.series[index]->colour = item.data(ColourRole).value<QColor>();
    }
}

} // namespace vellum
