// The gap between two panes that the user drags to share the room between them.
#pragma once

#include <QWidget>

namespace vellum {

// It paints nothing and moves nothing: its parent places it over the gap, limits the position that it reports and lays
// the panes out again.
class SplitterBand : public QWidget
{
    Q_OBJECT

public:
    // The direction in which it is dragged: Qt::Horizontal between panes that stand side by side.
    SplitterBand(Qt::Orientation direction, QWidget* parent);

    bool IsDragging() const { return m_dragging; }

signals:
    // The pointer's x, or y, in the parent. It may lie outside the parent.
    void Dragged(int position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation m_direction;
    bool m_dragging = false;
};

} // namespace vellum
