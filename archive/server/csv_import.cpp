#include "archive/server/csv_import.h"

#include "archive/protocol/codes.h"
#include "archive/protocol/wire.h"
#include "archive/server/accounts.h"
#include "archive/server/setup.h"
#include "archive/server/tree_editor.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <memory>
#include <unordered_map>

namespace vellum::archive {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr qsizetype LongestQuotedText = 60;
constexpr char NothingKept[] = " Nothing was imported.";
// A save holds the store for moments; what holds it longer is most likely another import.
constexpr auto PatienceBeforeSaying = std::chrono::seconds(1);

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

std::optional<QString> DecodeUtf8(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The text as a message shows it: in quotes, on one line, and not too long. A NUL byte would end the message there.
QString Quoted(std::string_view bytes)
{
    auto text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    text.replace("\r", "\\r").replace("\n", "\\n").replace(QChar(0), "\\0");
    if (text.size() > LongestQuotedText)
        text = text.left(LongestQuotedText) + "...";
    return '"' + text + '"';
}

// Reads `count` digits at `at`, and moves on.
std::optional<int> Digits(std::string_view text, size_t& at, size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t end = at + count; at < end; ++at) {
        if (!IsDigit(text[at]))
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    return value;
}

bool Expect(std::string_view text, size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

enum class ValueProblem { None, DecimalComma, NoNumber, OutOfRange };

// "1,5" and "1.234,5", for which it gives the number as it is written with a decimal point.
std::optional<std::string> WithDecimalPoint(std::string_view text)
{
    const auto comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        return std::nullopt;
    auto whole = text.substr(0, comma);
    std::string sign;
    if (!whole.empty() && (whole.front() == '-' || whole.front() == '+')) {
        sign = whole.front() == '-' ? "-" : "";
        whole.remove_prefix(1);
    }
    if (!AllDigits(text.substr(comma + 1)))
        return std::nullopt;
    std::string digits;
    // Points that group thousands: 1.234.567,8
    size_t group = 0;
    for (size_t at = 0; at <= whole.size(); ++at) {
        if (at == whole.size() || whole[at] == '.') {
            const auto part = whole.substr(group, at - group);
            if (!AllDigits(part) || (group > 0 && part.size() != 3)
                || (group == 0 && at < whole.size() && part.size() > 3))
                return std::nullopt;
            digits += part;
            group = at + 1;
        }
    }
    return sign + digits + '.' + std::string(text.substr(comma + 1));
}

// A number with a decimal point and an optional exponent.
ValueProblem ReadNumber(std::string_view text, double& value)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const size_t wholeStart = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    size_t digitCount = at - wholeStart;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        digitCount += at - fractionStart;
    }
    if (digitCount == 0)
        return WithDecimalPoint(text) ? ValueProblem::DecimalComma : ValueProblem::NoNumber;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const size_t exponentStart = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        if (at == exponentStart)
            return ValueProblem::NoNumber;
    }
    if (at != text.size())
        return WithDecimalPoint(text) ? ValueProblem::DecimalComma : ValueProblem::NoNumber;

    // from_chars takes no plus sign.
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return ValueProblem::OutOfRange;
    return ValueProblem::None;
}

struct Cell
{
    std::string_view text; // without its quotes
    int line = 0;
};

// A file's bytes, mapped where it can be.
class FileBytes
{
public:
    explicit FileBytes(const QString& path)
        : m_file(path)
    {
        const QFileInfo info(path);
        if (!info.exists())
            throw Error(ErrorCode::FileNotFound, QString("There is no file '%1'.").arg(path));
        if (info.isDir())
            throw Error(ErrorCode::InvalidArgument, QString("'%1' is a folder, not a CSV file.").arg(path));
        if (!m_file.open(QIODevice::ReadOnly))
            throw Error(ErrorCode::InputOutput, QString("Cannot read '%1': %2.").arg(path, m_file.errorString()));
        const auto size = m_file.size();
        if (auto* mapped = size > 0 ? m_file.map(0, size) : nullptr) {
            m_bytes = {reinterpret_cast<const char*>(mapped), static_cast<size_t>(size)};
            return;
        }
        m_read = m_file.readAll();
        if (m_file.error() != QFileDevice::NoError)
            throw Error(ErrorCode::InputOutput, QString("Cannot read '%1': %2.").arg(path, m_file.errorString()));
        m_bytes = {m_read.constData(), static_cast<size_t>(m_read.size())};
    }
    Q_DISABLE_COPY_MOVE(FileBytes)

