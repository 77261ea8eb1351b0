#include "platform/pages/template_tags.h"

#include <algorithm>
#include <optional>

namespace vellum::pages {
namespace {

using namespace Qt::StringLiterals;

constexpr int MaxDepth = 16;
constexpr int MaxRescannedTags = 5000;

struct TagPair
{
    qsizetype start;
    qsizetype end;
    QStringView name;
    QStringView contents;
};

// Whether `mark`, in capitals, such as "</WC@", starts at `at` in any letter case. Folding a letter's case takes none
// from outside ASCII to any of these, so comparing ASCII capitals is enough, and far quicker than a general comparison.
bool MarkAt(QStringView text, qsizetype at, QLatin1StringView mark)
{
    if (at < 0 || text.size() - at < mark.size())
        return false;
    for (qsizetype i = 0; i < mark.size(); ++i) {
        auto letter = text[at + i].unicode();
        if (letter >= u'a' && letter <= u'z')
            letter -= u'a' - u'A';
        if (letter != static_cast<char16_t>(mark[i].unicode()))
            return false;
    }
    return true;
}

// Where the next `opening` ("<WC@" or "</WC@") starts. Looking for the rare "@" is far quicker than a search that
// ignores letter case.
qsizetype FindMark(QStringView text, QLatin1StringView opening, qsizetype from)
{
    const auto lead = opening.size() - 1;
    for (auto at = text.indexOf(u'@', from + lead); at >= 0; at = text.indexOf(u'@', at + 1)) {
        if (MarkAt(text, at - lead, opening))
            return at - lead;
    }
    return -1;
}

// The name that starts at `from` and ends at white space or an angle bracket.
QStringView NameAt(QStringView text, qsizetype from)
{
    auto end = from;
    while (end < text.size() && text[end] != u'>' && text[end] != u'<' && !text[end].isSpace())
        ++end;
    return text.sliced(from, end - from);
}

// Names in ASCII, as tags' names are, compare as ASCII; others as Unicode would have them.
bool SameName(QStringView one, QStringView other)
{
    const auto ascii = [](QStringView name) {
        return std::ranges::all_of(name, [](QChar letter) { return letter.unicode() < 0x80; });
    };
    if (!ascii(one) || !ascii(other))
        return one.compare(other, Qt::CaseInsensitive) == 0;
    return one.size() == other.size() && std::ranges::equal(one, other, [](QChar a, QChar b) {
               const auto fold = [](char16_t letter) {
                   return letter >= u'a' && letter <= u'z' ? char16_t(letter - (u'a' - u'A')) : letter;
               };
               return fold(a.unicode()) == fold(b.unicode());
           });
}

std::optional<TagPair> PairAt(QStringView text, qsizetype start)
{
    const auto name = NameAt(text, start + 1);
    const auto contents = text.indexOf(u'>', start) + 1;
    if (contents == 0)
        return std::nullopt;

    for (auto close = FindMark(text, "</WC@"_L1, contents); close >= 0; close = FindMark(text, "</WC@"_L1, close + 1)) {
        if (!SameName(NameAt(text, close + 2), name))
            continue;
        if (const auto end = text.indexOf(u'>', close) + 1; end > 0)
            return TagPair{start, end, name, text.sliced(contents, close - contents)};
    }
    return std::nullopt;
}

std::optional<TagPair> NextPair(QStringView text)
{
    for (auto start = FindMark(text, "<WC@"_L1, 0); start >= 0; start = FindMark(text, "<WC@"_L1, start + 1)) {
        if (const auto pair = PairAt(text, start))
            return pair;
    }
    return std::nullopt;
}

struct Expansion
{
    const TagReplacer& replace;
    int maxDepth;
    int rescannedTags = 0;
    QString page;

    void Append(QStringView text, int depth)
    {
        while (const auto pair = NextPair(text)) {
            if (depth > 0 && ++rescannedTags > MaxRescannedTags)
                break;
            page += text.first(pair->start);
            const auto replacement = replace(pair->name.toString(), pair->contents.toString());
            if (depth < maxDepth)
                Append(replacement, depth + 1);
            else
                page += replacement;
            text = text.sliced(pair->end);
        }
        page += text;
    }
};

} // namespace

QString ReplaceTags(QStringView text, const TagReplacer& replace, bool reScanReplacements)
{
    Expansion expansion{replace, reScanReplacements ? MaxDepth : 0};
    expansion.page.reserve(2 * text.size());
    expansion.Append(text, 0);
    return std::move(expansion.page);
}

} // namespace vellum::pages
