/*
 * Checks how text, numbers and loosely typed values turn into one another, and how the keyed list
 * and the in-memory table behave at their edges. The number tests put a ScopedLocale in force for
 * a block, so the same call to ParseNumber or FormatNumber gives other results as the scopes
 * change. Text that is no number gives an empty optional from ParseNumber, whereas a Variant,
 * Collection or Recordset raises an ErrorCode. The sweeps through Qt's locales gather their
 * failures in one list, so that a single run names each locale that breaks.
 */
#include "platform/core/collection.h"
#include "platform/core/date_pattern.h"
#include "platform/core/interval_text.h"
#include "platform/core/number_text.h"
#include "platform/core/recordset.h"
#include "platform/core/user_locale.h"
#include "tests/support/common/testing.h"

namespace vellum::test {

TEST(Numbers, FollowTheLocale)
{
    // No ScopedLocale is in force yet, so these lines need a starting locale that groups with
    // commas and has a decimal point.
    EXPECT_EQ(ParseNumber(u" -1,234.5 "), -1234.5);
    EXPECT_EQ(ParseNumber(u"+2e3"), 2000);
    // "1e999" is well formed but beyond a double's range, and is refused rather than read as
    // infinity.
    for (const QString text : {"", "abc", "5x", "nan", "inf", "1e999"})
        EXPECT_FALSE(ParseNumber(text)) << text;
    EXPECT_EQ(FormatNumber(1000000), "1000000");
    // The sum is 0.30000000000000004 as a double, so the text must be rounded to fewer digits than
    // would tell the two apart.
    EXPECT_EQ(FormatNumber(0.1 + 0.2), "0.3");
    // Rounding leaves zero, which must not keep its minus sign.
    EXPECT_EQ(FormatFixed(-0.00001, 2), "0.00");

    const ScopedLocale german(QLocale("de_DE"));
    // German groups with points, in threes: "1.234,5" is valid, while "2.5" has one digit after
    // the point and is no number.
    EXPECT_EQ(ParseNumber(u"1.234,5"), 1234.5);
    EXPECT_FALSE(ParseNumber(u"2.5")) << "must not be taken for 25";
    EXPECT_EQ(FormatNumber(1234.5), "1234,5");

    // Swedish writes its minus as U+2212, not as a hyphen, so formatted numbers come back only if
    // that sign is read too.
    const ScopedLocale swedish(QLocale("sv_SE"));
    for (const double number : {2e17, -2.5e-9})
        EXPECT_EQ(ParseNumber(FormatNumber(number)), number);
}

TEST(Numbers, ReadTheLocalesOwnDigitsAndLatinOnesToo)
{
    // The locale's own digits and signs, and a point where it groups nothing: 70.5 is typed on an Arabic keyboard too.
    const std::tuple<const char*, QString, std::optional<double>> cases[] = {
        {"ar_EG", QString::fromUtf16(u"\u0667\u0660\u066B\u0665"), 70.5},
        {"ar_EG", "70.5", 70.5},
        {"ar_EG", QString::fromUtf16(u"\u0667\u0660.5"), 70.5},
        {"ar_EG", "-70.5", -70.5},
        {"ar_EG", "70,5", std::nullopt},
        {"fa_IR", QString::fromUtf16(u"\u06F7\u06F0\u066B\u06F5"), 70.5},
        {"fa_IR", QString::fromUtf16(u"\u2212\u06F7\u06F0"), -70},
        {"fa_IR", " 70.5 ", 70.5},
        {"he_IL", QString::fromUtf16(u"\u200E-70.5"), -70.5},
        {"en_US", QString::fromUtf16(u"\u221270.5"), -70.5},
        {"en_US", QString::fromUtf16(u"\u200F70.5\u200E"), 70.5},
        {"de_DE", QString::fromUtf16(u"\u2068\u221270,5\u2069"), -70.5},
        {"mr_IN", QString::fromUtf16(u"\u096D\u0966.\u096B"), 70.5},
        {"ccp_BD", QString::fromUtf16(u"\U00011137\U00011136"), 10},
        {"de_DE", "70.5", std::nullopt},
        {"de_DE", "70,5", 70.5},
        {"ar_MA", "70.5", std::nullopt},
        {"ar_EG", "nan", std::nullopt},
        {"ar_EG", "1e999", std::nullopt},
    };
    // Each row gets its own locale. "70.5" is refused for de_DE and ar_MA because the point groups
    // digits there.
    for (const auto& [name, text, number] : cases) {
        const ScopedLocale locale{QLocale(name)};
        EXPECT_EQ(ParseNumber(text), number) << name << " " << text.toStdString();
    }

    // Qt writes negative numbers with direction marks in several locales, and does not read them back itself.
    QStringList failures;
    for (const QLocale& known :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const ScopedLocale locale(known);
        // The comparison is exact, so these values must come through their text without any
        // rounding.
        for (const double number : {-70.5, 1234.25, -0.001, 3e-7}) {
            if (ParseNumber(FormatNumber(number)) != number)
                failures << known.bcp47Name() + ": " + FormatNumber(number);
        }
    }
    EXPECT_EQ(failures.size(), 0) << failures.join(u'\n').toStdString();
}

TEST(Numbers, ShareTheirDigitsWithDatesAndTimesInEveryLocale)
{
    // Dates and times are written in Latin digits, so numbers are too where the locale has digits of its own.
    QStringList failures;
    for (const QLocale& known :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const ScopedLocale locale(known);
        // One line with a number, a fixed number, a date and a duration of 1 h 2 min 5 s, so that
        // a digit of another script in any of them shows.
        const QString shown = FormatNumber(-1234.5) + ' ' + FormatFixed(2.25, 2) + ' '
                            + FormatGeneralDate(At("2027-01-03 21:23:06")) + ' '
                            + FormatIntervalWords(std::chrono::seconds(3725), 10);
        if (DigitSets(shown) != QStringList("0"))
            failures << known.bcp47Name() + ": " + shown;
    }
    EXPECT_EQ(failures.size(), 0) << failures.join(u'\n').toStdString();

    const ScopedLocale arabic{QLocale("ar_EG")};
    EXPECT_EQ(FormatNumber(43.31), "43.31");
    EXPECT_EQ(ParseNumber(FormatNumber(-0.5)), -0.5);
}

TEST(Variant, ConvertsOrSaysWhyNot)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. An empty Variant counts as 0.
    EXPECT_EQ(Variant("2.5").ToLong(), 2);
    EXPECT_EQ(Variant(3.5).ToLong(), 4);
    EXPECT_EQ(Variant().ToLong(), 0);
    EXPECT_TRUE(Variant("TRUE").ToBoolean());
    EXPECT_FALSE(Variant("0").ToBoolean());
    // The month comes first, so this is 3 May.
    EXPECT_EQ(Variant("5/3/2024").ToTime(), At("2024-05-03 00:00:00"));
    // The half rounds up to 2147483648, one more than a 32-bit integer holds.
    EXPECT_TRUE(Raises(ErrorCode::Overflow, [] { Variant(2147483647.5).ToLong(); }));
    EXPECT_TRUE(Raises(ErrorCode::TypeMismatch, [] { Variant("").ToDouble(); }));
    EXPECT_TRUE(Raises(ErrorCode::InvalidUseOfNull, [] { Variant::Null().ToTime(); }));
}

