#include "platform/pages/template_tags.h"

#include <optional>

namespace vellum::pages {
namespace {

constexpr int MaxDepth = 16;
constexpr int MaxRescannedTags = 5000;

struct TagPair
{
    qsizetype start;
    qsizetype end;
    QStringView name;
    QStringView contents;
};

// Where the next `opening` ("<WC@" or "</WC@") starts. Looking for the rare "@" is far quicker than a search that
// ignores letter case.
qsizetype FindMark(QStringView text, QStringView opening, qsizetype from)
{
    const auto lead = opening.size() - 1;
    for (auto at = text.indexOf(u'@', from + lead); at >= 0; at = text.indexOf(u'@', at + 1)) {
        if (text.sliced(at - lead).startsWith(opening, Qt::CaseInsensitive))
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

std::optional<TagPair> PairAt(QStringView text, qsizetype start)
{
    const auto name = NameAt(text, start + 1);
    const auto contents = text.indexOf(u'>', start) + 1;
    if (contents == 0)
        return std::nullopt;

    for (auto close = FindMark(text, u"</WC@", contents); close >= 0; close = FindMark(text, u"</WC@", close + 1)) {
        if (NameAt(text, close + 2).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (const auto end = text.indexOf(u'>', close) + 1; end > 0)
            return TagPair{start, end, name, text.sliced(contents, close - contents)};
    }
    return std::nullopt;
}

std::optional<TagPair> NextPair(QStringView text)
{
    for (auto start = FindMark(text, u"<WC@", 0); start >= 0; start = FindMark(text, u"<WC@", start + 1)) {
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
