/*
 * Drives a real chart window with mouse, wheel, keys and dialogs, and judges it by its pixels and
 * its axis ranges. Series are drawn in red, so that RedArea can find their box in a grabbed
 * picture, while Bottom and Left read the ranges on show. Input only acts on what has been laid
 * out, so ShowDiagonal, Drag and the wheel helper end with RedArea for its repaint, even where its
 * result is dropped. Dialogs block their caller, which is why WithDialog takes one function that
 * opens the dialog and one that works in it.
 */
#include "platform/core/user_locale.h"
#include "platform/ui/chart/chart.h"

#include "tests/support/common/testing.h"
#include "tests/support/widgets/scripted_prompts.h"
#include "tests/support/widgets/user.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace vellum {
namespace {

class ChartTest : public testing::Test
{
protected:
    ChartTest()
    {
        chart.resize(600, 300);
        test::ShowAndActivate(chart);
    }

    // Gives the series the colour that RedArea looks for; a series in another colour would be
    // invisible to the tests.
    ChartSeries& AddRed(SeriesKind kind)
    {
        ChartSeries& series = chart.AddSeries(kind);
        series.colour = Qt::red;
        series.title = "Level";
        return series;
    }

    void ShowDiagonal()
    {
        AddRed(SeriesKind::Line).AddPoints({{0, 0}, {100, 100}});
        RedArea();
    }

    // The box around all that is red on the screen, in whatever shade.
    QRect RedArea()
    {
        chart.Repaint();
        return RedArea(chart.grab().toImage());
    }

    // Takes any picture, so that the clipboard image, a cropped grab and another chart can be
    // measured in the same way.
    static QRect RedArea(const QImage& image)
    {
        // Uniting a null rectangle with a pixel gives just that pixel, so the box starts at the
        // first red one and stays empty if there is none.
        QRect area;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // The margin of 100 lets blended edges count but not faint tints: on white, half
                // red (255, 127, 127) passes and (255, 160, 160) does not.
                if (qRed(pixel) > qGreen(pixel) + 100 && qRed(pixel) > qBlue(pixel) + 100)
                    area |= QRect(x, y, 1, 1);
            }
        }
        return area;
    }

    // Events go to the window, as from a real mouse, and not straight to the widget. The chart is
    // a top-level window, so window positions are also chart positions.
    void Drag(Qt::MouseButton button, QPoint from, QPoint to)
    {
        QTest::mousePress(chart.windowHandle(), button, {}, from);
        QTest::mouseMove(chart.windowHandle(), to);
        QTest::mouseRelease(chart.windowHandle(), button, {}, to);
        RedArea();
    }

    // Finds the field by its object name below the owner. Both axes have fields called \"minimum\"
    // and \"maximum\", so for those the owner must be the axis's own group and not the whole
    // editor.
    static void Type(QWidget& owner, const char* field, const QString& text)
    {
        auto* edit = owner.findChild<QLineEdit*>(field);
        // With the old text selected, the first character typed replaces it.
        edit->selectAll();
        // As a keyboard of any script types it.
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }

    AxisRange Bottom() const { return chart.ShownRange(AxisSide::Bottom); }
    AxisRange Left() const { return chart.ShownRange(AxisSide::Left); }

    Chart chart;
};

TEST_F(ChartTest, FillsItsPlaceWhenShownInTheTurnInWhichItWasMade)
{
    QWidget window;
    window.resize(600, 300);
    test::ShowAndActivate(window);

    // The chart is made, filled and shown before events are processed once, so it has had no
    // earlier turn of the event loop in which to learn its size.
    Chart added(&window);
    added.setGeometry(window.rect());
    ChartSeries& series = added.AddSeries(SeriesKind::Line);
    series.colour = Qt::red;
    series.AddPoints({{0, 0}, {100, 100}});
    added.show();
    QCoreApplication::processEvents();
    EXPECT_GT(RedArea(added.grab().toImage()).width(), 300);
}

