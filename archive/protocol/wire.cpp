/*
 * Packs values one after another into a byte array and unpacks them with checks. Writer appends to
 * m_bytes, and Reader cuts pieces off the front of m_rest through Take, which raises BadRequest
 * when too few bytes are left. Messages carry no member names, so each Get must read the widths
 * and order that its Put wrote; change the two together.
 */
#include "archive/protocol/wire.h"

#include "archive/protocol/failure.h"
#include "platform/core/large_buffer.h"
#include "platform/core/utf8_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vellum::protocol {

static_assert(std::endian::native == std::endian::little, "columns travel as they lie in memory");

namespace {

// Kept apart from 0, the length of an empty text, so null and empty both survive the trip.
constexpr qint32 NullTextLength = -1;

void Expect(bool wellFormed)
{
    if (!wellFormed)
        throw Failure(ArchiveError::BadRequest, "The message is malformed.");
}

// Casting to qint64 is undefined from 2^63 up. NaN passes here, so a caller about to cast must
// rule it out itself, as Get(Variant&) does.
bool FitsWholeField(double number)
{
    return std::isnan(number) || std::abs(number) < 0x1p63;
}

} // namespace

template <typename T>
void Writer::PutRaw(const T* values, size_t count)
{
    m_bytes.append(reinterpret_cast<const char*>(values), static_cast<qsizetype>(count) * qsizetype(sizeof(T)));
}

void Writer::Put(bool value)
{
    m_bytes.append(static_cast<char>(value));
}

void Writer::Put(qint32 value)
{
    PutRaw(&value);
}

void Writer::Put(AttributeDataFormat value)
{
    Put(static_cast<qint32>(value));
}

void Writer::Put(AttributeDataType value)
{
    Put(static_cast<qint32>(value));
}

void Writer::Put(const QByteArray& bytes)
{
    Put(static_cast<qint32>(bytes.size()));
    m_bytes.append(bytes);
}

void Writer::Put(const QString& text)
{
    if (text.isNull())
        Put(NullTextLength);
    else
        Put(text.toUtf8());
}

void Writer::Put(const Variant& value)
{
    using enum Variant::Kind;
    const auto kind = value.Type() == Object ? Empty : value.Type();
    Put(static_cast<qint32>(kind));
    if (kind == Boolean) {
        Put(value.ToBoolean());
    } else if (value.IsNumber()) {
        // Whole numbers travel as doubles too, exact up to 2^53; the kind written before tells Get
        // to turn them back.
        const double number = value.ToDouble();
        PutRaw(&number);
    } else if (kind == Text) {
        Put(value.ToText());
    } else if (kind == Time) {
        const auto time = value.ToTime();
        PutRaw(&time);
    }
}

void Writer::Put(const Recordset& records)
{
    // Growing step by step would copy a long result several times, and growing by just what each record set needs
    // would copy an answer of many once for each of them.
    const qsizetype needed =
        m_bytes.size() + records.FieldCount() * (records.RecordCount() * qsizetype(sizeof(double)) + 256);
    // The estimate is 8 bytes a cell and 256 a field: 3 fields of 1000 rows ask for 24768 bytes
    // beyond those already written. Longer texts still fit, as appending grows the array.
    if (needed > m_bytes.capacity())
        ReserveLarge(m_bytes, std::max(needed, 2 * m_bytes.capacity()));
    Put(records.FieldCount());
    Put(records.RecordCount());
    for (const auto& field : records.Fields()) {
        Put(field.Name());
        Put(static_cast<qint32>(field.Type()));
        // ReadField reads the one column that the type calls for, so the other two lists must be
        // empty or the bytes after them shift.
        PutRaw(field.Times().data(), field.Times().size());
        PutRaw(field.Numbers().data(), field.Numbers().size());
        for (const auto& text : field.Texts())
            Put(text);
    }
}

Reader::Reader(QByteArrayView bytes)
    : m_rest(bytes)
{
}

QByteArrayView Reader::Take(qsizetype size)
{
    Expect(size >= 0 && size <= m_rest.size());
    const auto taken = m_rest.first(size);
    m_rest = m_rest.sliced(size);
    return taken;
}

template <typename T>
T Reader::ReadRaw()
{
    T value;
    // Copied rather than cast, since a value may lie at an odd address, such as a double after a
    // one-byte flag.
    std::memcpy(&value, Take(sizeof(T)).data(), sizeof(T));
    return value;
}

