/*
 * Tells PNG from SVG by looking at the bytes and makes an icon from either, with a null icon
 * standing for failure. A PNG becomes a plain pixmap, while an SVG gets an icon engine that
 * renders at the size asked for and caches the result. ImageList::Add turns null icons down, so a
 * picture that did not load takes up no key.
 */
#include "platform/ui/image_list.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>
#include <QSvgRenderer>

#include <map>
#include <memory>

namespace vellum {
namespace {

class SvgIconEngine : public QIconEngine
{
public:
    explicit SvgIconEngine(std::shared_ptr<QSvgRenderer> renderer)
        : m_renderer(std::move(renderer))
    {
    }

    // The copy shares the parsed picture but starts with an empty cache.
    QIconEngine* clone() const override { return new SvgIconEngine(m_renderer); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical pixels. At a ratio of 2, a 16 by 16 icon is rendered at 32
        // by 32 and drawn into the same rectangle, which keeps it sharp.
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatio(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const bool disabled = mode == QIcon::Disabled;
        // Greyed pictures are cached apart from the rest. An empty size leaves the entry null, as
        // there is nothing to paint on.
        auto& rendered = m_rendered[{size.width(), size.height(), disabled}];
        if (rendered.isNull() && !size.isEmpty())
            rendered = disabled ? Greyed(Render(size)) : Render(size);
        return rendered;
    }

private:
    QPixmap Render(const QSize& size) const
    {
        QPixmap picture(size);
        // A new pixmap has undefined content, which would show through around the picture.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        m_renderer->render(&painter);
        return picture;
    }

    static QPixmap Greyed(const QPixmap& picture)
    {
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    }

    std::shared_ptr<QSvgRenderer> m_renderer;
    std::map<std::tuple<int, int, bool>, QPixmap> m_rendered;
};

} // namespace

QIcon IconFromBytes(const QByteArray& picture)
{
    if (picture.startsWith("\x89PNG")) {
        QPixmap pixmap;
        return pixmap.loadFromData(picture, "PNG") ? QIcon(pixmap) : QIcon();
    }
    if (!picture.contains("<svg"))
        return {};
    auto renderer = std::make_shared<QSvgRenderer>(picture);
    renderer->setAspectRatioMode(Qt::KeepAspectRatio);
    return renderer->isValid() ? QIcon(new SvgIconEngine(std::move(renderer))) : QIcon();
}

QIcon IconFromFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? IconFromBytes(file.readAll()) : QIcon();
}

bool ImageList::Add(const QString& key, const QIcon& icon)
{
    if (icon.isNull() || Contains(key))
        return false;
    m_icons.insert(key, icon);
    return true;
}

} // namespace vellum
