#include "platform/core/date_pattern.h"
#include "platform/core/digits_and_direction.h"
#include "platform/core/number_text.h"
#include "platform/core/user_locale.h"
#include "platform/ui/keyed_list.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

#include <QTextLayout>

namespace vellum::test {
namespace {

// The characters that can be seen, from left to right as a line of that direction lays them out.
QString SeenFromTheLeft(const QString& text, Qt::LayoutDirection direction)
{
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();

    std::vector<std::pair<double, QChar>> placed;
    for (int at = 0; at < text.size(); ++at) {
        const auto runs = line.glyphRuns(at, 1);
        if (QChar::category(text[at].unicode()) != QChar::Other_Format && !runs.isEmpty()
            && !runs.front().positions().isEmpty())
            placed.emplace_back(runs.front().positions().front().x(), text[at]);
    }
    std::ranges::stable_sort(placed, {}, &std::pair<double, QChar>::first);
    QString seen;
    for (const auto& [x, c] : placed)
        seen += c;
    return seen;
}

TEST(TextDirection, DatesAndNumbersReadInTheLocalesOrderInALeftToRightLine)
{
    // What each shows of 29/12/2026 9:31:13 PM in a list, from the left; Arabic reads it from the right.
    const Time moment = At("2026-12-29 21:31:13");
    const std::pair<const char*, const char16_t*> cases[] = {
        {"ar_EG", u"PM 9:31:13 2026/12/29"}, {"ar_SA", u"PM 9:31:13 2026/12/29"}, {"fa_IR", u"2026/12/29 21:31:13"},
        {"he_IL", u"29.12.2026 21:31:13"},   {"ur_PK", u"29/12/2026 9:31:13 PM"}, {"de_DE", u"29.12.2026 21:31:13"},
        {"ja_JP", u"2026/12/29 21:31:13"},   {"en_US", u"12/29/2026 9:31:13 PM"},
    };
    for (const auto& [name, seen] : cases) {
        const ScopedLocale locale{QLocale(name)};
        const QString text = FormatGeneralDate(moment);
        EXPECT_EQ(SeenFromTheLeft(IsolateDirection(text), Qt::LeftToRight), QString::fromUtf16(seen)) << name;

        // A month name, a number and a line of its own read as they would in a line of their own direction.
        for (const QString& own : {FormatDateTime(moment, u"dd mmmm yyyy HH:MM:SS"), FormatNumber(-70.5),
                                   FormatDateTime(moment, u"d mmm") + '\n' + FormatDateTime(moment, u"HH:MM"),
                                   FormatDateTime(moment, u"HH:MM") + '\n' + FormatDateTime(moment, u"d mmm")}) {
            for (const QString& line : own.split('\n')) {
                const auto direction = line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
                EXPECT_EQ(SeenFromTheLeft(IsolateDirection(line), Qt::LeftToRight), SeenFromTheLeft(line, direction))
                    << name << " " << line.toStdString();
            }
            // Each line of a cell is laid out apart, so it keeps its direction only when it is isolated alone.
            const auto lines = own.split('\n');
            const auto isolated = IsolateDirection(own).split('\n');
            ASSERT_EQ(isolated.size(), lines.size());
            for (qsizetype at = 0; at < lines.size(); ++at) {
                const auto direction = lines[at].isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
                EXPECT_EQ(SeenFromTheLeft(isolated[at], Qt::LeftToRight), SeenFromTheLeft(lines[at], direction))
                    << name << " line " << at << " of " << own.toStdString();
            }
        }
    }
    EXPECT_EQ(IsolateDirection("12/29/2026 9:31:13 PM"), "12/29/2026 9:31:13 PM") << "nothing to isolate";
}

TEST(TextDirection, AListCellShowsAnArabicDateAsALineOfItsOwn)
{
    const ScopedLocale arabic{QLocale("ar_EG")};
    const QString date = FormatGeneralDate(At("2026-12-29 21:31:13"));
    // Explicitly right to left, as the locale writes it.
    const QString isolated = QChar(u'\u2067') + date + QChar(u'\u2069');

    QWidget window;
    KeyedList asIs(&window);
    KeyedList rightToLeft(&window);
    for (KeyedList* list : {&asIs, &rightToLeft}) {
        list->AddColumn({"", "DateTime", 200});
        list->setGeometry(list == &asIs ? 0 : 220, 0, 210, 80);
    }
    asIs.Add("a", date);
    rightToLeft.Add("a", isolated);
    EXPECT_EQ(asIs.CellText(0, 0), date) << "only what is shown changes";
    window.resize(440, 80);
    ShowAndActivate(window);
    EXPECT_EQ(asIs.viewport()->grab().toImage(), rightToLeft.viewport()->grab().toImage());
}

} // namespace
} // namespace vellum::test
