// The chart control. Dragging a box or turning the wheel zooms, dragging with the right button then scrolls, and a
// double click or a box dragged leftwards shows everything again.
#pragma once

#include "platform/ui/chart/chart_content.h"

#include <QImage>
#include <QWidget>

class QPagedPaintDevice;

namespace vellum {

class Plot;
class Zooming;

// Drawing waits for the next paint event, so any number of changes cost one drawing. The chart cannot see changes made
// through the references to its series and axes: call Repaint() after those.
class Chart : public QWidget
{
    Q_OBJECT

public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Series count from 0. A reference stays good until its series is removed.
    int SeriesCount() const;
    ChartSeries& Series(int index); // raises when there is none
    ChartSeries& AddSeries(SeriesKind kind);
    void RemoveSeries(int index);
    void RemoveAllSeries();

    // A colour is free when no series has it and it is not the background's.
    bool IsColourFree(const QColor& colour) const;
    QColor NextFreeColour() const;

    ChartAxis& LeftAxis() { return m_content.left; }
    ChartAxis& BottomAxis() { return m_content.bottom; }
    // The fixed range, or else the one that fits the series.
    AxisRange ShownRange(AxisSide side) const;

    const QString& Title() const { return m_content.title; }
    void SetTitle(const QString& title);
    bool TitleVisible() const { return m_content.titleVisible; }
    bool LegendVisible() const { return m_content.legendVisible; }
    void SetLegendVisible(bool visible);
    bool View3D() const { return m_content.view3D; }
    void SetView3D(bool view3D);

    void Repaint();

    QImage Picture();
    void CopyToClipboard();
    // Asks for the printer with the modal print dialog.
    void Print();
    // Fills one page. False when the device cannot be painted on.
    bool PrintTo(QPagedPaintDevice& device);
    // Modal, over `owner`.
    void ShowEditor(QWidget* owner = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChartContent m_content;
    std::unique_ptr<Plot> m_plot;
    std::unique_ptr<Zooming> m_zooming;
};

} // namespace vellum