TEST_F(ChartTest, OneSampleSpikesAmongAMillionAreSeen)
{
    std::vector<ChartPoint> points(1'000'000);
    for (size_t index = 0; index < points.size(); ++index)
        points[index] = {static_cast<double>(index), 0};
    // On a chart 600 pixels wide, more than 1600 samples fall on one pixel column, so drawing
    // every so many samples would miss these two. One points up and one down: only with both does
    // the red reach 220 of the 300 pixels.
    points[345'678].y = 50;
    points[765'433].y = -50;
    AddRed(SeriesKind::Line).AddPoints(points);

    for (const bool view3D : {false, true}) {
        chart.SetView3D(view3D);
        EXPECT_GT(RedArea().height(), 220) << view3D;
    }
}

TEST_F(ChartTest, ALoneSampleAndAnInstantEventAreSeen)
{
    AddRed(SeriesKind::Line).AddPoints({{5, 5}});
    EXPECT_FALSE(RedArea().isEmpty());

    chart.RemoveAllSeries();
    // Start and end are the same, so the bar has no length on the time axis and must still be
    // drawn with some width.
    AddRed(SeriesKind::Gantt).AddGanttBar(Time(), Time(), 1, "Trip");
    EXPECT_FALSE(RedArea().isEmpty());

    chart.Series(0).active = false;
    EXPECT_TRUE(RedArea().isEmpty());
}

TEST_F(ChartTest, ALineZoomedFarBetweenTwoSamplesStillCrossesTheChart)
{
    // The points come in descending order and lie far outside the range from 500 to 501. No sample
    // falls inside it, yet the segment between them runs from corner to corner.
    AddRed(SeriesKind::Line).AddPoints({{1e9, 1e9}, {0, 0}});
    chart.BottomAxis().fixedRange = chart.LeftAxis().fixedRange = AxisRange{500, 501};

    const QRect line = RedArea();

    EXPECT_GT(line.width(), 500);
    EXPECT_GT(line.height(), 240);
}

TEST_F(ChartTest, ALineRunsOnAcrossRowsWithoutAValue)
{
    QList<Time> times;
    // One row per millisecond, of which only rows 10 and 99,990 have a value; the rest are null.
    QList<double> values(100'000, NullNumber);
    for (int row = 0; row < values.size(); ++row)
        times.append(TimeFromMilliseconds(row));
    values[10] = 0;
    values[99'990] = 1;
    AddRed(SeriesKind::Line).AddColumns({Field::OfTimes({}, times), Field::OfNumbers({}, values)});

    // The range begins and ends at the rows with values, so the null rows at both ends do not
    // widen it.
    EXPECT_EQ(Bottom(), (AxisRange{10, 99'990}));
    EXPECT_GT(RedArea().height(), 220);

    // There is no value at all between 40,000 and 60,000, so what is seen here is purely the line
    // that joins the two distant samples.
    chart.BottomAxis().fixedRange = AxisRange{40'000, 60'000};
    EXPECT_GT(RedArea().width(), 500);
}

TEST_F(ChartTest, The3DViewGivesLinesAndBarsDepth)
{
    // Shapes that are thin or level when flat, so that any clear gain in height must come from the
    // depth of the 3D view.
    const std::function<void()> thinThings[] = {
        [this] {
            AddRed(SeriesKind::Line).AddPoints({{0, 5}, {1, 5}});
        },
        [this] { AddRed(SeriesKind::HorizontalBars).AddBar(0, 5, "A"); },
        [this] { AddRed(SeriesKind::Gantt).AddGanttBar(Time(), Now(), 1, "A"); }};
    for (const auto& add : thinThings) {
        chart.RemoveAllSeries();
        add();
        chart.SetView3D(false);
        const int flat = RedArea().height();
        chart.SetView3D(true);
        EXPECT_GT(RedArea().height(), flat + 5);
    }
}

TEST_F(ChartTest, DraggingZoomsAndScrolls)
{
    ShowDiagonal();
    const AxisRange all = Bottom();
    const QRect line = RedArea();

    // A move of two pixels by one is too small to count as a drag, so the range stays exactly as
    // it was.
    Drag(Qt::LeftButton, {200, 100}, {202, 101});
    EXPECT_EQ(Bottom(), all) << "an unsteady click";

    // The box covers the upper right quarter of the plot, from the middle of the line to its end,
    // hence 50 to 100 on both axes.
    Drag(Qt::LeftButton, {line.center().x(), line.top()}, {line.right(), line.center().y()});
    for (const AxisRange range : {Bottom(), Left()}) {
        EXPECT_NEAR(range.lower, 50, 1);
        EXPECT_NEAR(range.upper, 100, 1);
    }

    // The content follows the pointer: half the width is 25 of the 50 units shown, so dragging to
    // the right turns 50 to 100 into 25 to 75.
    Drag(Qt::RightButton, {100, 100}, {100 + line.width() / 2, 100});
    EXPECT_NEAR(Bottom().lower, 25, 1.5);
    EXPECT_NEAR(Bottom().upper, 75, 1.5);

    // A left drag up and to the left draws no box but takes the zoom back.
    Drag(Qt::LeftButton, {300, 200}, {200, 100});
    EXPECT_EQ(Bottom(), all);

    const double floor = Left().lower;
    // The box ends far outside the window, so its right and lower edges are cut off at the ends of
    // the axes.
    Drag(Qt::LeftButton, line.center(), {900, 900});
    EXPECT_NEAR(Bottom().upper, 100, 0.1) << "a box that overshoots ends at the axes";
    EXPECT_NEAR(Left().lower, floor, 0.1);
}

TEST_F(ChartTest, ALowChartStillGivesItsDataRoom)
{
    // Title, date labels and legend compete for 80 pixels of height; the line must still get more
    // than 28 of them.
    chart.resize(400, 80);
    chart.SetLegendVisible(true);
    chart.BottomAxis() = {.title = "Time/Date", .datePattern = "m/d/yyyy hh:nn:ss"};
    AddRed(SeriesKind::Line).AddPoints({{0, 0}, {3e7, 1}});
    chart.Repaint();

    // Above the legend, whose swatch is red too.
    EXPECT_GT(RedArea(chart.grab({0, 0, 400, 60}).toImage()).height(), 28);
}

TEST_F(ChartTest, TheWheelZoomsAboutThePointerAndADoubleClickUndoesIt)
{
    const auto turn = [this](QPoint at, int notches) {
        for (int notch = 0; notch < std::abs(notches); ++notch) {
            // In Qt an angle delta of 120 is one notch of a usual wheel, and a positive one turns
            // away from the user. Notches are sent one by one, as a wheel would.
            QWheelEvent event(at, chart.mapToGlobal(at), {}, {0, notches > 0 ? 120 : -120}, {}, {}, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(&chart, &event);
        }
        RedArea();
    };
    // Turning the wheel before there is data must not fix a range, or the diagonal added next
    // would not be fitted to 0 to 100.
    turn({300, 150}, 1);
    ShowDiagonal();
    ASSERT_EQ(Bottom(), (AxisRange{0, 100})) << "an empty chart does not zoom";

    // The value under the pointer, here 100, stays in place. Two notches leave 64 of 100 units,
    // which is a factor of 0.8 each: 100 * 0.8 * 0.8 = 64, so the lower end is 36.
    turn(RedArea().topRight(), 2);
    EXPECT_NEAR(Bottom().lower, 36, 1);
    EXPECT_NEAR(Bottom().upper, 100, 1);

    EXPECT_FALSE(chart.LeftAxis().fixedRange) << "the values of a line go on fitting";

    // Three notches back would give 64 / 0.8 / 0.8 / 0.8 = 125 units, more than the data has, so
    // the axis goes back to fitting by itself.
    turn({300, 150}, -3);
    EXPECT_FALSE(chart.BottomAxis().fixedRange);

    // At x = 5 the pointer is beside the plot, over the left axis, so that axis zooms instead.
    // 4000 steps of 0.8 would shrink a double to zero, and the range must stop before that.
    turn({5, 150}, 4000);
    EXPECT_TRUE(Left().Size() > 0 && Left().Size() < 1e-6);

    QTest::mouseDClick(chart.windowHandle(), Qt::LeftButton, {}, {300, 150});
    EXPECT_FALSE(chart.LeftAxis().fixedRange);
}

TEST_F(ChartTest, CopiesThePictureThatItShows)
{
    ShowDiagonal();
    chart.SetLegendVisible(true);

    chart.CopyToClipboard();

    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), chart.size());
    EXPECT_EQ(RedArea(copied), RedArea());
}

TEST_F(ChartTest, PrintsThroughTheDialogToAPdfOfOnePage)
{
    const QTemporaryDir folder;
    // Prints into the named file and returns its bytes, or nothing if no such file was written,
    // which is what the cancelled case expects.
    const auto printed = [&](const QString& name, bool confirm) {
        test::WithDialog([&] { chart.Print(); },
                         [&](QDialog& dialog) {
                             // Unlike accept(), this does not copy the dialog's fields over the printer's settings.
                             dynamic_cast<QPrintDialog&>(dialog).printer()->setOutputFileName(folder.filePath(name));
                             dialog.done(confirm ? QDialog::Accepted : QDialog::Rejected);
                         });
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The page without series is the yardstick for size: what the later file has beyond it comes
    // from the line and its labels.
    const QByteArray empty = printed("empty.pdf", true);
    ShowDiagonal();
    const QRect before = RedArea();

    const QByteArray pdf = printed("line.pdf", true);

    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The line break keeps the \"/Type /Pages\" entry of the page tree from being counted as a
    // page.
    EXPECT_EQ(pdf.count("/Type /Page\n"), 1);
    EXPECT_GT(pdf.size(), empty.size() + 1000) << "labels and their font";
    EXPECT_EQ(RedArea(chart.grab().toImage()), before);
    EXPECT_EQ(printed("cancelled.pdf", false), QByteArray());

    // Comes into play only for the last print, into a folder that does not exist, which has to end
    // in a message.
    test::ScriptedPrompts prompts;
    printed("no/such/folder.pdf", true);
    EXPECT_EQ(prompts.Texts(), QStringList{"The chart could not be printed."});
}

TEST_F(ChartTest, TheEditorSetsTitleLegendRangesAndSeries)
{
    ShowDiagonal();
    chart.BottomAxis().datePattern = "hh:nn";
    test::ScriptedPrompts prompts;

    test::WithDialog([&] { chart.ShowEditor(); },
                     [&](QDialog& editor) {
                         Type(editor, "title", "Tank 1");
                         test::ClickButton(editor, "Show legend");
                         Type(*editor.findChild<QWidget*>("bottomAxis"), "maximum", "5/1/2024 11:00");
                         // Space unticks the series that is current in the list, which makes it
                         // inactive once OK is accepted.
                         QTest::keyClick(editor.findChild<QListWidget*>(), Qt::Key_Space);
                         test::WithDialog([&] { test::ClickButton(editor, "Colour..."); },
                                          [](QDialog& colours) {
                                              dynamic_cast<QColorDialog&>(colours).setCurrentColor(Qt::blue);
                                              colours.accept();
                                          });
                         QWidget& left = *editor.findChild<QWidget*>("leftAxis");
                         Type(left, "minimum", "20");
                         // The first two tries are refused: \"lots\" is no number, and 20 equals
                         // the minimum and leaves an empty range. Each brings a prompt and keeps
                         // the editor open for the next try, which makes two prompts in all.
                         for (const char* maximum : {"lots", "20", "30.5"}) {
                             Type(left, "maximum", maximum);
                             test::ClickButton(editor, "OK");
                         }
                     });

    EXPECT_EQ(prompts.Asked().size(), 2U);
    EXPECT_EQ(chart.Title(), "Tank 1");
    EXPECT_TRUE(chart.TitleVisible() && chart.LegendVisible());
    EXPECT_EQ(Left(), (AxisRange{20, 30.5}));
    EXPECT_EQ(Bottom().upper, AxisValue(test::At("2024-05-01 11:00:00")));
    EXPECT_FALSE(chart.Series(0).active);
    EXPECT_EQ(chart.Series(0).colour, QColor(Qt::blue));
}

TEST_F(ChartTest, TheEditorReadsTheLocalesOwnDigitsAndLatinOnes)
{
    ShowDiagonal();
    chart.BottomAxis().datePattern = "hh:nn";
    // A point where the locale groups thousands with something else is a decimal point.
    const std::tuple<const char*, const char16_t*, const char16_t*, const char*> cases[] = {
        {"ar_EG", u"70.5", u"1/5/2024 11:00 \u0645", "2024-05-01 23:00:00"},
        {"ar_EG", u"\u0667\u0660\u066B\u0665",
         u"\u0661\u200F/\u0665\u200F/\u0662\u0660\u0662\u0664 \u0661\u0661:\u0660\u0660 \u0645", "2024-05-01 23:00:00"},
        {"fa_IR", u"70.5", u"2024/5/1 11:00 \u0628\u0639\u062F\u0627\u0632\u0638\u0647\u0631", "2024-05-01 23:00:00"},
        {"de_DE", u"70,5", u"1.5.2024 23:00", "2024-05-01 23:00:00"},
    };
    for (const auto& [name, maximum, latest, moment] : cases) {
        // Set before the editor opens, so that the fields are both filled and read in this locale.
        const ScopedLocale locale{QLocale(name)};
        test::ScriptedPrompts prompts;
        test::WithDialog([&] { chart.ShowEditor(); },
                         [&](QDialog& editor) {
                             // Dates follow the locale's order: 1/5/2024 is the first of May in
                             // ar_EG, and 11:00 with the afternoon mark is 23:00.
                             Type(*editor.findChild<QWidget*>("leftAxis"), "minimum", "20");
                             Type(*editor.findChild<QWidget*>("leftAxis"), "maximum", QString::fromUtf16(maximum));
                             Type(*editor.findChild<QWidget*>("bottomAxis"), "maximum", QString::fromUtf16(latest));
                             test::ClickButton(editor, "OK");
                         });
        EXPECT_TRUE(prompts.Asked().empty()) << name;
        EXPECT_EQ(Left(), (AxisRange{20, 70.5})) << name;
        EXPECT_EQ(Bottom().upper, AxisValue(test::At(moment))) << name;
    }
}

TEST_F(ChartTest, TheEditorChangesNothingWhenCancelledNorASeriesThatCameMeanwhile)
{
    ShowDiagonal();
    // The handler leaves without pressing OK, so the typed title is dropped.
    test::WithDialog([&] { chart.ShowEditor(); }, [](QDialog& editor) { Type(editor, "title", "Tank 1"); });
    EXPECT_EQ(chart.Title(), "");

    test::WithDialog([&] { chart.ShowEditor(); },
                     [&](QDialog& editor) {
                         QTest::keyClick(editor.findChild<QListWidget*>(), Qt::Key_Space);
                         // The series whose tick was just removed goes away while the editor is
                         // open, and another takes its index. The edit belongs to the old series
                         // and must not reach the new one by its position.
                         chart.RemoveAllSeries();
                         AddRed(SeriesKind::Line).title = "Flow";
                         test::ClickButton(editor, "OK");
                     });
    EXPECT_TRUE(chart.Series(0).active);
    // Pressing OK with untouched range fields leaves the axis fitting its data instead of freezing
    // the numbers shown.
    EXPECT_FALSE(chart.LeftAxis().fixedRange);
}

} // namespace
} // namespace vellum
