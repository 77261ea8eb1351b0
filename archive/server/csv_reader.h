// Reads the records of CSV files as RFC 4180 has them, over the files' mapped bytes, and says what it cannot read.
#pragma once

#include "platform/core/error.h"

#include <QFile>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellum::archive {

// A cell, a row or a quoted field that cannot be read. Its description names the file, the line, the column and the
// text. Whatever else stops an import (a missing file, no CSV, a store that fails) is an Error of another kind.
class BadImportData : public Error
{
public:
    explicit BadImportData(const QString& description)
        : Error(ErrorCode::TypeMismatch, description)
    {
    }
};

namespace csv {

inline constexpr qsizetype LongestQuotedText = 60;
inline constexpr char NothingKept[] = " Nothing was imported.";

// The text as a message shows it: in quotes, on one line, and not too long. What the file holds must not drive the
// terminal of whoever imports it, so control and format characters are shown escaped, as the logs show them.
QString Quoted(std::string_view bytes);
// The same without the quotes.
QString Shown(const QString& text);
std::optional<QString> DecodeUtf8(std::string_view bytes);

// What stops an import of a file that is no CSV, or whose header line cannot be used.
Error NoCsv(const QString& path, const QString& reason);

// The separator that the header line shows: the one of the three that stands there most often outside quotes.
char FindSeparator(std::string_view bytes, const QString& path);

struct Cell
{
    std::string_view text; // without its quotes
    int line = 0;
};

// A file's bytes, mapped where it can be.
class FileBytes
{
public:
    explicit FileBytes(const QString& path);
    Q_DISABLE_COPY_MOVE(FileBytes)

    std::string_view Bytes() const { return m_bytes; }

private:
    QFile m_file;
    QByteArray m_read;
    std::string_view m_bytes;
};

// Records as RFC 4180 has them, with LF, CRLF or CR alone at their ends. Empty lines are skipped. The cells stand for
// the bytes, or for buffers of the reader where a quoted field holds quotes, until the next record is read.
class CsvReader
{
public:
    // The name is the file's, for messages; it must outlive the reader.
    CsvReader(std::string_view bytes, char separator, const QString& name);

    // False at the end of the file.
    bool Next(std::vector<Cell>& cells);

    int RecordLine() const { return m_recordLine; }
    // The record as it stands in the file, for a message.
    std::string_view RecordText() const;

private:
    bool IsLineEnd() const { return m_bytes[m_at] == '\n' || m_bytes[m_at] == '\r'; }
    void SkipLineEnd();
    Cell ReadCell(size_t index);
    std::string_view ReadQuoted(std::string& buffer, int column);

    std::string_view m_bytes;
    char m_separator;
    const QString& m_name;
    size_t m_at = 0;
    int m_line = 1;
    size_t m_recordStart = 0;
    int m_recordLine = 1;
    std::deque<std::string> m_buffers; // for quoted fields that hold quotes; growing it moves none
};

} // namespace csv

} // namespace vellum::archive