    std::string_view Bytes() const { return m_bytes; }

private:
    QFile m_file;
    QByteArray m_read;
    std::string_view m_bytes;
};

// Records as RFC 4180 has them, with LF, CRLF or CR alone at their ends. Empty lines are skipped.
class CsvReader
{
public:
    CsvReader(std::string_view bytes, char separator, const QString& name)
        : m_bytes(bytes)
        , m_separator(separator)
        , m_name(name)
    {
    }

    // False at the end of the file.
    bool Next(std::vector<Cell>& cells)
    {
        cells.clear();
        while (m_at < m_bytes.size() && IsLineEnd()) {
            SkipLineEnd();
            ++m_line;
        }
        if (m_at >= m_bytes.size())
            return false;
        m_recordStart = m_at;
        m_recordLine = m_line;
        while (true) {
            cells.push_back(ReadCell(cells.size()));
            if (m_at >= m_bytes.size())
                return true;
            if (m_bytes[m_at] == m_separator) {
                ++m_at;
                continue;
            }
            SkipLineEnd();
            ++m_line;
            return true;
        }
    }

    int RecordLine() const { return m_recordLine; }
    // The record as it stands in the file, for a message.
    std::string_view RecordText() const
    {
        auto text = m_bytes.substr(m_recordStart, m_at - m_recordStart);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        return text;
    }

private:
    bool IsLineEnd() const { return m_bytes[m_at] == '\n' || m_bytes[m_at] == '\r'; }

    void SkipLineEnd()
    {
        m_at += m_bytes[m_at] == '\r' && m_at + 1 < m_bytes.size() && m_bytes[m_at + 1] == '\n' ? 2 : 1;
    }

    // How many lines a quoted field spans beyond its first.
    static int LineEnds(std::string_view text)
    {
        int count = 0;
        for (size_t at = 0; at < text.size(); ++at)
            count += text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
        return count;
    }

    Cell ReadCell(size_t index)
    {
        if (m_buffers.size() <= index)
            m_buffers.resize(index + 1);
        const int line = m_line;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '"')
            return {ReadQuoted(m_buffers[index], static_cast<int>(index) + 1), line};
        const size_t start = m_at;
        while (m_at < m_bytes.size() && m_bytes[m_at] != m_separator && !IsLineEnd())
            ++m_at;
        return {m_bytes.substr(start, m_at - start), line};
    }

    std::string_view ReadQuoted(std::string& buffer, int column)
    {
        const int line = m_line;
        const size_t start = ++m_at;
        buffer.clear();
        bool escaped = false;
        while (true) {
            const auto quote = m_bytes.find('"', m_at);
            if (quote == std::string_view::npos) {
                throw BadImportData(QString("%1, line %2, column %3: the quoted field that begins here never ends.%4")
                                        .arg(m_name)
                                        .arg(line)
                                        .arg(column)
                                        .arg(NothingKept));
            }
            m_line += LineEnds(m_bytes.substr(m_at, quote - m_at));
            buffer.append(m_bytes.substr(m_at, quote - m_at));
            m_at = quote + 1;
            if (m_at < m_bytes.size() && m_bytes[m_at] == '"') {
                buffer += '"';
                escaped = true;
                ++m_at;
                continue;
            }
            break;
        }
        if (m_at < m_bytes.size() && m_bytes[m_at] != m_separator && !IsLineEnd()) {
            throw BadImportData(QString("%1, line %2, column %3: after the closing quote comes %4; a quote within a "
                                        "quoted field is written twice.%5")
                                    .arg(m_name)
                                    .arg(m_line)
                                    .arg(column)
                                    .arg(Quoted(m_bytes.substr(m_at, 1)), NothingKept));
        }
        return escaped ? std::string_view(buffer) : m_bytes.substr(start, m_at - 1 - start);
    }

    std::string_view m_bytes;
    char m_separator;
    const QString& m_name;
    size_t m_at = 0;
    int m_line = 1;
    size_t m_recordStart = 0;
    int m_recordLine = 1;
    std::deque<std::string> m_buffers; // for quoted fields that hold quotes; growing it moves none
};

