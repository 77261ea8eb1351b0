/*
 * Gives GoogleTest readable forms of Qt strings, byte arrays and variants, and gives tests a fixed
 * locale and zone, text inspection and a timed wait.
 */
#include "tests/support/common/testing.h"

#include <QTest>

#include <ctime>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << testing::PrintToString(bytes.toStdString());
}

std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

namespace vellum {

void PrintTo(const Variant& value, std::ostream* out)
{
    *out << "Variant of kind " << static_cast<int>(value.Type()) << " \"" << value.ToText().toStdString() << '"';
}

namespace test {

void UseTestLocaleAndZone()
{
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    // The rule is spelled out, so no zone database is needed: UTC+1, and UTC+2 from the last
    // Sunday of March to the last Sunday of October. The C library takes it up at tzset().
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
}

Time At(const char* localTime)
{
    const auto text = QString::fromLatin1(localTime);
    // Characters 0 to 9 are the date and those from 11 on the time; the separator at 10 is skipped
    // unchecked.
    return FromLocal({QDate::fromString(text.left(10), Qt::ISODate), QTime::fromString(text.mid(11), Qt::ISODate)});
}

QString Visible(const QString& text)
{
    QString shown;
    // Going by code points keeps surrogate pairs whole. U+200F comes out as "<U+200f>".
    for (const char32_t c : text.toUcs4())
        shown += QChar::category(c) == QChar::Other_Format ? QString("<U+%1>").arg(uint(c), 4, 16, QChar('0'))
                                                           : QString::fromUcs4(&c, 1);
    return shown;
}

QStringList DigitSets(const QString& text)
{
    QStringList sets;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            continue;
        // Subtracting the digit's value gives its set's zero: U+0663 has value 3, so U+0660.
        const char32_t zero = c - QChar::digitValue(c);
        if (const QString set = QString::fromUcs4(&zero, 1); !sets.contains(set))
            sets << set;
    }
    return sets;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    return QTest::qWaitFor(condition, static_cast<int>(limit.count()));
}

} // namespace test
} // namespace vellum
