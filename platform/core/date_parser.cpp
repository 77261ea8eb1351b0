#include "platform/core/date_parser.h"

#include "platform/core/digits_and_direction.h"
#include "platform/core/user_locale.h"

#include <QRegularExpression>

#include <algorithm>

namespace vellum {

namespace {

constexpr qsizetype LongestDateText = 100;

// How dates are written in one locale.
struct Conventions
{
    struct Word
    {
        QString text;
        int month; // 0 for a word that adds nothing, such as a weekday
    };

    explicit Conventions(const QLocale& userLocale);
    void AddNames(const QLocale& language);
    void ReadClocks();

    QLocale locale;
    std::vector<Word> words;  // the longest first
    QRegularExpression clock; // a time of day, with the marks of the locale's 12-hour clock and of the English one
    QStringList afternoon;    // those of the marks that stand for PM, in small letters
    bool dayFirst = false;
    bool yearFirst = false;
    bool dotted = false;
};

Conventions::Conventions(const QLocale& userLocale)
    : locale(userLocale)
{
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    dayFirst = pattern.indexOf('d') < pattern.indexOf('M');
    yearFirst = pattern.indexOf('y') < pattern.indexOf('M');
    dotted = pattern.contains('.');

    AddNames(locale);
    AddNames(QLocale(QLocale::English, QLocale::UnitedStates));
    static const QRegularExpression quoted("'([^']+)'");
    for (const auto& literal : quoted.globalMatch(pattern + locale.dateFormat(QLocale::LongFormat)))
        words.push_back({literal.captured(1).trimmed(), 0});

    for (Word& word : words) {
        if (word.text.endsWith('.'))
            word.text.chop(1);
    }
    std::erase_if(words, [](const Word& word) { return word.text.isEmpty(); });
    std::ranges::stable_sort(words, std::greater(), [](const Word& word) { return word.text.size(); });
    ReadClocks();
}

QString WithoutBlanks(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// The marks are those that the time picker shows, "م" in Arabic, as well as the English ones.
void Conventions::ReadClocks()
{
    const auto plain = [](QString mark) {
        mark.removeIf([](QChar c) { return IsDirectionMark(c.unicode()); });
        return mark.trimmed();
    };
    QStringList marks = {"am", "pm"};
    for (const QString& own : {plain(locale.amText()), plain(locale.pmText())}) {
        if (!own.isEmpty() && !marks.contains(own, Qt::CaseInsensitive))
            marks << own;
    }
    afternoon = QStringList{"pm", "p", WithoutBlanks(plain(locale.pmText()).toLower())};
    std::ranges::stable_sort(marks, std::greater(), &QString::size);
    // "p. m." may be typed with any blank, or none, where the locale has a no-break space.
    static const QRegularExpression blanks("\\s+", QRegularExpression::UseUnicodePropertiesOption);
    QStringList escaped;
    for (const QString& mark : marks) {
        QString loose;
        for (const QString& part : mark.split(blanks))
            loose += (loose.isEmpty() ? "" : "\\s*") + QRegularExpression::escape(part);
        escaped << loose;
    }
    // A mark ends where a word would; after an hour alone it must be whole, not just "a" or "p".
    const QString whole = "(?:" + escaped.join('|') + ")(?![\\p{L}\\p{M}\\p{N}_])";
    const QString any = "(" + escaped.join('|') + "|a|p)(?![\\p{L}\\p{M}\\p{N}_])";
    clock.setPattern(R"((?:(?<=\d)T|(?<![\d:]))(\d{1,2})(?::(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,3}))?)?|(?=\s*)" + whole
                     + R"())(?![\d:])(?:\s*)" + any + ")?");
    clock.setPatternOptions(QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

void Conventions::AddNames(const QLocale& language)
{
    for (const auto length : {QLocale::LongFormat, QLocale::ShortFormat}) {
        for (int month = 1; month <= 12; ++month) {
            words.push_back({language.monthName(month, length), month});
            words.push_back({language.standaloneMonthName(month, length), month});
        }
        for (int day = 1; day <= 7; ++day)
            words.push_back({language.dayName(day, length), 0});
    }
}

const Conventions& UserConventions()
{
    thread_local std::optional<Conventions> conventions;
    if (const QLocale locale = UserLocale(); !conventions || conventions->locale != locale)
        conventions.emplace(locale);
    return *conventions;
}

// Cuts the time of day out of the text. Gives nothing when there is none, an invalid time when it cannot be.
std::optional<QTime> TakeTime(QString& text, const Conventions& conventions)
{
    const auto match = conventions.clock.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    int hour = match.captured(1).toInt();
    if (const QString half = match.captured(5).toLower(); !half.isEmpty() && hour <= 12)
        hour = hour % 12 + (conventions.afternoon.contains(WithoutBlanks(half)) ? 12 : 0);
    const QTime time(hour, match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).leftJustified(3, '0').toInt());
    text.replace(match.capturedStart(), match.capturedLength(), ' ');
    return time;
}

// The character at the start, whole where it takes two UTF-16 units, as the month names of Chakma and Adlam do.
char32_t FirstCharacter(QStringView text)
{
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.isEmpty() ? U'\0' : text[0].unicode();
}

bool StartsWithLetter(QStringView text)
{
    return QChar::isLetter(FirstCharacter(text));
}

struct DateParts
{
    struct Number
    {
        int value;
        qsizetype digits;
    };

    std::vector<Number> numbers;
    int namedMonth = 0;
};

const Conventions::Word* WordAt(QStringView text, const Conventions& conventions)
{
    const auto found = std::ranges::find_if(conventions.words, [text](const Conventions::Word& word) {
        const auto length = word.text.size();
        return text.startsWith(word.text, Qt::CaseInsensitive) && !StartsWithLetter(text.sliced(length));
    });
    return found == conventions.words.end() ? nullptr : &*found;
}

std::optional<DateParts> SplitDate(QStringView text, const Conventions& conventions)
{
    const bool hasWords = std::ranges::any_of(text.toUcs4(), [](char32_t c) { return QChar::isLetter(c); });
    const auto isDigit = [](QChar c) { return c >= '0' && c <= '9'; };

    DateParts parts;
    while (!text.isEmpty()) {
        qsizetype length = 1;
        if (const auto* word = hasWords ? WordAt(text, conventions) : nullptr) {
            if (word->month && parts.namedMonth)
                return std::nullopt;
            parts.namedMonth += word->month;
            length = word->text.size();
        } else if (isDigit(text[0])) {
            length = std::ranges::find_if_not(text, isDigit) - text.begin();
            if (length > 4)
                return std::nullopt;
            parts.numbers.push_back({text.first(length).toInt(), length});
        } else if (!text[0].isSpace() && !QStringView(u"/-.,").contains(text[0])) {
            return std::nullopt;
        }
        text = text.mid(length);
    }
    return parts;
}

bool MustBeYear(DateParts::Number number)
{
    return number.digits > 2 || number.value > 31;
}

int YearOf(DateParts::Number number)
{
    if (number.digits > 2)
        return number.value;
    return number.value + (number.value < 50 ? 2000 : 1900);
}

// Day and month change places when the locale's order gives no date: 13/5/2024 means the same everywhere.
QDate DateInOrder(int year, int first, int second, bool dayFirst)
{
    const QDate dayThenMonth(year, second, first);
    const QDate monthThenDay(year, first, second);
    return (dayFirst && dayThenMonth.isValid()) || !monthThenDay.isValid() ? dayThenMonth : monthThenDay;
}

QDate JoinDate(const DateParts& parts, const Conventions& conventions)
{
    const auto& n = parts.numbers;
    const int month = parts.namedMonth;
    const auto thisYear = [] { return ToLocal(Now()).date.year(); };

    if (month && n.size() == 1)
        return MustBeYear(n[0]) ? QDate(YearOf(n[0]), month, 1) : QDate(thisYear(), month, n[0].value);
    if (month && n.size() == 2)
        return MustBeYear(n[0]) ? QDate(YearOf(n[0]), month, n[1].value) : QDate(YearOf(n[1]), month, n[0].value);
    if (!month && n.size() == 2) {
        if (MustBeYear(n[0]) || MustBeYear(n[1]))
            return MustBeYear(n[0]) ? QDate(YearOf(n[0]), n[1].value, 1) : QDate(YearOf(n[1]), n[0].value, 1);
        return DateInOrder(thisYear(), n[0].value, n[1].value, conventions.dayFirst);
    }
    if (!month && n.size() == 3) {
        if (MustBeYear(n[0]) || (conventions.yearFirst && !MustBeYear(n[2])))
            return {YearOf(n[0]), n[1].value, n[2].value};
        return DateInOrder(YearOf(n[2]), n[0].value, n[1].value, conventions.dayFirst);
    }
    return {};
}

// Keeps 1.5, 1,5 and 1 5 from being taken for days of this year.
bool LooksLikeDate(const QString& text, const DateParts& parts, const Conventions& conventions)
{
    if (!text[0].isNumber() && !StartsWithLetter(text))
        return false;
    return parts.namedMonth || parts.numbers.size() == 3 || text.contains('/') || text.contains('-')
        || (conventions.dotted && text.endsWith('.'));
}

} // namespace

std::optional<LocalTime> ParseLocalTime(QStringView text)
{
    if (text.trimmed().size() > LongestDateText)
        return std::nullopt;
    // The digits of the locale's own script read as they do in Latin ones.
    QString rest = WithLatinDigits(text);
    std::ranges::replace_if(
        rest, [](QChar c) { return IsDirectionMark(c.unicode()); }, QChar(' '));
    rest = rest.trimmed();
    if (rest.isEmpty())
        return std::nullopt;

    const auto& conventions = UserConventions();
    const auto time = TakeTime(rest, conventions);
    if (time && !time->isValid())
        return std::nullopt;
    rest = rest.trimmed();
    if (time && rest.isEmpty())
        return LocalTime{ToLocal(ZeroDate()).date, *time};

    const auto parts = SplitDate(rest, conventions);
    if (!parts || !LooksLikeDate(rest, *parts, conventions))
        return std::nullopt;
    const QDate date = JoinDate(*parts, conventions);
    if (!date.isValid() || date.year() < 100)
        return std::nullopt;
    return LocalTime{date, time.value_or(QTime(0, 0))};
}

std::optional<Time> ParseDateTime(QStringView text)
{
    const auto local = ParseLocalTime(text);
    return local ? std::optional(FromLocal(*local)) : std::nullopt;
}

} // namespace vellum
