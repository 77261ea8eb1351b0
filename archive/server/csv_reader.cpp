/*
 * Splits the bytes of a CSV file into records and cells, and prepares text for messages. FileBytes
 * maps or reads the file and keeps its bytes; CsvReader goes through them once, and each call of
 * Next fills the caller's vector with one record. Cells are views into those bytes or, for a field
 * with doubled quotes, into a buffer that later records reuse. The bytes must therefore outlive
 * the reader, and cells must be used or copied before the next call.
 */
#include "archive/server/csv_reader.h"

#include "platform/core/outside_text.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace vellum::archive::csv {

namespace {

// How many lines a quoted field spans beyond its first.
int LineEnds(std::string_view text)
{
    int count = 0;
    // A "\r\n" counts once, at its '\n', and a lone '\r' counts too: "a\r\nb\rc" gives 2.
    for (size_t at = 0; at < text.size(); ++at)
        count += text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
    return count;
}

} // namespace

QString Quoted(std::string_view bytes)
{
    // Bytes that are not UTF-8 become replacement characters, so text that DecodeUtf8 refused can
    // still be quoted.
    return '"' + Shown(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))) + '"';
}

QString Shown(const QString& text)
{
    // Cut between characters, never inside a pair of halves.
    qsizetype end = 0;
    for (qsizetype count = 0; end < text.size() && count < LongestQuotedText; ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    return WithHiddenCharactersShown(text.first(end)) + (end < text.size() ? "..." : "");
}

std::optional<QString> DecodeUtf8(std::string_view bytes)
{
    // Stateless makes a character cut off at the end an error, where the decoder would otherwise
    // wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

Error NoCsv(const QString& path, const QString& reason)
{
    return Error(ErrorCode::InvalidArgument,
                 QString("'%1' is no CSV file that can be imported: %2.").arg(path, reason));
}

char FindSeparator(std::string_view bytes, const QString& path)
{
    int tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (const char c : bytes) {
        // A doubled quote flips the state twice and so changes nothing. Separators and line breaks
        // inside quotes are not counted.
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
    // The most frequent one wins, and a tie goes to the tab, then to the semicolon: "a;b,c" is
    // split at ';'.
    if (tabs >= semicolons && tabs >= commas)
        return '\t';
    return semicolons >= commas ? ';' : ',';
}

FileBytes::FileBytes(const QString& path)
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
    // An empty file and one that cannot be mapped are read instead. The mapping lasts as long as
    // m_file, which is why the file stays open.
    if (auto* mapped = size > 0 ? m_file.map(0, size) : nullptr) {
        m_bytes = {reinterpret_cast<const char*>(mapped), static_cast<size_t>(size)};
        return;
    }
    m_read = m_file.readAll();
    if (m_file.error() != QFileDevice::NoError)
        throw Error(ErrorCode::InputOutput, QString("Cannot read '%1': %2.").arg(path, m_file.errorString()));
    m_bytes = {m_read.constData(), static_cast<size_t>(m_read.size())};
}

CsvReader::CsvReader(std::string_view bytes, char separator, const QString& name)
    : m_bytes(bytes)
    , m_separator(separator)
    , m_name(name)
{
}

bool CsvReader::Next(std::vector<Cell>& cells)
{
    cells.clear();
    // Empty lines are passed over but counted, so that messages name the file's own lines. A line
    // of blanks is not empty and gives one cell.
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
            // After a separator another cell always follows, so "a," at the very end of the file
            // gives a second, empty one.
            ++m_at;
            continue;
        }
        SkipLineEnd();
        ++m_line;
        return true;
    }
}

std::string_view CsvReader::RecordText() const
{
    auto text = m_bytes.substr(m_recordStart, m_at - m_recordStart);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

void CsvReader::SkipLineEnd()
{
    m_at += m_bytes[m_at] == '\r' && m_at + 1 < m_bytes.size() && m_bytes[m_at + 1] == '\n' ? 2 : 1;
}

Cell CsvReader::ReadCell(size_t index)
{
    if (m_buffers.size() <= index)
        m_buffers.resize(index + 1);
    // Noted first, because a quoted field with line breaks moves m_line on.
    const int line = m_line;
    // A quote opens a field only as its first byte; in 5"x it is ordinary text.
    if (m_at < m_bytes.size() && m_bytes[m_at] == '"')
        return {ReadQuoted(m_buffers[index], static_cast<int>(index) + 1), line};
    const size_t start = m_at;
    while (m_at < m_bytes.size() && m_bytes[m_at] != m_separator && !IsLineEnd())
        ++m_at;
    return {m_bytes.substr(start, m_at - start), line};
}

std::string_view CsvReader::ReadQuoted(std::string& buffer, int column)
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
        // For "a""b" the buffer takes a, then one quote, then b.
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
    // Without doubled quotes the file's own bytes serve. For "ab" at the start of the file, start
    // is 1 and m_at is 4, so the length is 4 - 1 - 1 = 2.
    return escaped ? std::string_view(buffer) : m_bytes.substr(start, m_at - 1 - start);
}

} // namespace vellum::archive::csv
