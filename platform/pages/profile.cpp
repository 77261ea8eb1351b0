#include "platform/pages/profile.h"

#include "platform/core/error.h"
#include "platform/pages/files.h"

#include <mutex>

namespace vellum::pages::profile {
namespace {

struct Line
{
    enum class Kind { Other, Section, Key };

    Kind kind = Kind::Other;
    QString name;
    QString value;
    QString text;

    bool Is(Kind wanted, const QString& wantedName) const
    {
        return kind == wanted && name.compare(wantedName.trimmed(), Qt::CaseInsensitive) == 0;
    }
};
using Lines = QList<Line>;

struct LineRange
{
    Lines::iterator first;
    Lines::iterator last;

    auto begin() const { return first; }
    auto end() const { return last; }
    bool empty() const { return first == last; }
};

Line ParseLine(const QString& text)
{
    const auto line = text.trimmed();
    if (const auto close = line.indexOf(u']'); line.startsWith(u'[') && close > 0)
        return {Line::Kind::Section, line.sliced(1, close - 1).trimmed(), {}, text};
    if (const auto equals = line.indexOf(u'='); equals > 0 && !line.startsWith(u';'))
        return {Line::Kind::Key, line.first(equals).trimmed(), line.sliced(equals + 1).trimmed(), text};
    return {.text = text};
}

Lines ReadLines(const QString& file)
{
    if (FindFile(file).isEmpty())
        return {};
    auto texts = ReadTextFile(file).split(u'\n');
    if (texts.last().isEmpty())
        texts.removeLast();
    Lines lines;
    for (const auto& text : texts)
        lines << ParseLine(text);
    return lines;
}

// From the section's heading up to the next one; both at the end when there is no such section.
LineRange SectionOf(Lines& lines, const QString& section)
{
    const auto heading = std::ranges::find_if(lines, [&](auto& line) { return line.Is(Line::Kind::Section, section); });
    const auto body = heading == lines.end() ? heading : heading + 1;
    return {heading, std::ranges::find(body, lines.end(), Line::Kind::Section, &Line::kind)};
}

Line* FindKey(Lines& lines, const QString& section, const QString& key)
{
    for (auto& line : SectionOf(lines, section)) {
        if (line.Is(Line::Kind::Key, key))
            return &line;
    }
    return nullptr;
}

QStringList NamesOf(const auto& lines, Line::Kind kind)
{
    QStringList names;
    for (const auto& line : lines) {
        if (line.kind == kind)
            names << line.name;
    }
    return names;
}

bool Change(const QString& file, const std::function<void(Lines&)>& change)
{
    static std::mutex oneWriter;
    const std::lock_guard lock(oneWriter);
    return !Attempt([&] {
        auto lines = ReadLines(file);
        change(lines);
        QString text;
        for (const auto& line : lines)
            text += line.text + u'\n';
        ReplaceFile(file, text.toUtf8());
    });
}

} // namespace

std::optional<QString> ReadValue(const QString& file, const QString& section, const QString& key)
{
    auto lines = OrNothing([&] { return ReadLines(file); });
    const auto* line = FindKey(lines, section, key);
    if (!line)
        return std::nullopt;
    const auto& value = line->value;
    const bool quoted = value.size() >= 2 && value.front() == value.back() && QStringView(u"\"'").contains(value[0]);
    return quoted ? value.sliced(1, value.size() - 2) : value;
}

QStringList KeyNames(const QString& file, const QString& section)
{
    auto lines = OrNothing([&] { return ReadLines(file); });
    return NamesOf(SectionOf(lines, section), Line::Kind::Key);
}

QStringList SectionNames(const QString& file)
{
    return NamesOf(OrNothing([&] { return ReadLines(file); }), Line::Kind::Section);
}

bool WriteValue(const QString& file, const QString& section, const QString& key, const QString& value)
{
    const auto entry = ParseLine(key + u'=' + value);
    if (!entry.Is(Line::Kind::Key, key) || section.contains(u']') || (section + entry.text).contains(u'\n'))
        return false;

    return Change(file, [&](Lines& lines) {
        if (auto* line = FindKey(lines, section, key)) {
            line->text = line->name + u'=' + value;
            return;
        }
        if (SectionOf(lines, section).empty())
            lines << ParseLine(u'[' + section + u']');
        auto end = SectionOf(lines, section).end();
        while ((end - 1)->text.trimmed().isEmpty())
            --end;
        lines.insert(end, entry);
    });
}

bool RemoveKey(const QString& file, const QString& section, const QString& key)
{
    return Change(file, [&](Lines& lines) {
        if (const auto* line = FindKey(lines, section, key))
            lines.removeAt(line - lines.constData());
    });
}

bool RemoveSection(const QString& file, const QString& section)
{
    return Change(file, [&](Lines& lines) {
        const auto range = SectionOf(lines, section);
        lines.erase(range.begin(), range.end());
    });
}

} // namespace vellum::pages::profile
