/*
 * Renders a widget onto a paint device that has no pixels and whose engine notes each text item
 * with its position. The device reports the widget's own size and resolution, so that the widget
 * paints as it would on screen. The texts are copied out once rendering is over.
 */
#include "tests/support/widgets/drawn_text.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace vellum::test {

namespace {

// Keeps the texts and throws every other stroke away.
class TextRecorder : public QPaintEngine
{
public:
    TextRecorder()
        : QPaintEngine(AllFeatures)
    {
    }

    // QPainter refuses to paint on a device whose engine returns false here.
    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // Only the parts of the state that are flagged as changed are valid, so the last transform
        // is kept for the texts that follow.
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF& /*r*/, const QPixmap& /*pm*/, const QRectF& /*sr*/) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // The position comes in the painter's current coordinates. After a translation by (10,
        // 20), a text at (5, 5) is recorded at (15, 25).
        texts.push_back({item.text(), m_transform.map(at)});
    }
    Type type() const override { return User; }

    std::vector<DrawnText> texts;

private:
    QTransform m_transform;
};

class RecordingSurface : public QPaintDevice
{
public:
    explicit RecordingSurface(const QWidget& widget)
        : m_size(widget.size())
        , m_dpi(widget.logicalDpiX())
    {
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }
    std::vector<DrawnText> Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        // With a ratio of 1, device coordinates equal the widget's logical ones, and so do the
        // recorded positions.
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    int m_dpi;
    // Mutable because paintEngine() is const, yet has to hand out an engine that can be changed.
    mutable TextRecorder m_engine;
};

} // namespace

std::vector<DrawnText> DrawnTexts(QWidget& widget)
{
    RecordingSurface surface(widget);
    // Leaving out DrawChildren keeps the texts of child widgets from being recorded.
    widget.render(&surface, {}, {}, QWidget::DrawWindowBackground);
    return surface.Texts();
}

} // namespace vellum::test
