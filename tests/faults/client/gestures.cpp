/*
 * Turns throws of the dice into mouse and keyboard steps for the front window. QueueGesture first
 * tries the gestures that need no widget, then picks a widget and hands it to On, which chooses by
 * its type between InTree, InList and simpler actions. The steps go into the queue of Hands and
 * are played later, one at a time. Points are therefore fixed in global coordinates now, while the
 * window that receives them is looked up when the step runs. The returned text names the gesture
 * that was chosen.
 */
#include "tests/faults/client/gestures.h"

#include "client/foundation/drag_text.h"
#include "platform/ui/tree_view.h"
#include "tests/support/widgets/user.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

namespace vellum::test {
namespace {

// Return and Down are listed twice to come up twice as often as the other keys.
constexpr QKeyCombination Keys[] = {Qt::Key_Return,
                                    Qt::Key_Return,
                                    Qt::Key_Escape,
                                    Qt::Key_Tab,
                                    Qt::SHIFT | Qt::Key_Backtab,
                                    Qt::Key_Space,
                                    Qt::Key_Up,
                                    Qt::Key_Down,
                                    Qt::Key_Down,
                                    Qt::Key_Left,
                                    Qt::Key_Right,
                                    Qt::Key_Home,
                                    Qt::Key_End,
                                    Qt::Key_PageUp,
                                    Qt::Key_PageDown,
                                    Qt::Key_Delete,
                                    Qt::Key_Backspace,
                                    Qt::Key_Insert,
                                    Qt::Key_F2,
                                    Qt::Key_F4,
                                    Qt::Key_F5,
                                    Qt::Key_Menu,
                                    Qt::Key_Asterisk,
                                    Qt::Key_Plus,
                                    Qt::Key_Minus,
                                    Qt::SHIFT | Qt::Key_Down,
                                    Qt::SHIFT | Qt::Key_End,
                                    Qt::ALT | Qt::Key_Down,
                                    Qt::CTRL | Qt::Key_A,
                                    Qt::CTRL | Qt::Key_C,
                                    Qt::CTRL | Qt::Key_V,
                                    Qt::CTRL | Qt::Key_Z,
                                    Qt::CTRL | Qt::Key_Tab};

// How often a kind of widget is aimed at; the first class that fits counts, and any other widget has weight 1.
constexpr std::pair<const char*, int> Weights[] = {
    {"vellum::TreeView", 24},  {"QHeaderView", 2},  {"vellum::client::ParameterGrid", 12},
    {"QAbstractItemView", 16}, {"QToolButton", 18}, {"QPushButton", 5},
    {"QLineEdit", 8},          {"QComboBox", 5},    {"vellum::client::CaptionButton", 3},
    {"QAbstractButton", 6},    {"QTabBar", 4},      {"QCustomPlot", 7}};

// Climbs through the parents, so whatever lies inside a web view counts too; the null parent at
// the top ends the recursion.
bool IsInWebPage(const QWidget* widget)
{
    return widget && (widget->inherits("QWebEngineView") || IsInWebPage(widget->parentWidget()));
}

bool IsOnShow(const QWidget& widget)
{
    // Qt calls a widget visible even when it is scrolled out of its parent, so its rectangle is
    // clipped by each ancestor up to the window. A row 20 high at y = 250 in a parent 200 high
    // leaves nothing, and the widget is not on show.
    const auto* outer = &widget;
    auto shown = widget.rect();
    for (; !outer->isWindow(); outer = outer->parentWidget())
        shown = shown.translated(outer->pos()) & outer->parentWidget()->rect();
    return widget.isVisible() && !shown.isEmpty();
}

// The kind is drawn first, or a dialog's many labels would crowd out its one list.
QWidget& PickWidget(QWidget& window, Dice& dice)
{
    // The window itself is the first candidate, so there is something to pick even when no child
    // qualifies.
    std::map<QByteArray, std::vector<QWidget*>> byKind{{window.metaObject()->className(), {&window}}};
    std::vector<QByteArray> lots{byKind.begin()->first};
    for (auto* widget : window.findChildren<QWidget*>()) {
        // Dialogs owned by this window are among its children too, but are windows of their own
        // and are left out.
        if (!IsOnShow(*widget) || !widget->isEnabled() || widget->window() != &window || IsInWebPage(widget))
            continue;
        const auto* weight = std::ranges::find_if(Weights, [&](auto& each) { return widget->inherits(each.first); });
        const bool listed = weight != std::end(Weights);
        const QByteArray kind = listed ? weight->first : widget->metaObject()->className();
        // A kind adds its lots once, however many widgets it has. If one tree and thirty plain
        // labels qualify, there are 1 + 24 + 1 = 26 lots: the tree is hit 24 times in 26, and a
        // given label once in 780.
        if (!byKind.contains(kind))
            lots.insert(lots.end(), listed ? weight->second : 1, kind);
        byKind[kind].push_back(widget);
    }
    return *dice.Pick(byKind[dice.Pick(lots)]);
}

// Null when none is on show.
QAbstractButton* Button(const QWidget& window, const QString& captionStart, Dice& dice)
{
    auto buttons = window.findChildren<QAbstractButton*>();
    buttons.removeIf([&](auto* button) { return !IsOnShow(*button) || !button->text().startsWith(captionStart); });
    // QList::value gives null for an index outside the list, which covers the empty list.
    return buttons.value(dice.Below(buttons.size()));
}

QPoint PointIn(const QWidget& widget, QRect area, Dice& dice)
{
    return widget.mapToGlobal(area.topLeft() + QPoint{dice.Below(area.width()), dice.Below(area.height())});
}

QPoint PointIn(const QWidget& widget, Dice& dice)
{
    return PointIn(widget, widget.rect(), dice);
}

void Retype(Hands& hands, Dice& dice)
{
    // Without Ctrl+A, one time in five, the text joins what the field already holds. One time in
    // three no key follows it, so the edit stays open for the next gesture.
    if (!dice.OneIn(5))
        hands.Strike(Qt::CTRL | Qt::Key_A);
    hands.Type(AnyText(dice));
    if (!dice.OneIn(3))
        hands.Strike(dice.OneIn(2) ? Qt::Key_Return : Qt::Key_Tab);
}

QString AnythingAt(QPoint at, Hands& hands, Dice& dice)
{
    switch (dice.Below(10)) {
    case 0:
    case 1:
        hands.DoubleClick(at);
        return "double click";
    case 2:
    case 3:
        hands.Click(at, Qt::RightButton);
        return "right click";
    case 4:
        // Ends between 150 left and 249 right of the start, and between 120 above and 179 below
        // it, so often outside the widget.
        hands.Drag(at, at + QPoint{dice.Below(400) - 150, dice.Below(300) - 120},
                   dice.OneIn(4) ? Qt::RightButton : Qt::LeftButton);
        return "drag";
    case 5:
        hands.TurnWheel(at, dice.Below(41) - 20);
        return "wheel";
    case 6:
        hands.Click(at, Qt::LeftButton, dice.OneIn(2) ? Qt::ShiftModifier : Qt::ControlModifier);
        return "modified click";
    case 7:
        hands.Click(at);
        hands.Strike(dice.Pick(Keys));
        return "click and key";
    default:
        hands.Click(at);
        return "click";
    }
}

QString InMenu(const QMenu& menu, Hands& hands, Dice& dice)
{
    // The list must not be empty, which QueueGesture checks. It also holds separators and disabled
    // entries, and a click on those chooses nothing.
    auto* entry = dice.Pick(menu.actions());
    hands.Click(menu.mapToGlobal(menu.actionGeometry(entry).center()));
    return "choose " + entry->text();
}

// Off screen a drag that leaves the tree ends at once, so the drop is made apart from it.
QString Drop(const TreeNode& node, Hands& hands, Dice& dice)
{
    const auto parentKey = node.Parent() ? node.Parent()->Key() : QString();
    const auto text = dice.OneIn(10) ? AnyText(dice) : client::JoinDragFields3(node.Text(), node.Key(), parentKey);
    // The target is drawn now but used when the step is played, by which time it may be gone;
    // hence the QPointer. Of the node only text is kept, for the same reason.
    hands.Then([text, target = QPointer(&PickWidget(hands.FrontWindow(), dice))] {
        auto* taker = target.data();
        while (taker && !taker->acceptDrops())
            taker = taker->parentWidget();
        // A popup or modal window that opened in the meantime would keep a real user from dropping
        // here.
        if (taker && !InnermostWindow())
            DropText(*taker, text);
    });
    return "drop";
}

QString InTree(TreeView& tree, Hands& hands, Dice& dice)
{
    // Attributes far outnumber groups and favourites.
    auto nodes = tree.Nodes();
    if (!dice.OneIn(3))
        std::erase_if(nodes, [](auto* node) { return client::GetKeyType(node->Key()) == client::KeyTypeAttribute; });
    // Only the key is kept across EnsureVisible, and the node is looked up afresh afterwards. If
    // it is no longer found, the gesture ends with nothing queued.
    const auto key = dice.Pick(nodes)->Key();
    tree.EnsureVisible(*tree.Find(key));
    const auto* node = tree.Find(key);
    if (!node)
        return "expand";

    const auto at = tree.viewport()->mapToGlobal(tree.TextRect(*node).topLeft() + QPoint(4, 4));
    switch (dice.Below(8)) {
    case 0:
    case 1:
    case 2:
        hands.DoubleClick(at);
        return "open " + key;
    case 3:
        return Drop(*node, hands, dice) + ' ' + key;
    case 4:
        hands.Click(at);
        hands.Strike(Qt::Key_F2);
        Retype(hands, dice);
        return "rename " + key;
    default:
        return AnythingAt(at, hands, dice) + ' ' + key;
    }
}

QString InList(const QAbstractItemView& list, Hands& hands, Dice& dice)
{
    const auto& surface = *list.viewport();
    // A list with no rows, or with one column when the second is drawn, gives an invalid index.
    // Its rectangle is empty, as is that of a row scrolled out of view, and then the whole surface
    // is aimed at.
    const auto cell = list.model()->index(dice.Below(list.model()->rowCount()), dice.Below(2));
    const auto shown = list.visualRect(cell) & surface.rect();
    auto area = shown.isEmpty() ? surface.rect() : shown;
    // For a cell that starts at x = 100 and covers y = 20 to 39, this leaves x = 106 to 109 at y =
    // 29.
    if (dice.OneIn(3))
        area = {area.left() + 6, area.center().y(), 4, 1}; // a check box
    const auto at = PointIn(surface, area, dice);
    if (dice.OneIn(2))
        return AnythingAt(at, hands, dice);
    if (!list.inherits("vellum::client::ParameterGrid")) {
        hands.Click(at, dice.OneIn(2) ? Qt::LeftButton : Qt::RightButton);
        return "row";
    }
    hands.Click(at);
    if (dice.OneIn(2))
        Retype(hands, dice);
    else
        hands.Strike(Qt::Key_F4);
    return "edit";
}

QString On(QWidget& widget, Hands& hands, Dice& dice)
{
    // InTree has to pick a node, so a tree without any goes on to the tests below.
    if (auto* tree = qobject_cast<TreeView*>(&widget); tree && tree->NodeCount() > 0)
        return InTree(*tree, hands, dice);
    if (const auto* list = qobject_cast<QAbstractItemView*>(&widget); list && list->model())
        return InList(*list, hands, dice);
    if (const auto* button = qobject_cast<QAbstractButton*>(&widget); button && !dice.OneIn(8)) {
        // The arrow of a split button is at its right edge: on a button 60 wide the click lands at
        // x = 56 for the arrow and at x = 6 for the button proper.
        const bool onArrow = qobject_cast<QToolButton*>(&widget) && dice.OneIn(2);
        hands.Click(widget.mapToGlobal(QPoint(onArrow ? widget.width() - 4 : 6, widget.height() / 2)));
        return "push " + button->text();
    }
    if (qobject_cast<QLineEdit*>(&widget) && !dice.OneIn(4)) {
        hands.Click(PointIn(widget, dice));
        Retype(hands, dice);
        return "type";
    }
    return AnythingAt(PointIn(widget, dice), hands, dice);
}

} // namespace

QString QueueGesture(Hands& hands, Dice& dice)
{
    auto& window = hands.FrontWindow();
    if (dice.OneIn(10)) {
        const auto letter = static_cast<Qt::Key>(Qt::Key_A + dice.Below(26));
        const auto key = dice.OneIn(6) ? Qt::ALT | letter : dice.Pick(Keys);
        hands.Strike(key);
        return "key " + QKeySequence(key).toString();
    }
    // Only a popup or modal window can be left, so the main window skips this throw.
    if (InnermostWindow() && dice.OneIn(15)) {
        hands.Strike(dice.OneIn(2) ? Qt::Key_Escape : Qt::Key_Return);
        return "leave";
    }
    // The area is 80 wider on each side than the window, so the point may miss it. A press outside
    // a popup closes it, which is why popups get this one time in ten and other windows one in
    // fifty.
    if (dice.OneIn(window.windowType() == Qt::Popup ? 10 : 50))
        return AnythingAt(PointIn(window, window.rect().adjusted(-80, -80, 80, 80), dice), hands, dice) + " anywhere";
    if (const auto* menu = qobject_cast<QMenu*>(&window); menu && !menu->isEmpty())
        return InMenu(*menu, hands, dice);

    // Left to chance, message boxes would use up the time and data would seldom be fetched.
    QWidget* chosen = nullptr;
    // Any visible button will do here, as every caption starts with the empty string. Button may
    // return null in both branches, and PickWidget then chooses.
    if (qobject_cast<QMessageBox*>(&window) && !dice.OneIn(6))
        chosen = Button(window, {}, dice);
    else if (dice.OneIn(4))
        chosen = Button(window, dice.Pick(std::array{"Refresh", "Refresh", "Time-series", "Events", "Snapshot"}), dice);
    auto& widget = chosen ? *chosen : PickWidget(window, dice);
    const QString name = QString::fromLatin1(widget.metaObject()->className()) + ' ' + widget.objectName();
    return name + ": " + On(widget, hands, dice);
}

QString AnyText(Dice& dice)
{
    // The semicolon separates the entries, so none can contain one. The empty text and the one of
    // 300 letters are appended after the split. Among the numbers, 2147483647 is the largest
    // signed 32-bit integer, and the run of nines exceeds 64 bits.
    static const QStringList texts = QString("0;1;7;-1;50;2.5;1e308;-1e308;nan;2147483647;99999999999999999999; ;"
                                             "5m 30s;2 Hours;1 Second;3 Days;9999 Days;=Now();=Now()-1;=;12:30;"
                                             "1/1/100;12/31/9999 11:59:59 PM;10/25/2026 2:30:00 AM DST;2/30/2026;True;"
                                             "Steam Flow;Steam Flow Trend;Shift Overview;StartDateTime;Mine;"
                                             "a|ITEM31|;a|ATTR101|ITEM10;a/b;R&D <b>;%1 %2;';Größe;蒸気")
                                         .split(';')
                                  << QString(300, 'W') << QString();
    return dice.Pick(texts);
}

} // namespace vellum::test
