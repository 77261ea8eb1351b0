/*
 * Loads CSV files into the archive's tags, samples and events within one write transaction.
 * ImportCsv first settles every file's separator, headings and form, then gets hold of the store,
 * makes the groups and lets one Importer read the files in the order given. The Importer keeps its
 * table of tags from file to file, and the attributes are made from that table after the last
 * file. An exception on the way leaves the transaction uncommitted. DescribeImport turns the
 * counts into lines of text.
 */
#include "archive/server/csv_import.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/wire.h"
#include "archive/server/csv_values.h"
#include "archive/server/tree_editor.h"
#include "platform/core/outside_text.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace vellum::archive {

namespace {

using namespace csv;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// A save holds the store for moments; what holds it longer is most likely another import.
constexpr auto PatienceBeforeSaying = std::chrono::seconds(1);

// One file, read as far as its header line.
struct Source
{
    QString path;
    // Owns the bytes that `body` views. It sits on the heap, so the view stays valid when a Source
    // is moved into the vector or within it.
    std::unique_ptr<FileBytes> file;
    char separator = ',';
    CsvForm form = CsvForm::Samples;
    std::vector<QString> headings;
    std::string_view body; // from the header line on
};

bool HeadingsAre(const std::vector<QString>& headings, std::initializer_list<const char*> names)
{
    // The lengths are compared too, so a fourth heading after tag, time and value is no match.
    // Case and surrounding blanks do not count: " Time " passes for "time".
    return std::ranges::equal(headings, names, [](const QString& heading, const char* name) {
        return heading.trimmed().compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
    });
}

Source OpenSource(const QString& path)
{
    Source source{path, std::make_unique<FileBytes>(path)};
    auto bytes = source.file->Bytes();
    // Left in place, the mark would become part of the first heading, and "tag" would not be
    // recognised.
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    // Without a line end the search gives npos, and substr then takes the whole file. An empty
    // file yields an empty line and is refused next.
    const auto firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (Trimmed(firstLine).empty())
        throw NoCsv(path, "its first line, which names the columns, is empty");
    // A zero byte is valid UTF-8, so the decoding further down would let it through. Plain letters
    // saved as UTF-16 are caught here.
    if (firstLine.find('\0') != std::string_view::npos)
        throw NoCsv(path, "its first line is no text");
    // The search gets all the bytes, not just firstLine, because a quoted heading may hold a line
    // break.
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

    // The two fixed sets of headings are tried first. Any other file that begins with "tag" is
    // refused, since the wide form would read that column as times. There is at least one heading,
    // because an empty first line has been refused above.
    const auto& headings = source.headings;
    if (HeadingsAre(headings, {"tag", "time", "value"}))
        source.form = CsvForm::Samples;
    else if (HeadingsAre(headings, {"tag", "active", "ended", "acknowledged"}))
        source.form = CsvForm::Events;
    else if (headings.front().trimmed().compare("tag", Qt::CaseInsensitive) == 0)
        throw NoCsv(path, "a first column \"tag\" needs the headings tag,time,value or tag,active,ended,acknowledged");
    else
        source.form = CsvForm::WideSamples;
    // In the wide form every heading after the first names a tag. The first one stands over the
    // times and may be anything, even empty.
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
    // A row can have more fields than the header line. Such a field has no heading, and its place
    // ends with the column's number; index 2 under "value" gives "column 3 (value)".
    const auto heading = column < source.headings.size() ? Shown(source.headings[column].trimmed()) : QString();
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

// What the files have shown so far about one tag of the archive.
struct TagUse
{
    int id = 0;
    QString name;      // as the archive spells it
    QString firstSeen; // the place of its first cell in the files, for a message
    // Set as soon as a row or a wide heading names the tag for samples, even when all cells under
    // that heading are empty. AddAttributes passes it on to find the missing attributes.
    bool hasSamples = false;
    bool hasEvents = false;
};

// Together with std::equal_to<> this lets the map be searched by a string_view, so looking up a
// row's tag builds no std::string.
struct StringHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Checks and stores rows in a single pass, so rows before a bad one are already written when it
// throws. It must therefore run within a transaction of the caller, which undoes them.
class Importer
{
public:
    explicit Importer(Database& database)
        : m_database(database)
    {
    }

    void Read(const Source& source, ImportedFile& file)
    {
        // A new reader starts at the header line again, so that line is read once more and
        // dropped.
        CsvReader reader(source.body, source.separator, source.path);
        std::vector<Cell> cells;
        reader.Next(cells); // the header line
        std::vector<int> wideTags;
        // The headings' tags are resolved before the first row, so a wide file without rows still
        // creates them.
        if (source.form == CsvForm::WideSamples)
            wideTags = WideTags(source);

        const size_t columns = source.headings.size();
        while (reader.Next(cells)) {
            ++file.rows;
            // This must come before any cell is indexed: the cases below rely on three cells for
            // samples, four for events and one a heading for the wide form.
            if (cells.size() != columns)
                throw WrongFieldCount(source, reader, cells);
            switch (source.form) {
            case CsvForm::Samples:
                // C++ leaves the order of these three calls open, but AddSample runs only when all
                // have returned, so a row with a bad cell stores no sample.
                AddSample(TagOf(source, cells[0], 0, &TagUse::hasSamples), TimeOf(source, cells[1], 1),
                          ValueOf(source, cells[2], 2), file);
                break;
            case CsvForm::Events: {
                const int tag = TagOf(source, cells[0], 0, &TagUse::hasEvents);
                // Read ahead of the other two times, which are both checked against it.
                const auto active = TimeOf(source, cells[1], 1);
                AddEvent(tag, active, LaterTimeOf(source, cells, 2, active), LaterTimeOf(source, cells, 3, active),
                         file);
                break;
            }
            case CsvForm::WideSamples: {
                // Needed even if the rest of the row is empty: a wide row without a time is
                // refused.
                const auto time = TimeOf(source, cells[0], 0);
                // An export of tags with different rates leaves cells empty where a tag has no sample.
                for (size_t column = 1; column < columns; ++column) {
                    // An empty cell is passed over here, while a row of the tag, time, value form
                    // stores an empty one as a sample without a value. Column 0 holds the time, so
                    // column 1 belongs to wideTags[0].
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
    // Gives the tag ids of the headings after the first, in column order. Duplicates are found by
    // id, not by text, so two spellings of one tag are refused as well; otherwise the later column
    // would replace the earlier one's sample in every row where both have a value.
    std::vector<int> WideTags(const Source& source)
    {
        std::vector<int> tags;
        for (size_t column = 1; column < source.headings.size(); ++column) {
            const auto name = source.headings[column].trimmed();
            const int tag = TagNamed(name.toUtf8().toStdString(), &TagUse::hasSamples, source, 1, column);
            if (std::ranges::find(tags, tag) != tags.end())
                throw NoCsv(source.path, QString("two of its columns name the tag %1").arg(Shown(name)));
            tags.push_back(tag);
        }
        return tags;
    }

    int TagOf(const Source& source, const Cell& cell, size_t column, bool TagUse::*use)
    {
        const auto name = Trimmed(cell.text);
        // Rows often come in runs of one tag, and this comparison spares them the hash lookup.
        // m_lastTag is 0 until a first tag has been found.
        if (m_lastTag && name == m_lastTagName) {
            // The flag is set on this path too, since the last tag may come from an earlier file
            // of another form.
            m_tags[m_lastTag - 1].*use = true;
            return m_tags[m_lastTag - 1].id;
        }
        if (name.empty())
            throw Bad(source, cell.line, column, "a row needs a tag");
        // Only a name that the index lacks is decoded; those within it have passed this check or
        // come from decoded headings.
        if (m_tagIndex.find(name) == m_tagIndex.end() && !DecodeUtf8(name))
            throw Bad(source, cell.line, column, Quoted(name) + " is no UTF-8 text");
        return TagNamed(name, use, source, cell.line, column);
    }

    // A tag that is new to the files gets the place of its first cell, and must have a name that the tree can show.
    int TagNamed(std::string_view name, bool TagUse::*use, const Source& source, int line, size_t column)
    {
        // The index is searched by the exact bytes, so each spelling goes to the database once in
        // an import, however many rows use it.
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
            // For a further spelling the earlier entry stays as it is, with its first place. The
            // new spelling merely gets a key of its own that leads to the same entry.
            if (same == m_tags.end())
                same = m_tags.insert(same, tag);
            // Numbers start at 1, which leaves 0 for "no tag yet" in m_lastTag. The third tag, at
            // index 2, is kept as 3 and read back as m_tags[3 - 1].
            found = m_tagIndex.emplace(std::string(name), static_cast<size_t>(same - m_tags.begin()) + 1).first;
        }
        m_lastTag = found->second;
        // This views the map's key, not the cell, whose bytes may be gone with the next row or
        // file. An unordered_map keeps its keys in place when it grows, and nothing is erased, so
        // the view stays valid.
        m_lastTagName = found->first;
        auto& tag = m_tags[found->second - 1];
        tag.*use = true;
        return tag.id;
    }

    Time TimeOf(const Source& source, const Cell& cell, size_t column) const
    {
        const auto text = Trimmed(cell.text);
        const auto time = csv::ReadTime(text);
        // An empty cell gets a message of its own, as there is nothing to quote.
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
        // An event may still be active or not acknowledged, so an empty cell is stored as an empty
        // value.
        if (Trimmed(cell.text).empty())
            return {};
        const auto time = TimeOf(source, cell, column);
        // Only an earlier time is refused; an event may end at the very moment it became active.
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
        // A sample may lack a value: the row is kept with an empty one, not with zero.
        if (text.empty())
            return {};
        double value = 0;
        // Every outcome returns or throws within the switch, except NoNumber, which goes on to the
        // general message below it.
        switch (ReadNumber(text, value)) {
        case ValueProblem::None:
            return value;
        case ValueProblem::DecimalComma: {
            // The result is used without a test, which relies on DecimalComma being reported only
            // for text that WithDecimalPoint can mend. For "1,234" the length 5 less the comma's
            // position 1 is 4, so three digits follow and both 1.234 and 1234 are offered. "1,5"
            // gives 3 - 1 = 2, and 1.5 alone is offered.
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
        // The numbered parameters let the arguments keep the insertion's order. A row that brings
        // the very value already stored counts as replaced too.
        m_database.Run("UPDATE samples SET value = ?3 WHERE tag_id = ?1 AND time = ?2", tag, time, value);
        ++file.replaced;
    }

    void AddEvent(int tag, Time active, const Variant& ended, const Variant& acknowledged, ImportedFile& file)
    {
        // An event is known by its tag and the time it became active. A later row replaces the end
        // and the acknowledgement together, so an empty cell clears what was stored.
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
        // The count is read right after the statement, before another one can change it.
        m_database.Run(sql, values...);
        return m_database.Changes() > 0;
    }

    // Builds the error and leaves the throwing to the caller. The problem comes without a full
    // stop, which is added here.
    static BadImportData Bad(const Source& source, int line, size_t column, const QString& problem)
    {
        return BadImportData(CellPlace(source, line, column) + ": " + problem + '.' + NothingKept);
    }

    // "1,5" in a file that a comma separates: the first of the numbers that a decimal comma cut in two, provided that
    // such numbers account for every field too many. "1,2,3" for one value is no number with a decimal comma.
    static std::optional<std::string> SplitNumber(const Source& source, const std::vector<Cell>& cells, size_t extra)
    {
        // The first column that can hold a value. Events have none, and 0 stands for that.
        const size_t firstValue = source.form == CsvForm::Samples ? 2 : source.form == CsvForm::WideSamples ? 1 : 0;
        if (firstValue == 0)
            return std::nullopt;
        std::optional<std::string> first;
        size_t joined = 0;
        // With three headings, the row K1,t,1,5 has one field too many: fields 2 and 3 join to
        // "1,5", and 1 equals extra. K1,t,1,2,3 has two too many, but only "1,2" can be joined
        // before the fields run out, so no number is returned.
        for (size_t at = firstValue; at + 1 < cells.size() && joined < extra; ++at) {
            const auto whole = Trimmed(cells[at].text), fraction = Trimmed(cells[at + 1].text);
            auto number = std::string(whole) + ',' + std::string(fraction);
            if (!AllDigits(fraction) || !WithDecimalPoint(number))
                continue;
            if (!first)
                first = std::move(number);
            ++joined;
            // Together with the loop's own step this goes on behind the fraction, so no field is
            // part of two numbers.
            ++at;
        }
        return joined == extra ? first : std::nullopt;
    }

    static BadImportData WrongFieldCount(const Source& source, const CsvReader& reader, const std::vector<Cell>& cells)
    {
        const size_t expected = source.headings.size();
        const bool tooMany = cells.size() > expected;
        // The index of the first field too many or of the first one missing. With three headings,
        // a row of five fields is reported at column 4 and a row of two at column 3.
        const size_t column = tooMany ? expected : cells.size();
        auto problem =
            QString("the row %1 has %2, but the header line has %3")
                .arg(Quoted(reader.RecordText()), Plural(static_cast<qint64>(cells.size()), "field", "fields"))
                .arg(expected);
        // Only where commas separate the fields can a decimal comma have cut a number in two.
        if (tooMany && source.separator == ',') {
            if (const auto number = SplitNumber(source, cells, cells.size() - expected)) {
                problem += QString("; %1 looks like a number with a decimal comma, which is to be written with a "
                                   "decimal point")
                               .arg(QString::fromStdString(*number));
            }
        }
        // A surplus field knows its own line, which may lie below the row's first when a quoted
        // field before it holds line breaks. A missing field has no line, so the row's first one
        // serves.
        const int line = tooMany ? cells[column].line : reader.RecordLine();
        return BadImportData(QString("%1, line %2, column %3: %4.%5")
                                 .arg(source.path)
                                 .arg(line)
                                 .arg(column + 1)
                                 .arg(problem, NothingKept));
    }

    Database& m_database;
    std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> m_tagIndex; // 1 + the index in m_tags
    // Entries are only ever appended, so the indexes in m_tagIndex stay right. Their order, that
    // of first use, is also the order in which the tags get attributes.
    std::vector<TagUse> m_tags;
    QStringList m_createdTags;
    size_t m_lastTag = 0;
    std::string_view m_lastTagName;
};

// The names along an item's path, without the blanks around them, as deep as the tree can show them.
QStringList NamesAlong(const QString& path)
{
    // Empty parts are kept by the split, so "Plant//Kiln", a '/' at either end and an empty path
    // all produce an empty name and are refused below.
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

// The tag's attributes that the item does not have yet, with names that the tree can show. A read-only group keeps the
// attributes it has, as it does for every call.
void AddAttributes(Database& database, int itemId, const QString& itemPath, const TagUse& tag, QStringList& added)
{
    const auto missing = tree::MissingTagAttributes(database, itemId, tag.id, tag.name, tag.hasSamples);
    // The flag matters only when something is to be added: an import into a read-only item goes
    // through as long as all its tags have their attributes there.
    if (!missing.empty() && database.Exists("SELECT 1 FROM items WHERE id = ? AND read_only", itemId)) {
        throw protocol::Failure(ArchiveError::AccessDenied,
                                QString("The item '%1' is read-only, so %2 gets no attributes there.%3")
                                    .arg(itemPath, Shown(tag.name), NothingKept));
    }
    for (const auto& attribute : missing) {
        const auto& name = attribute.name;
        // A tag's name can pass the check on names and still make an attribute whose name is too
        // long. The message leads back to the tag's first cell.
        if (name.size() > LongestName) {
            throw BadImportData(QString("%1: %2 makes the attribute %3, but a name has at most %4 characters.%5")
                                    .arg(tag.firstSeen, Quoted(tag.name.toStdString()), Quoted(name.toStdString()))
                                    .arg(LongestName)
                                    .arg(NothingKept));
        }
        tree::AddTagAttribute(database, itemId, itemPath, tag.id, tag.name, attribute);
        added << name;
    }
}

} // namespace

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
    // Joined from the trimmed names, so " Plant / Kiln " is reported as "Plant/Kiln". Without an
    // item it is empty.
    report.item = names.join('/');
    // The transaction is made within a lambda, perhaps at the second try, but has to last until
    // the commit, hence the optional.
    std::optional<Transaction> transaction;
    database.WaitWhileBusy(std::chrono::steady_clock::now() + PatienceBeforeSaying);
    // The first try waits only a short while, so that an ordinary save passes without a notice.
    // Only a busy store leads to a second try; any other error goes straight to the caller.
    if (const auto busy = Attempt([&] { transaction.emplace(database, Transaction::Mode::Write); })) {
        if (!busy->Is(ArchiveError::Busy))
            throw *busy;
        // The default is an empty function, and calling that would throw.
        if (waiting)
            waiting();
        database.WaitWhileBusy(Deadline::max());
        transaction.emplace(database, Transaction::Mode::Write);
    }
    // 0 stands for an import without an item and skips the attributes below.
    const auto itemId = names.isEmpty() ? 0 : tree::MakeGroups(database, names, report.createdGroups);
    Importer importer(database);
    for (const auto& source : sources) {
        // The reference holds only until the next emplace_back, which may move the entries.
        auto& file = report.files.emplace_back();
        file.path = source.path;
        file.form = source.form;
        importer.Read(source, file);
    }
    // Attributes wait until all files are read, because only then is hasSamples final: a tag first
    // met in a file of events may get samples from a later one.
    if (itemId) {
        for (const auto& tag : importer.Tags())
            AddAttributes(database, itemId, report.item, tag, report.createdAttributes);
    }
    // Everything written since the transaction began, groups and new tags included, takes effect
    // here or not at all.
    transaction->Commit();
    report.createdTags = importer.CreatedTags();
    return report;
}

QStringList DescribeImport(const ImportReport& report)
{
    // Names may hold format characters, which must not drive the terminal either.
    const auto names = [](const QStringList& list) { return WithHiddenCharactersShown(list.join(", ")); };
    QStringList lines;
    for (const auto& file : report.files) {
        const bool events = file.form == CsvForm::Events;
        // The counts of a wide file are samples, not rows, so two rows with three filled cells
        // each can read "2 rows read, 6 samples added". All texts go into one arg call, which
        // replaces them at once and so leaves a "%2" within a path alone.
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
                                           : "Tags created: " + names(report.createdTags) + '.');
    if (!report.createdGroups.isEmpty())
        lines << "Groups made: " + names(report.createdGroups) + '.';
    // An item was given exactly when this is not empty, since an empty path is refused earlier.
    if (!report.item.isEmpty()) {
        const auto item = WithHiddenCharactersShown(report.item);
        lines << (report.createdAttributes.isEmpty()
                      ? QString("%1 had an attribute for every tag already.").arg(item)
                      : QString("Attributes added to %1: %2.").arg(item, names(report.createdAttributes)));
    }
    return lines;
}

} // namespace vellum::archive
