/*
 * Puts five small interface parts through what a user or a page would do with them. The toolbar,
 * splitter band and drop tests send simulated mouse input and drops to widgets on screen and
 * compare what the connected handlers recorded. The icon and property tests call the code directly
 * and look at the results. Each test builds its own objects.
 */
#include "platform/ui/image_list.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/property_bag.h"
#include "platform/ui/splitter_band.h"
#include "platform/ui/text_drag.h"
#include "platform/ui/toolbar.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

#include <QBuffer>
#include <QTest>

namespace vellum::test {
namespace {

TEST(Toolbar, TellsAButtonFromItsArrowAndReportsEachPressOnce)
{
    QMenu menu;
    menu.addAction("Line");
    Toolbar toolbar;
    toolbar.AddButton("Trend", {}, "Time-series", "Show or hide", &menu);
    toolbar.AddButton("Copy", {}, "Copy", "Copy")->setEnabled(false);
    ShowAndActivate(toolbar);
    QStringList events;
    QObject::connect(&toolbar, &Toolbar::ButtonClick, [&](const QString& key) { events << key; });
    QObject::connect(&toolbar, &Toolbar::MouseDown, [&] { events << "down"; });
    QObject::connect(&toolbar, &Toolbar::RightClick, [&](QPoint position) {
        // ButtonRect() and the reported position are both in the toolbar's own coordinates, so
        // they can be compared without mapping.
        events << (toolbar.ButtonRect("Copy").contains(position) ? "right on Copy" : "right");
    });

    ClickToolbarButton(toolbar, "Trend");
    ClickToolbarButton(toolbar, "Copy");
    // Exchanging the log for an empty one lets each check see only what came after the last. The
    // disabled "Copy" still reports the press, but no click.
    EXPECT_EQ(std::exchange(events, {}), QStringList({"down", "Trend", "down"}));
    ChooseFromMenu([&] { ClickToolbarArrow(toolbar, "Trend"); }, "Line");
    EXPECT_EQ(std::exchange(events, {}), QStringList{"down"});
    const QRect button = toolbar.ButtonRect("Trend");
    // The menu belongs one pixel to the right of the button's left edge and two below its height,
    // in screen coordinates.
    const QPoint below = toolbar.mapToGlobal(QPoint(button.x() + 1, button.y() + button.height() + 2));
    EXPECT_TRUE(WithMenu([&] { ClickToolbarArrow(toolbar, "Trend"); }, [&](QMenu&) { EXPECT_EQ(menu.pos(), below); }));
    events.clear();
    for (const auto* key : {"Trend", "Copy"})
        QTest::mouseClick(toolbar.widgetForAction(toolbar.Button(key)), Qt::RightButton);
    EXPECT_EQ(events, QStringList({"down", "right", "down", "right on Copy"}));
}

TEST(SplitterBand, ReportsThePointerInItsParentWhileDragged)
{
    QWidget window;
    SplitterBand band(Qt::Vertical, &window);
    band.setGeometry(0, 100, 200, 4);
    std::vector<int> positions;
    QObject::connect(&band, &SplitterBand::Dragged, [&](int y) {
        positions.push_back(y);
        // Moving the band as a real window would shifts the ground under the pointer, so a
        // position measured in the band would jump.
        band.move(0, y);
    });
    ShowAndActivate(window);
    // The drag offsets count from the band's current corner: from 100, going to -30 gives 70. The
    // band then stands at 70, so going to -90 gives -20, which is reported without being clamped
    // to the window.
    DragMouse(band, {50, 2}, {70, -30});
    DragMouse(band, {50, 2}, {50, -90});
    EXPECT_EQ(positions, std::vector({70, -20}));
    EXPECT_FALSE(band.IsDragging());
}

TEST(TextDrops, GoToTheInnermostTargetEvenWhenItRefuses)
{
    QWidget window;
    QWidget plain(&window);
    KeyedList list(&window);
    QStringList dropped;
    const auto into = [&dropped](const QString& name) {
        return [&dropped, name](const QString& text) {
            dropped << name + " " + text;
            // The text is recorded before it is refused, so "list ATTR0" is logged although that
            // drop fails.
            return text != "ATTR0";
        };
    };
    AcceptTextDrops(window, std::not_fn(&QString::isEmpty), into("window"));
    AcceptTextDrops(
        list, [](const QString& text) { return text.startsWith("ATTR"); }, into("list"));
    ShowAndActivate(window);

    EXPECT_TRUE(DropText(list, "ATTR1"));
    EXPECT_FALSE(DropText(list, "ATTR0"));
    // The list's filter turns this text down and the window behind it is not asked, although its
    // own filter would take it.
    EXPECT_FALSE(DropText(list, "ITEM1"));
    EXPECT_TRUE(DropText(plain, "ITEM1"));
    EXPECT_EQ(dropped, QStringList({"list ATTR1", "list ATTR0", "window ITEM1"}));
}

TEST(Icons, ComeFromSvgOrPngAndNothingElse)
{
    const auto svg = IconFromBytes(R"(<svg viewBox="0 0 32 32"><rect width="1" height="32" fill="#f00"/></svg>)");
    // At a ratio of 2, 16 by 16 makes 32 device pixels, one for each unit of the view box. The bar
    // therefore fills column 0 and leaves column 1 clear.
    const auto doubled = svg.pixmap({16, 16}, 2).toImage();
    EXPECT_EQ(doubled.size(), QSize(32, 32));
    EXPECT_EQ(doubled.pixelColor(0, 9), QColor(Qt::red));
    EXPECT_EQ(doubled.pixelColor(1, 9).alpha(), 0);

    QBuffer png;
    doubled.save(&png, "PNG");
    ImageList images;
    EXPECT_TRUE(images.Add("N1", IconFromBytes(png.data())));
    // A key in use is refused even when the icon itself is good.
    EXPECT_FALSE(images.Add("N1", svg));
    for (const auto& broken : {QByteArray(), QByteArray("<svg"), png.data().left(20)})
        EXPECT_FALSE(images.Add("N2", IconFromBytes(broken)));
}

TEST(PropertyBag, ReadsAPagesTextsAndStoresNoDefaults)
{
    PropertyBag bag;
    bag.WriteProperty("ALLOWDRAG", "0");
    bag.WriteProperty("BorderStyle", "2");
    bag.WriteProperty("HeaderVisible", "perhaps");
    // Names match whatever their case, and a stored "0" wins over the default of true.
    EXPECT_FALSE(bag.ReadBoolean("AllowDrag", true));
    EXPECT_EQ(bag.ReadLong("BorderStyle", 0), 2);
    EXPECT_TRUE(bag.ReadBoolean("HeaderVisible", true));
    EXPECT_EQ(bag.ReadText("HeaderTitle", "Folders"), "Folders");

    // The last argument is the default. A value equal to it is not stored, and the "0" written
    // earlier under this name goes too.
    bag.WriteProperty("AllowDrag", true, true);
    EXPECT_FALSE(bag.Contains("AllowDrag"));
}

} // namespace
} // namespace vellum::test
