/*
 * Checks the drawing helpers pixel by pixel on small off-screen images. Render runs a drawing
 * function on a magenta background, and the result is either spelled out with one letter per
 * pixel, measured by the box around its ink, or compared with another rendering. Colours come from
 * the application's palette, so the letters can be told apart only while the palette's entries
 * used here differ.
 */
#include "client/foundation/drawing.h"
#include "tests/support/common/testing.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace vellum::client {
namespace {

using Drawing = std::function<void(QPainter&)>;

QImage Render(QSize size, const Drawing& draw, int scale = 1, QImage::Format format = QImage::Format_RGB32)
{
    // The image has more pixels at a higher scale, but the pixel ratio keeps the painter's
    // coordinates the same, so one drawing function serves all scales.
    QImage image(size * scale, format);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// A letter for each pixel and a blank between rows: Light, Face, Shadow, Dark shadow, # ink, . untouched.
QString Letters(const QImage& image)
{
    const auto palette = QApplication::palette();
    const QHash<QRgb, char> letters{{QColor(Qt::magenta).rgb(), '.'},      {palette.light().color().rgb(), 'L'},
                                    {palette.button().color().rgb(), 'F'}, {palette.mid().color().rgb(), 'S'},
                                    {palette.dark().color().rgb(), 'D'},   {palette.buttonText().color().rgb(), '#'}};
    QStringList rows(image.height());
    for (int y = 0; y < image.height(); ++y) {
        // A colour that is no palette entry, such as a blend from smoothing, reads as "?" and
        // fails the comparison.
        for (int x = 0; x < image.width(); ++x)
            rows[y] += QLatin1Char(letters.value(image.pixel(x, y), '?'));
    }
    return rows.join(' ');
}

// Around all that differs from the first pixel.
QRect InkedBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        // Pixel (0, 0) serves as the background, so the box is meaningful only if nothing is drawn
        // in that corner. Empty rectangles add nothing to the union.
        for (int x = 0; x < image.width(); ++x)
            box |= image.pixel(x, y) == image.pixel(0, 0) ? QRect() : QRect(x, y, 1, 1);
    }
    return box;
}

TEST(Drawing, FramesAndLinesLieOnWholePixelsAtEveryScale)
{
    const auto face = TranslateSysColor(ColorButtonFace);
    // Edges and bevels take coordinates that count from 1 and include the last one: 2 to 4 covers
    // the middle three of five pixels. PaintRectangle counts from 0 and stops before its end, so 1
    // to 5 covers the last four. A final true fills the inside with the face colour; otherwise the
    // background shows through as dots. The bevel at 0, 0 has its left and top sides outside the
    // image, and an etched bevel draws nothing.
    const std::pair<Drawing, const char*> cases[] = {
        {[](auto& p) { PaintEdge(p, EdgeStyle::Raised, 1, 1, 5, 5, true); }, "FFFFD FLLSD FLFSD FSSSD DDDDD"},
        {[](auto& p) { PaintEdge(p, EdgeStyle::Etched, 1, 1, 5, 5); }, "SSSSL SLLSL SL.SL SSSSL LLLLL"},
        {[](auto& p) { PaintEdge(p, EdgeStyle::Sunken, 1, 1, 5, 5); }, "SSSSL SDDFL SD.FL SFFFL LLLLL"},
        {[](auto& p) { PaintBevel(p, EdgeStyle::Raised, 2, 2, 4, 4, true); }, "..... .LLS. .LFS. .SSS. ....."},
        {[](auto& p) { PaintBevel(p, EdgeStyle::Sunken, 0, 0, 3, 3); }, "..L.. ..L.. LLL.. ..... ....."},
        {[](auto& p) { PaintBevel(p, EdgeStyle::Etched, 1, 1, 5, 5); }, "..... ..... ..... ..... ....."},
        {[](auto& p) { PaintHorizontalLine(p, 1, 4, 2); }, "..... .SSS. .LLL. ..... ....."},
        {[](auto& p) { PaintVerticalLine(p, 1, 2, 3); }, "..... .SL.. .SL.. .SL.. ....."},
        {[](auto& p) { PaintGripper(p, 0, 2); }, "..... ..... LLSLL L.SL. L.SL."},
        {[&](auto& p) { PaintRectangle(p, Qt::black, face, 1, 0, 5, 3); }, ".#### .#FF# .#### ..... ....."}};
    for (const auto& [draw, expected] : cases) {
        const auto image = Render({5, 5}, draw);
        EXPECT_EQ(Letters(image), expected);
        // Scaling the small image doubles each pixel, so a line that fell between device pixels at
        // scale 2 would not match.
        EXPECT_EQ(Letters(Render({5, 5}, draw, 2)), Letters(image.scaled(10, 10)));
    }
    // Two ribs of three pixels side by side make the width of 6.
    EXPECT_EQ(InkedBox(Render({30, 30}, [](auto& p) { PaintGripper(p, 5, 2); })), QRect(5, 2, 6, 22));
}