Error NoCsv(const QString& path, const QString& reason)
{
    return Error(ErrorCode::InvalidArgument,
                 QString("'%1' is no CSV file that can be imported: %2.").arg(path, reason));
}

// The separator that the header line shows: the one of the three that stands there most often outside quotes.
char FindSeparator(std::string_view bytes, const QString& path)
{
    int tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (const char c : bytes) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '\n' || c == '\r')
            break;
        tabs += c == '\t';
        semicolons += c == ';';
        commas += c == ',';
    }
    if (tabs + semicolons + commas == 0)
        throw NoCsv(path, "its first line has no comma, semicolon or tab between headings");
    if (tabs >= semicolons && tabs >= commas)
        return '\t';
    return semicolons >= commas ? ';' : ',';
}

// One file, read as far as its header line.
struct Source
{
    QString path;
    std::unique_ptr<FileBytes> file;
    char separator = ',';
    CsvForm form = CsvForm::Samples;
    std::vector<QString> headings;
    std::string_view body; // from the header line on
};

bool HeadingsAre(const std::vector<QString>& headings, std::initializer_list<const char*> names)
{
    return std::ranges::equal(headings, names, [](const QString& heading, const char* name) {
        return heading.trimmed().compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
    });
}

Source OpenSource(const QString& path)
{
    Source source{path, std::make_unique<FileBytes>(path)};
    auto bytes = source.file->Bytes();
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    const auto firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (Trimmed(firstLine).empty())
        throw NoCsv(path, "its first line, which names the columns, is empty");
    if (firstLine.find('\0') != std::string_view::npos)
        throw NoCsv(path, "its first line is no text");
    source.separator = FindSeparator(bytes, path);
    source.body = bytes;

    CsvReader header(bytes, source.separator, path);
    std::vector<Cell> cells;
    try {
        header.Next(cells);
    } catch (const BadImportData&) {
        throw NoCsv(path, "a quote in its first line does not end");
    }
    for (const auto& cell : cells) {
        const auto heading = DecodeUtf8(cell.text);
        if (!heading)
            throw NoCsv(path, "its first line is no UTF-8 text");
        source.headings.push_back(*heading);
    }

    const auto& headings = source.headings;
    if (HeadingsAre(headings, {"tag", "time", "value"}))
        source.form = CsvForm::Samples;
    else if (HeadingsAre(headings, {"tag", "active", "ended", "acknowledged"}))
        source.form = CsvForm::Events;
    else if (headings.front().trimmed().compare("tag", Qt::CaseInsensitive) == 0)
        throw NoCsv(path, "a first column \"tag\" needs the headings tag,time,value or tag,active,ended,acknowledged");
    else
        source.form = CsvForm::WideSamples;
    if (source.form == CsvForm::WideSamples) {
        for (size_t column = 1; column < headings.size(); ++column) {
            if (headings[column].trimmed().isEmpty())
                throw NoCsv(path, QString("column %1 has no heading, which would name its tag").arg(column + 1));
        }
    }
    return source;
}

// The text of a message about one cell.
QString CellPlace(const Source& source, int line, size_t column)
{
    auto heading = column < source.headings.size() ? source.headings[column].trimmed() : QString();
    if (heading.size() > LongestQuotedText)
        heading = heading.left(LongestQuotedText) + "...";
    return QString("%1, line %2, column %3%4")
        .arg(source.path)
        .arg(line)
        .arg(column + 1)
        .arg(heading.isEmpty() ? QString() : QString(" (%1)").arg(heading));
}