template <typename T>
QList<T> Reader::ReadPacked(qint32 count)
{
    // Taken before memory is reserved, so a false count fails without a large allocation. The
    // product is computed in qsizetype, as 8 times a large qint32 would overflow.
    const auto bytes = Take(count * qsizetype(sizeof(T)));
    QList<T> values;
    ReserveLarge(values, count);
    values.resize(count);
    // An empty list may have a null data pointer, which memcpy must not get.
    if (count > 0)
        std::memcpy(values.data(), bytes.data(), static_cast<size_t>(bytes.size()));
    return values;
}

template <typename Enum>
Enum Reader::ReadEnum(Enum last)
{
    // The enumerator passed as last must have the highest code; one added behind it is refused
    // until the callers name it.
    const auto code = Read<qint32>();
    Expect(code >= 0 && code <= static_cast<qint32>(last));
    return static_cast<Enum>(code);
}

// Every entry takes at least a byte, so a count cannot ask for more than the sender paid for.
qint32 Reader::ReadCount()
{
    const auto count = Read<qint32>();
    Expect(count >= 0 && count <= m_rest.size());
    return count;
}

void Reader::Get(bool& value)
{
    const auto byte = ReadRaw<quint8>();
    Expect(byte <= 1);
    value = byte == 1;
}

void Reader::Get(qint32& value)
{
    value = ReadRaw<qint32>();
}

void Reader::Get(AttributeDataFormat& value)
{
    value = ReadEnum(AttributeDataFormat::URL);
}

void Reader::Get(AttributeDataType& value)
{
    value = ReadEnum(AttributeDataType::Duration);
}

void Reader::Get(QByteArray& bytes)
{
    bytes = Take(Read<qint32>()).toByteArray();
}

void Reader::Get(QString& text)
{
    const auto length = Read<qint32>();
    // A length of -1 gives a null text, 0 an empty one that is not null, and other negative
    // lengths fail in Take.
    if (length == NullTextLength)
        text = QString();
    else
        text = length == 0 ? QStringLiteral("") : Utf8Text(Take(length));
}

void Reader::Get(Variant& value)
{
    // Empty has no branch below: nothing follows its kind, and the value keeps what it held, which
    // is blank when Read() calls.
    const auto kind = ReadEnum(Variant::Kind::Time);
    if (kind == Variant::Kind::Null) {
        value = Variant::Null();
    } else if (kind == Variant::Kind::Boolean) {
        value = Read<bool>();
    } else if (kind == Variant::Kind::Integer) {
        const auto number = ReadRaw<double>();
        Expect(std::isfinite(number) && FitsWholeField(number));
        value = static_cast<qint64>(number);
    } else if (kind == Variant::Kind::Number) {
        value = ReadRaw<double>();
    } else if (kind == Variant::Kind::Text) {
        value = Read<QString>();
    } else if (kind == Variant::Kind::Time) {
        const auto time = ReadRaw<Time>();
        Expect(IsCalendarTime(time));
        value = time;
    }
}

Field Reader::ReadField(qint32 rowCount)
{
    auto name = Read<QString>();
    const auto type = ReadEnum(FieldType::Text);
    if (type == FieldType::Time) {
        auto times = ReadPacked<Time>(rowCount);
        Expect(std::ranges::all_of(std::as_const(times),
                                   [](Time time) { return time == NullTime || IsCalendarTime(time); }));
        return Field::OfTimes(std::move(name), std::move(times));
    }
    if (type == FieldType::Text) {
        QList<QString> texts;
        // Grows with the texts actually read, each at least 4 bytes, so a false row count runs out
        // of message first.
        while (texts.size() < rowCount)
            texts.append(Read<QString>());
        return Field::OfTexts(std::move(name), std::move(texts));
    }
    auto numbers = ReadPacked<double>(rowCount);
    // A value of 1e19 is refused in an Integer column and accepted in a Number one.
    Expect(type == FieldType::Number || std::ranges::all_of(std::as_const(numbers), FitsWholeField));
    return Field::OfNumbers(std::move(name), std::move(numbers), type);
}

void Reader::Get(Recordset& records)
{
    auto fieldCount = ReadCount();
    const auto rowCount = ReadCount();
    std::vector<Field> fields;
    for (; fieldCount > 0; --fieldCount)
        fields.push_back(ReadField(rowCount));
    records = Recordset(std::move(fields));
}

void Reader::ExpectEnd() const
{
    Expect(m_rest.isEmpty());
}

} // namespace vellum::protocol