TEST(Variant, ComparesByValue)
{
    // The third value is what Differ must return. Empty equals both 0 and "", a number never
    // equals its text here, text is compared with case, and Null against 5 does not count as a
    // difference.
    const std::tuple<Variant, Variant, bool> cases[] = {
        {1, 1.0, false},
        {1, "1", true},
        {"a", "A", true},
        {{}, 0, false},
        {{}, "", false},
        {{}, "0", true},
        {Variant::Null(), 5, false},
        {Now(), "x", true},
    };
    for (const auto& [left, right, differ] : cases) {
        EXPECT_EQ(Differ(left, right), differ) << left.ToText() << " " << right.ToText();
        EXPECT_EQ(Differ(right, left), differ) << right.ToText() << " " << left.ToText();
    }
}

TEST(Collection, KeepsOrderAndKeysThroughRemovals)
{
    Collection<int> numbers;
    numbers.Add(10, "Ten");
    numbers.Add(15);
    numbers.Add(20, "Twenty");
    // Keys ignore case, so "TEN" clashes with "Ten".
    EXPECT_TRUE(Raises(ErrorCode::DuplicateKey, [&] { numbers.Add(0, "TEN"); }));

    // Positions start at 1. Removing the first item moves 15 to position 1, and 20 must still be
    // found by its key.
    numbers.Remove(1);
    EXPECT_EQ(numbers.Item("twenty"), 20);
    EXPECT_EQ(numbers.Item(1), 15);
    EXPECT_FALSE(numbers.Contains("Ten"));
    EXPECT_EQ(numbers.Find(3), 0);
    EXPECT_TRUE(Raises(ErrorCode::OutOfRange, [&] { numbers.Item(0); }));
    EXPECT_TRUE(Raises(ErrorCode::InvalidArgument, [&] { numbers.Remove("Ten"); }));
}

