/*
 * Builds the trend settings fields out of a DisplaySettings value in the constructor and carries
 * their contents back in ReadInto. The constructor gathers the time-series attributes once, and
 * the X-Y and histogram lists are both filled from that collection. An entry's data is the
 * attribute ID, which ReadSeries turns back into a setting. The fields have to exist before
 * ReadInto or Intervals is called, since both dereference them unchecked.
 */
#include "client/display/settings/trend_panel.h"

#include "archive/client/attribute.h"
#include "client/display/element/bag_lookup.h"
#include "client/display/statistics/histogram_buckets.h"
#include "platform/core/number_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace vellum::client {

namespace {

// In the list this value stands for the whole set of series; in the settings the same choice is an
// empty SeriesChoice.
constexpr int AllSeries = NoID;

// Leaves `series` as it was when the list has no current entry, so an empty list does not wipe a
// stored choice.
void ReadSeries(const QComboBox& list, SeriesChoice& series)
{
    if (list.currentIndex() < 0)
        return;
    const int attributeId = list.currentData().toInt();
    series = attributeId == AllSeries ? SeriesChoice() : attributeId;
}

} // namespace

TrendPanel::TrendPanel(const DisplaySettings& settings, const AttributeBags& bags)
{
    std::vector<ListEntry> series;
    QVariantList requested;
    for (const auto& bag : bags) {
        if (DataFormatOf(*bag) != AttributeDataFormat::TimeSeries)
            continue;
        series.push_back({bag->DisplayAttribute()->Name(), bag->DisplayAttribute()->ID()});
        // The ID is taken from the entry just added, so a requested default can be matched with
        // the list's own data.
        if (IsRequested(*bag))
            requested.append(series.back().data);
    }

    chkLine_View3D = AddCheckBox("Display charts with 3D perspective.", settings.TrendView3D);
    BeginFrame("Line chart: ");
    chkNormalise = AddCheckBox("Normalise series data by sample number.", settings.TrendNormalise);
    // This frame only reads `series`; it has to come before the histogram frame, which is handed
    // the vector by move.
    AddScatterFrame(settings, series, requested);
    AddHistogramFrame(settings, std::move(series));
}

// OK stores whatever the lists show, so an axis not chosen yet starts on an attribute that will have data.
void TrendPanel::AddScatterFrame(const DisplaySettings& settings, const std::vector<ListEntry>& series,
                                 const QVariantList& requested)
{
    // An invalid QVariant when no time series is requested.
    const QVariant first = requested.value(0);
    const QVariant x = settings.ScatterXSeries ? QVariant(*settings.ScatterXSeries) : first;
    // Keeps the two axes apart where it can. With 7 and 9 requested and nothing stored, X starts
    // on 7 and Y on 9; with X stored as 9, Y starts on 7. If 7 is the sole request, both show 7.
    const QVariant besideX = x == first ? requested.value(1, first) : first;

    BeginFrame("X-Y chart: ");
    cboScatterXTag = AddList("Tag for X axis:", series, x);
    cboScatterYTag =
        AddList("Tag for Y axis:", series, settings.ScatterYSeries ? QVariant(*settings.ScatterYSeries) : besideX);
}

void TrendPanel::AddHistogramFrame(const DisplaySettings& settings, std::vector<ListEntry> series)
{
    // Goes into this method's own copy, so "<All>" is offered for the histogram but not for the X
    // or Y axis.
    series.insert(series.begin(), {"<All>", AllSeries});

    BeginFrame("Histogram: ");
    cboHistogramTag = AddList("Histogram attribute:", series, settings.HistogramSeries.value_or(AllSeries));
    txtHistogramMin = AddTextBox("Mininum Cutoff Value:", FormatNumber(settings.HistogramMinimum));
    txtHistogramMax = AddTextBox("Maximum Cutoff Value:", FormatNumber(settings.HistogramMaximum));
    txtHistogramIntervals = AddTextBox("Number of intervals:", QString::number(settings.HistogramIntervals));
}

std::optional<int> TrendPanel::Intervals() const
{
    // Text that is no number counts as 0, which the range check then turns into nothing.
    const int count = OrNothing([this] { return RoundToLong(ParseNumber(txtHistogramIntervals->text()).value_or(0)); });
    if (count < 1 || count > MaxHistogramIntervals)
        return std::nullopt;
    return count;
}

void TrendPanel::ReadInto(DisplaySettings& settings) const
{
    settings.TrendView3D = chkLine_View3D->isChecked();
    settings.TrendNormalise = chkNormalise->isChecked();
    ReadSeries(*cboScatterXTag, settings.ScatterXSeries);
    ReadSeries(*cboScatterYTag, settings.ScatterYSeries);
    ReadSeries(*cboHistogramTag, settings.HistogramSeries);
    // A field that cannot be parsed keeps the value already in `settings`; the interval count also
    // does so when out of range.
    settings.HistogramMinimum = ParseNumber(txtHistogramMin->text()).value_or(settings.HistogramMinimum);
    settings.HistogramMaximum = ParseNumber(txtHistogramMax->text()).value_or(settings.HistogramMaximum);
    settings.HistogramIntervals = Intervals().value_or(settings.HistogramIntervals);
}

} // namespace vellum::client
