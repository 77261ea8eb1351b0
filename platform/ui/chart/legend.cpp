/*
 * Picks the active series that have a caption, finds the fewest rows in which they fit across the
 * chart, and fills a centred QCPLegend with one entry for each. All widths are worked out before
 * any layout element exists, so a chart too low for a legend is left untouched. The entries keep
 * copies of text and colour and do not refer back to the series.
 */
#include "platform/ui/chart/legend.h"

#include <qcustomplot.h>

#include <numeric>

namespace vellum {

namespace {

constexpr QColor TextColour(48, 48, 48);
constexpr QSize SwatchSize(20, 10);
constexpr int TextIndent = SwatchSize.width() + 5;
constexpr int AroundText = TextIndent + 12;
constexpr int RowPadding = 2;
constexpr double NoStretch = 0.001; // a factor must be above 0

class LegendEntry : public QCPAbstractLegendItem
{
public:
    LegendEntry(QCPLegend* legend, QString text, const QColor& colour)
        : QCPAbstractLegendItem(legend)
        , m_text(std::move(text))
        , m_colour(colour)
    {
    }

    // Has to add the same AroundText as WidthIn(), or the layout would ask for another width than
    // the one found to fit.
    QSize minimumOuterSizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text) + AroundText, metrics.height() + RowPadding};
    }

protected:
    void draw(QCPPainter* painter) override
    {
        // The 1 makes up for QRect::center() rounding down: in a row of 16 pixels from 0 the
        // centre is 7, so the swatch covers 3 to 12 and leaves three pixels on either side.
        const QRect swatch(QPoint(mRect.left(), mRect.center().y() - SwatchSize.height() / 2 + 1), SwatchSize);
        painter->fillRect(swatch, m_colour.darker(140));
        painter->fillRect(swatch.adjusted(1, 1, -1, -1), m_colour);
        painter->setFont(font());
        painter->setPen(TextColour);
        painter->drawText(mRect.adjusted(TextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
    QColor m_colour;
};

using Listed = std::vector<const ChartSeries*>;

// Rounds up: 7 series in 3 rows need (7 - 1) / 3 + 1 = 3 columns.
int ColumnsFor(const Listed& listed, int rows)
{
    return (static_cast<int>(listed.size()) - 1) / rows + 1;
}

int WidthIn(int columns, const Listed& listed, const QFontMetrics& metrics)
{
    std::vector<int> widths(columns);
    for (size_t index = 0; index < listed.size(); ++index) {
        // Entries run along the rows, as AddLegend() places them, so with 3 columns the entries 0,
        // 3 and 6 share a width.
        int& width = widths[index % widths.size()];
        width = std::max(width, metrics.horizontalAdvance(listed[index]->Caption()) + AroundText);
    }
    return std::reduce(widths.begin(), widths.end());
}

// Between two empty cells that take up the rest of the width.
QCPLegend& AddCentredLegend(QCPLayoutGrid& rows)
{
    auto* row = new QCPLayoutGrid;
    rows.addElement(rows.rowCount(), 0, row);
    rows.setRowStretchFactor(rows.rowCount() - 1, NoStretch);
    row->setColumnSpacing(0);
    row->setMargins({0, 0, 0, RowPadding});

    auto* legend = new QCPLegend;
    row->addElement(0, 0, new QCPLayoutElement);
    row->addElement(0, 1, legend);
    row->addElement(0, 2, new QCPLayoutElement);
    row->setColumnStretchFactor(1, NoStretch);
    return *legend;
}

} // namespace

void AddLegend(QCPLayoutGrid& rows, const ChartContent& content, const QFont& font, QSize chartSize)
{
    Listed listed;
    for (const auto& series : content.series) {
        if (series->active && !series->Caption().isEmpty())
            listed.push_back(series.get());
    }
    const QFontMetrics metrics(font);
    // With rows of 16 pixels, a chart 400 high allows 400 / 4 / 16 = 6 of them, and one 60 high
    // allows none and gets no legend.
    const int mostRows = chartSize.height() / 4 / (metrics.height() + RowPadding);
    if (listed.empty() || mostRows < 1)
        return;

    const auto fitsIn = [&](int rowCount) {
        return WidthIn(ColumnsFor(listed, rowCount), listed, metrics) <= chartSize.width();
    };
    int rowCount = 1;
    while (rowCount < mostRows && !fitsIn(rowCount))
        ++rowCount;
    const int columns = ColumnsFor(listed, rowCount);
    // If even the most rows are too few, the columns share the width evenly: 400 pixels in 4
    // columns leave 100 - 37 = 63 for each caption.
    const int textWidth = fitsIn(rowCount) ? chartSize.width() : chartSize.width() / columns - AroundText;

    QCPLegend& legend = AddCentredLegend(rows);
    // A layer is looked up by name in the plot, so the legend must already be in the layout.
    legend.setLayer(QStringLiteral("legend"));
    legend.setFont(font);
    legend.setBorderPen(Qt::NoPen);
    legend.setMargins({});
    legend.setRowSpacing(0);
    legend.setColumnSpacing(0);
    for (int index = 0; index < std::ssize(listed); ++index) {
        const QString text = metrics.elidedText(listed[index]->Caption(), Qt::ElideMiddle, textWidth);
        legend.addElement(index / columns, index % columns, new LegendEntry(&legend, text, listed[index]->colour));
    }
}

} // namespace vellum