QString Plural(qint64 count, const char* one, const char* many)
{
    return QString("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// Why the tree could not show a tag or a group of this name, to follow the name in a sentence.
std::optional<QString> NameProblem(const QString& name)
{
    if (name.size() > LongestName)
        return QString(" has %1 characters, but a name has at most %2").arg(name.size()).arg(LongestName);
    if (HoldsControlCharacter(name))
        return QString(" holds a tab, a line break or another control character, which no name may hold");
    return std::nullopt;
}

struct TagUse
{
    int id = 0;
    QString name;      // as the archive spells it
    QString firstSeen; // the place of its first cell in the files, for a message
    bool hasSamples = false;
    bool hasEvents = false;
};

struct StringHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

class Importer
{
public:
    explicit Importer(Database& database)
        : m_database(database)
    {
    }

    void Read(const Source& source, ImportedFile& file)
    {
        CsvReader reader(source.body, source.separator, source.path);
        std::vector<Cell> cells;
        reader.Next(cells); // the header line
        std::vector<int> wideTags;
        if (source.form == CsvForm::WideSamples)
            wideTags = WideTags(source);

        const size_t columns = source.headings.size();
        while (reader.Next(cells)) {
            ++file.rows;
            if (cells.size() != columns)
                throw WrongFieldCount(source, reader, cells);
            switch (source.form) {
            case CsvForm::Samples:
                AddSample(TagOf(source, cells[0], 0, &TagUse::hasSamples), TimeOf(source, cells[1], 1),
                          ValueOf(source, cells[2], 2), file);
                break;
            case CsvForm::Events: {
                const int tag = TagOf(source, cells[0], 0, &TagUse::hasEvents);
                const auto active = TimeOf(source, cells[1], 1);
                AddEvent(tag, active, LaterTimeOf(source, cells, 2, active), LaterTimeOf(source, cells, 3, active),
                         file);
                break;
            }
            case CsvForm::WideSamples: {
                const auto time = TimeOf(source, cells[0], 0);
                // An export of tags with different rates leaves cells empty where a tag has no sample.
                for (size_t column = 1; column < columns; ++column) {
                    if (!Trimmed(cells[column].text).empty())
                        AddSample(wideTags[column - 1], time, ValueOf(source, cells[column], column), file);
                }
                break;
            }
            }
        }
    }

    const QStringList& CreatedTags() const { return m_createdTags; }
    const std::vector<TagUse>& Tags() const { return m_tags; }

private:
    std::vector<int> WideTags(const Source& source)
    {
        std::vector<int> tags;
        for (size_t column = 1; column < source.headings.size(); ++column) {
            const auto name = source.headings[column].trimmed();
            const int tag = TagNamed(name.toUtf8().toStdString(), &TagUse::hasSamples, source, 1, column);
            if (std::ranges::find(tags, tag) != tags.end())
                throw NoCsv(source.path, QString("two of its columns name the tag %1").arg(name));
            tags.push_back(tag);
        }
        return tags;
    }

    int TagOf(const Source& source, const Cell& cell, size_t column, bool TagUse::*use)
    {
        const auto name = Trimmed(cell.text);
        if (m_lastTag && name == m_lastTagName) {
            m_tags[m_lastTag - 1].*use = true;
            return m_tags[m_lastTag - 1].id;
        }
        if (name.empty())
            throw Bad(source, cell.line, column, "a row needs a tag");
        if (m_tagIndex.find(name) == m_tagIndex.end() && !DecodeUtf8(name))
            throw Bad(source, cell.line, column, Quoted(name) + " is no UTF-8 text");
        return TagNamed(name, use, source, cell.line, column);
    }

    // A tag that is new to the files gets the place of its first cell, and must have a name that the tree can show.
    int TagNamed(std::string_view name, bool TagUse::*use, const Source& source, int line, size_t column)
    {
        auto found = m_tagIndex.find(name);
        if (found == m_tagIndex.end()) {
            const auto text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            if (const auto problem = NameProblem(text))
                throw Bad(source, line, column, Quoted(name) + *problem);
            auto stored = m_database.Select("SELECT id, name FROM tags WHERE name = ?", text);
            TagUse tag;
            if (stored.Next()) {
                tag = {stored.Int(0), stored.Text(1)};
            } else {
                m_database.Run("INSERT INTO tags (name) VALUES (?)", text);
                tag = {m_database.LastInsertedID(), text};
                m_createdTags << text;
            }
            tag.firstSeen = CellPlace(source, line, column);
            // Two spellings of one tag share its use.
            auto same = std::ranges::find(m_tags, tag.id, &TagUse::id);
            if (same == m_tags.end())
                same = m_tags.insert(same, tag);
            found = m_tagIndex.emplace(std::string(name), static_cast<size_t>(same - m_tags.begin()) + 1).first;
        }
        m_lastTag = found->second;
        m_lastTagName = found->first;
        auto& tag = m_tags[found->second - 1];
        tag.*use = true;
        return tag.id;
    }

    Time TimeOf(const Source& source, const Cell& cell, size_t column) const
    {
        const auto text = Trimmed(cell.text);
        const auto time = csv::ReadTime(text);
        if (!time) {
            throw Bad(source, cell.line, column,
                      text.empty() ? QString("a row needs a time here")
                                   : Quoted(text) + " is no time of the form YYYY-MM-DD HH:MM:SS.fff");
        }
        return TimeFromMilliseconds(*time);
    }

    // An event's end or acknowledgement, which cannot come before it became active.
    Variant LaterTimeOf(const Source& source, const std::vector<Cell>& cells, size_t column, Time active) const
    {
        const auto& cell = cells[column];
        if (Trimmed(cell.text).empty())
            return {};
        const auto time = TimeOf(source, cell, column);
        if (time < active) {
            throw Bad(source, cell.line, column,
                      QString("%1 is before the event became active, at %2")
                          .arg(Quoted(Trimmed(cell.text)), Quoted(Trimmed(cells[1].text))));
        }
        return time;
    }

    Variant ValueOf(const Source& source, const Cell& cell, size_t column) const
    {
        const auto text = Trimmed(cell.text);
        if (text.empty())
            return {};
        double value = 0;
        switch (ReadNumber(text, value)) {
        case ValueProblem::None:
            return value;
        case ValueProblem::DecimalComma: {
            const auto mended = QString::fromStdString(*WithDecimalPoint(text));
            // "1,234" may be a thousand and more.
            const bool mayGroup = text.size() - text.rfind(',') == 4 && text.find('.') == std::string_view::npos;
            throw Bad(source, cell.line, column,
                      mayGroup ? QString("%1 has a decimal comma or a thousands separator; write it with a decimal "
                                         "point alone, as %2 or %3")
                                     .arg(Quoted(text), mended, QString(mended).remove('.'))
                               : QString("%1 has a decimal comma; write it with a decimal point, as %2")
                                     .arg(Quoted(text), mended));
        }
        case ValueProblem::OutOfRange:
            throw Bad(source, cell.line, column, Quoted(text) + " is beyond the range of a number");
        case ValueProblem::NoNumber:
            break;
        }
        throw Bad(
            source, cell.line, column,
            Quoted(text)
                + " is no number; write one with a decimal point, such as 1.5 or -2.5e3, or leave the cell empty");
    }

    // Each row counts once: as added when it is new, as replaced when it takes the place of a stored or earlier one.
    void AddSample(int tag, Time time, const Variant& value, ImportedFile& file)
    {
        if (Inserted("INSERT OR IGNORE INTO samples VALUES (?, ?, ?)", tag, time, value)) {
            ++file.added;
            return;
        }
        m_database.Run("UPDATE samples SET value = ?3 WHERE tag_id = ?1 AND time = ?2", tag, time, value);
        ++file.replaced;
    }

    void AddEvent(int tag, Time active, const Variant& ended, const Variant& acknowledged, ImportedFile& file)
    {
        if (Inserted("INSERT OR IGNORE INTO events VALUES (?, ?, ?, ?)", tag, active, ended, acknowledged)) {
            ++file.added;
            return;
        }
        m_database.Run("UPDATE events SET ended = ?3, acknowledged = ?4 WHERE tag_id = ?1 AND active = ?2", tag, active,
                       ended, acknowledged);
        ++file.replaced;
    }

    // An insertion that is ignored when the key is taken changes nothing.
    template <typename... Values>
    bool Inserted(std::string_view sql, const Values&... values)
    {
        m_database.Run(sql, values...);
        return m_database.Changes() > 0;
    }

    static BadImportData Bad(const Source& source, int line, size_t column, const QString& problem)
    {
        return BadImportData(CellPlace(source, line, column) + ": " + problem + '.' + NothingKept);
    }

    // "1,5" in a file that a comma separates: the first of the numbers that a decimal comma cut in two, provided that
    // such numbers account for every field too many. "1,2,3" for one value is no number with a decimal comma.
    static std::optional<std::string> SplitNumber(const Source& source, const std::vector<Cell>& cells, size_t extra)
    {
        const size_t firstValue = source.form == CsvForm::Samples ? 2 : source.form == CsvForm::WideSamples ? 1 : 0;
        if (firstValue == 0)
            return std::nullopt;
        std::optional<std::string> first;
        size_t joined = 0;
        for (size_t at = firstValue; at + 1 < cells.size() && joined < extra; ++at) {
            const auto whole = Trimmed(cells[at].text), fraction = Trimmed(cells[at + 1].text);
            auto number = std::string(whole) + ',' + std::string(fraction);
            if (!AllDigits(fraction) || !WithDecimalPoint(number))
                continue;
            if (!first)
                first = std::move(number);
            ++joined;
            ++at;
        }
        return joined == extra ? first : std::nullopt;
    }

    static BadImportData WrongFieldCount(const Source& source, const CsvReader& reader, const std::vector<Cell>& cells)
    {
        const size_t expected = source.headings.size();
        const bool tooMany = cells.size() > expected;
        const size_t column = tooMany ? expected : cells.size();
        auto problem =
            QString("the row %1 has %2, but the header line has %3")
                .arg(Quoted(reader.RecordText()), Plural(static_cast<qint64>(cells.size()), "field", "fields"))
                .arg(expected);
        if (tooMany && source.separator == ',') {
            if (const auto number = SplitNumber(source, cells, cells.size() - expected)) {
                problem += QString("; %1 looks like a number with a decimal comma, which is to be written with a "
                                   "decimal point")
                               .arg(QString::fromStdString(*number));
            }
        }
        const int line = tooMany ? cells[column].line : reader.RecordLine();
        return BadImportData(QString("%1, line %2, column %3: %4.%5")
                                 .arg(source.path)
                                 .arg(line)
                                 .arg(column + 1)
                                 .arg(problem, NothingKept));
    }

    Database& m_database;
    std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> m_tagIndex; // 1 + the index in m_tags
    std::vector<TagUse> m_tags;
    QStringList m_createdTags;
    size_t m_lastTag = 0;
    std::string_view m_lastTagName;
};

// The names along an item's path, without the blanks around them, as deep as the tree can show them.
QStringList NamesAlong(const QString& path)
{
    auto names = path.split('/');
    for (auto& name : names) {
        name = name.trimmed();
        if (name.isEmpty())
            throw Error(ErrorCode::InvalidArgument, QString("--item needs names joined by '/', not '%1'.").arg(path));
        if (const auto problem = NameProblem(name))
            throw Error(ErrorCode::InvalidArgument,
                        QString("--item: '%1'%2.").arg(name.left(LongestQuotedText), *problem));
    }
    if (names.size() > static_cast<qsizetype>(DeepestLevel)) {
        throw Error(ErrorCode::InvalidArgument,
                    QString("--item names %1 groups, one in another, but groups nest at most %2 deep.")
                        .arg(names.size())
                        .arg(DeepestLevel));
    }
    return names;
}

// The item at the end of the names, with the groups along them made where they are missing. Gives the paths that it
// made.
int MakeItem(Database& database, const QStringList& names, QStringList& made)
{
    std::optional<int> parent;
    QString reached;
    for (qsizetype index = 0; index < names.size(); ++index) {
        const auto& name = names[index];
        reached += (reached.isEmpty() ? "" : "/") + name;
        const auto parentId = parent ? Variant(*parent) : Variant();
        auto found = database.Select("SELECT id, is_group FROM items WHERE parent_id IS ? AND name = ? ORDER BY id",
                                     parentId, name);
        if (found.Next()) {
            if (!found.Flag(1))
                throw Error(ErrorCode::InvalidArgument, QString("'%1' is a favourite, not a group.").arg(reached));
            parent = found.Int(0);
            continue;
        }
        const auto icon = index + 1 == names.size() ? Icon::Area : Icon::Group;
        database.Run("INSERT INTO items (parent_id, name, icon_id) VALUES (?, ?, ?)", parentId, name, icon);
        parent = database.LastInsertedID();
        database.Run("INSERT INTO item_permissions VALUES (?, ?, ?)", *parent, EveryoneID, RightView);
        made << reached;
    }
    return *parent;
}

// A snapshot and a trend for a tag of samples, an alarm for a tag of events: as in the sample plant.
void AddAttributes(Database& database, int itemId, const QString& itemPath, const TagUse& tag, QStringList& added)
{
    if (database.Exists("SELECT 1 FROM attributes WHERE item_id = ? AND tag_id = ?", itemId, tag.id))
        return;
    std::vector<std::tuple<QString, AttributeDataFormat, AttributeDataType>> attributes;
    if (tag.hasSamples) {
        attributes = {{tag.name, AttributeDataFormat::SingleValue, AttributeDataType::Double},
                      {tag.name + " Trend", AttributeDataFormat::TimeSeries, AttributeDataType::Double}};
    } else {
        attributes = {{tag.name, AttributeDataFormat::TramelAlarm, AttributeDataType::Unknown}};
    }
    for (const auto& [name, format, type] : attributes) {
        if (name.size() > LongestName) {
            throw BadImportData(QString("%1: %2 makes the attribute %3, but a name has at most %4 characters.%5")
                                    .arg(tag.firstSeen, Quoted(tag.name.toStdString()), Quoted(name.toStdString()))
                                    .arg(LongestName)
                                    .arg(NothingKept));
        }
        if (database.Exists("SELECT 1 FROM attributes WHERE item_id = ? AND name = ?", itemId, name)) {
            throw Error(ErrorCode::DuplicateKey,
                        QString("'%1' has an attribute '%2' of another tag already.").arg(itemPath, name));
        }
        database.Run("INSERT INTO attributes (item_id, name, format, data_type, tag_id) VALUES (?, ?, ?, ?, ?)", itemId,
                     name, format, type, tag.id);
        const int id = database.LastInsertedID();
        database.Run("INSERT INTO attribute_properties VALUES (?, 'Tag', ?)", id, tag.name);
        database.Run("INSERT INTO attribute_permissions VALUES (?, ?, ?)", id, EveryoneID, RightView | RightRead);
        added << name;
    }
}

} // namespace

namespace csv {

std::optional<qint64> ReadTime(std::string_view text)
{
    using namespace std::chrono;
    size_t at = 0;
    const auto year = Digits(text, at, 4);
    if (!year || !Expect(text, at, '-'))
        return std::nullopt;
    const auto month = Digits(text, at, 2);
    if (!month || !Expect(text, at, '-'))
        return std::nullopt;
    const auto day = Digits(text, at, 2);
    if (!day || !(Expect(text, at, ' ') || Expect(text, at, 'T')))
        return std::nullopt;
    const auto hour = Digits(text, at, 2);
    if (!hour || !Expect(text, at, ':'))
        return std::nullopt;
    const auto minute = Digits(text, at, 2);
    if (!minute)
        return std::nullopt;
    int second = 0, millisecond = 0;
    if (Expect(text, at, ':')) {
        const auto seconds = Digits(text, at, 2);
        if (!seconds)
            return std::nullopt;
        second = *seconds;
        if (Expect(text, at, '.')) {
            int scale = 100;
            const size_t start = at;
            for (; at < text.size() && IsDigit(text[at]) && at - start < 3; ++at, scale /= 10)
                millisecond += (text[at] - '0') * scale;
            if (at == start || (at < text.size() && IsDigit(text[at])))
                return std::nullopt;
        }
    }
    int offsetMinutes = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        const auto hours = Digits(text, at, 2);
        if (!hours || !Expect(text, at, ':'))
            return std::nullopt;
        const auto minutes = Digits(text, at, 2);
        if (!minutes || *hours > 23 || *minutes > 59)
            return std::nullopt;
        offsetMinutes = sign * (*hours * 60 + *minutes);
    } else {
        Expect(text, at, 'Z');
    }
    if (at != text.size())
        return std::nullopt;

    const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok() || *hour > 23 || *minute > 59 || second > 59)
        return std::nullopt;
    const Time time =
        sys_days(date) + hours(*hour) + minutes(*minute - offsetMinutes) + seconds(second) + milliseconds(millisecond);
    if (!protocol::IsCalendarTime(time))
        return std::nullopt;
    return ToMilliseconds(time);
}

} // namespace csv