TEST(Recordset, ConvertsToTheFieldsTypeOrAddsNothing)
{
    Recordset table;
    table.AppendField("Tag", FieldType::Text, 4);
    table.AppendField("Level", FieldType::Number);
    // A null QString is stored as empty text, not as Null, and "2.5" becomes a number.
    table.AddRow({QString(), "2.5"});
    table.AddRow({Variant::Null()});
    // "a" would fit its field, but "high" is no number, so the whole row must be dropped. The
    // record count below shows that no part of it stayed.
    EXPECT_TRUE(Raises(ErrorCode::TypeMismatch, [&] { table.AddRow({"a", "high"}); }));
    EXPECT_TRUE(Raises(ErrorCode::Overflow, [&] { table.AddRow({"too long"}); }));
    // A field added after the rows reads as Null in each of them.
    const int when = table.AppendField("When", FieldType::Time);

    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.Value(0, 0), Variant(""));
    EXPECT_EQ(table.Value(0, 1), Variant(2.5));
    EXPECT_TRUE(table.Value(1, 0).IsNull());
    EXPECT_TRUE(table.Value(1, 1).IsNull());
    EXPECT_TRUE(table.Value(1, when).IsNull());
    EXPECT_TRUE(Raises(ErrorCode::OutOfRange, [&] { table.Value(2, 0); }));
}

TEST(Recordset, CopiesShareColumnsUntilOneChanges)
{
    const Recordset first({Field::OfNumbers("A", {1, 2})});
    Recordset second = first;
    // Equal addresses show that the copy shares its column. The write below must give the second
    // table its own, or the first would read 9.
    EXPECT_EQ(first.FieldAt(0).Numbers().data(), second.FieldAt(0).Numbers().data());
    second.SetValue(0, 0, 9);
    EXPECT_EQ(first.Value(0, 0), Variant(1.0));
}

TEST(Recordset, SortsStablyWithNullsFirst)
{
    const Recordset table({Field::OfTexts("Tag", {"b", "a", "B", {}, "b"}),
                           Field::OfNumbers("N", {4, NullNumber, 2, 3, 1}, FieldType::Integer)});
    const auto numbers = [](const Recordset& sorted) {
        QStringList texts;
        // Null becomes empty text, so it shows as a gap between commas.
        for (int row = 0; row < sorted.RecordCount(); ++row)
            texts << sorted.FieldAt(1).TextAt(row);
        return texts.join(',');
    };
    // By tag the rows run: no tag (3), "a" (Null), "B" (2), then both "b" in their old order (4,
    // 1). Case only decides between equal letters, and the field's name is found whatever its
    // case.
    EXPECT_EQ(numbers(table.SortedBy("tag")), "3,,2,4,1");
    EXPECT_EQ(numbers(table.SortedBy("N")), ",1,2,3,4");
}

} // namespace vellum::test