TEST(Drawing, ButtonsHaveTheirGlyphsAndMoveThemWhenPressed)
{
    const auto button = [](bool restore, ButtonState state) {
        return Render({16, 16}, [=](auto& p) { PaintMaximiseButton(p, {0, 0, 16, 16}, state, restore); });
    };
    // The restore glyph is two overlapping windows, the maximise glyph below a single one that
    // fills the same 9 by 9 box.
    EXPECT_EQ(Letters(button(true, ButtonState::Normal).copy(3, 3, 9, 9)),
              "FF####### FF####### FF#FFFFF# #######F# #######F# #FFFFF### #FFFFF#FF #FFFFF#FF #######FF");
    EXPECT_EQ(InkedBox(button(false, ButtonState::Normal)), QRect(3, 3, 9, 9));

    const auto close = [](ButtonState state) {
        return Render({16, 16}, [=](auto& p) { PaintCloseButton(p, {0, 0, 16, 16}, state); });
    };
    // Measured in the normal state, where the corner pixel is plain face. The other states have an
    // edge around the button, so they are compared through this rectangle.
    const QRect glyph = InkedBox(close(ButtonState::Normal));
    EXPECT_EQ(glyph, QRect(4, 4, 8, 7));
    EXPECT_EQ(Letters(close(ButtonState::Normal).copy(glyph)),
              "##FFFF## F##FF##F FF####FF FFF##FFF FF####FF F##FF##F ##FFFF##");
    EXPECT_EQ(close(ButtonState::Hot).copy(glyph), close(ButtonState::Normal).copy(glyph));
    // Pressing moves the glyph one pixel right and down without changing it.
    EXPECT_EQ(close(ButtonState::Pressed).copy(glyph.translated(1, 1)), close(ButtonState::Normal).copy(glyph));
    // Row 1 lies just inside the top edge and above the glyph, so it shows the two sides alone:
    // light then shadow when raised, swapped when pressed.
    EXPECT_EQ(Letters(close(ButtonState::Hot).copy(0, 1, 16, 1)), "LFFFFFFFFFFFFFFS");
    EXPECT_EQ(Letters(close(ButtonState::Pressed).copy(0, 1, 16, 1)), "SFFFFFFFFFFFFFFL");
}

TEST(Drawing, TextIsAlignedAndShortenedAtAWord)
{
    const auto text = [](const QString& words, int width, TextAlignment alignment = TextAlignment::Left) {
        return Render({300, 40}, [&](auto& p) { PaintText(p, Qt::black, words, {10, 0, width, 40}, alignment); });
    };
    // The text box runs from 10 to 210 across and 0 to 40 down. The tolerance of 3 allows for the
    // blank space a font leaves around its letters.
    EXPECT_NEAR(InkedBox(text("HH", 200)).left(), 10, 3);
    EXPECT_NEAR(InkedBox(text("HH", 200, TextAlignment::Right)).right(), 210, 3);
    EXPECT_NEAR(InkedBox(text("HH", 200, TextAlignment::Centre)).center().x(), 110, 3);
    EXPECT_NEAR(InkedBox(text("HH", 200)).center().y(), 20, 3);

    // There is room for letters of the second word, so cutting at a letter would keep part of it.
    // The match with "Boiler" and an ellipsis shows that whole words go.
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance("Boiler temperat");
    EXPECT_EQ(text("Boiler temperatures", width), text(QStringLiteral(u"Boiler\u2026"), width));
}

TEST(Drawing, ACaptionIsAGradientThatKeepsItsTextOffTheButtons)
{
    const auto bar = [](const QString& caption, bool active, QImage::Format format = QImage::Format_RGB32) {
        return Render(
            {200, 18}, [&](auto& p) { PaintCaption(p, caption, 0, 0, 200, 18, active, 40); }, 1, format);
    };
    const auto plain = bar("", true);
    // Different colours at the two ends show the gradient.
    EXPECT_NE(plain.pixel(0, 0), plain.pixel(199, 0));
    EXPECT_NE(plain, bar("", false));
    const auto titled = bar(QString(99, u'W'), true);
    // Proves that the text was drawn; without it the next check would pass on an empty caption.
    EXPECT_NE(titled, plain);
    // The last argument to PaintCaption keeps 40 pixels free, so of 200 the columns from 160 on
    // must look as they do without text.
    EXPECT_EQ(titled.copy(160, 0, 40, 18), plain.copy(160, 0, 40, 18));

    // On an image with 8 bits per pixel the caption is one flat colour.
    const auto shallow = bar("", true, QImage::Format_Grayscale8);
    EXPECT_EQ(shallow.pixel(0, 0), shallow.pixel(199, 0));
}

TEST(Drawing, ColoursAndLengthsAreTranslated)
{
    // The low byte is red. With the top bit set, as in the next line, the value selects a palette
    // colour instead.
    EXPECT_EQ(TranslateSysColor(0xFF), QColor(Qt::red));
    EXPECT_EQ(TranslateSysColor(0x8000000F), QApplication::palette().button().color());
    // 100 / 15 is 6.67 and goes to 7 steps, or 105; 97.5 / 15 is exactly 6.5 and goes to 6, or 90.
    EXPECT_EQ(SnapToPixel(100, 15), 105);
    EXPECT_EQ(SnapToPixel(97.5, 15), 90);
}

} // namespace
} // namespace vellum::client