ImportReport ImportCsv(Database& database, const QStringList& paths, const std::optional<QString>& itemPath,
                       const std::function<void()>& waiting)
{
    if (paths.isEmpty())
        throw Error(ErrorCode::InvalidArgument, "Name at least one CSV file.");
    // Whatever can be found out without the store comes first, so that a mistake holds up no one.
    std::vector<Source> sources;
    for (const auto& path : paths)
        sources.push_back(OpenSource(path));

    const auto names = itemPath ? NamesAlong(*itemPath) : QStringList();

    ImportReport report;
    report.item = names.join('/');
    std::optional<Transaction> transaction;
    database.WaitWhileBusy(std::chrono::steady_clock::now() + PatienceBeforeSaying);
    if (const auto busy = Attempt([&] { transaction.emplace(database, Transaction::Mode::Write); })) {
        if (!busy->Is(ArchiveError::Busy))
            throw *busy;
        if (waiting)
            waiting();
        database.WaitWhileBusy(Deadline::max());
        transaction.emplace(database, Transaction::Mode::Write);
    }
    const auto itemId = names.isEmpty() ? 0 : MakeItem(database, names, report.createdGroups);
    Importer importer(database);
    for (const auto& source : sources) {
        auto& file = report.files.emplace_back();
        file.path = source.path;
        file.form = source.form;
        importer.Read(source, file);
    }
    if (itemId) {
        for (const auto& tag : importer.Tags())
            AddAttributes(database, itemId, report.item, tag, report.createdAttributes);
    }
    transaction->Commit();
    report.createdTags = importer.CreatedTags();
    return report;
}

