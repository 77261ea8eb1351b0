// The small close, maximise or restore button of a header or title bar.
#pragma once

#include "client/foundation/drawing.h"

#include <QAbstractButton>

namespace vellum::client {

// Hot under the pointer, pressed while a mouse button other than the right one is held over it, and clicked() when that
// is released there. It is 16 by 16 pixels until resized and never takes the focus.
class CaptionButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Glyph { Close, Maximise, Restore };

    CaptionButton(Glyph glyph, QWidget* parent);

    Glyph CurrentGlyph() const { return m_glyph; }
    void SetGlyph(Glyph glyph);
    ButtonState State() const;

    QSize sizeHint() const override { return {16, 16}; }

signals:
    // The right mouse button was released over it; the position is the button's own.
    void RightClick(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Glyph m_glyph = Glyph::Close;
    Qt::MouseButton m_held = Qt::NoButton;
};

} // namespace vellum::client