QStringList DescribeImport(const ImportReport& report)
{
    QStringList lines;
    for (const auto& file : report.files) {
        const bool events = file.form == CsvForm::Events;
        lines << QString("%1: %2 read, %3 added, %4.")
                     .arg(file.path, Plural(file.rows, "row", "rows"),
                          file.added == 0
                              ? QString(events ? "no event" : "no sample")
                              : Plural(file.added, events ? "event" : "sample", events ? "events" : "samples"),
                          file.replaced == 0   ? QString("none replaced")
                          : file.replaced == 1 ? QString("1 replaced a stored or earlier one")
                                               : QString("%1 replaced stored or earlier ones").arg(file.replaced));
    }
    lines << (report.createdTags.isEmpty() ? QString("No tag was created.")
                                           : "Tags created: " + report.createdTags.join(", ") + '.');
    if (!report.createdGroups.isEmpty())
        lines << "Groups made: " + report.createdGroups.join(", ") + '.';
    if (!report.item.isEmpty()) {
        lines << (report.createdAttributes.isEmpty()
                      ? QString("%1 had an attribute for every tag already.").arg(report.item)
                      : QString("Attributes added to %1: %2.").arg(report.item, report.createdAttributes.join(", ")));
    }
    return lines;
}

} // namespace vellum::archive
