// Turns messages into bytes and back. Numbers are little-endian, texts UTF-8, and lists begin with their length.
#pragma once

#include "archive/protocol/codes.h"
#include "platform/core/recordset.h"

#include <optional>
#include <tuple>
#include <vector>

namespace vellum::protocol {

// A struct travels as the members that its Members() ties together, in that order.
template <typename T>
concept Message = requires(T message)
{
    // A member left out of Members() does not travel and arrives with its default; adding or
    // moving one changes the bytes.
    T::Members(message);
};

// The years 1 to 9999. No other moment travels, so that nobody's arithmetic overflows.
constexpr bool IsCalendarTime(Time time)
{
    using namespace std::chrono;
    constexpr Time first = sys_days(1y / January / 1);
    // This bound is excluded: the last instant of 9999 passes, midnight of 1 January 10000 does
    // not.
    constexpr Time beyond = sys_days(10000y / January / 1);
    return time >= first && time < beyond;
}

// Builds one message by appending; the order of the Put calls is the format.
class Writer
{
public:
    void Put(bool value);
    void Put(qint32 value);
    void Put(AttributeDataFormat value);
    void Put(AttributeDataType value);
    void Put(const QByteArray& bytes);
    void Put(const QString& text);
    void Put(const Variant& value); // an object travels as Empty
    void Put(const Recordset& records);

    template <typename T>
    void Put(const std::optional<T>& value)
    {
        // One byte says whether a value follows: an empty optional qint32 takes 1 byte, a filled
        // one 5.
        Put(value.has_value());
        if (value)
            Put(*value);
    }

    template <typename T>
    void Put(const std::vector<T>& values)
    {
        Put(static_cast<qint32>(values.size()));
        for (const auto& value : values)
            Put(value);
    }

    template <Message T>
    void Put(const T& message)
    {
        // The comma fold runs from left to right, which keeps the members in order.
        std::apply([&](const auto&... members) { (Put(members), ...); }, T::Members(message));
    }

    const QByteArray& Bytes() const { return m_bytes; }

private:
    // Defined in wire.cpp, so it can be used there only; the same goes for the private templates
    // of Reader.
    template <typename T>
    void PutRaw(const T* values, size_t count = 1);

    QByteArray m_bytes;
};

// Trusts nothing in the bytes: whatever does not fit raises BadRequest.
class Reader
{
public:
    // Keeps a view, not a copy: the bytes must outlive the Reader.
    explicit Reader(QByteArrayView bytes);

    void Get(bool& value);
    void Get(qint32& value);
    void Get(AttributeDataFormat& value);
    void Get(AttributeDataType& value);
    void Get(QByteArray& bytes);
    void Get(QString& text);
    void Get(Variant& value);
    void Get(Recordset& records);

    template <typename T>
    void Get(std::optional<T>& value)
    {
        // An absent value leaves the optional as it was, so pass an empty one, as Read() does.
        if (Read<bool>())
            Get(value.emplace());
    }

    template <typename T>
    void Get(std::vector<T>& values)
    {
        // Entries are added behind those the list already holds, so start with an empty one.
        for (auto count = ReadCount(); count > 0; --count)
            Get(values.emplace_back());
    }

    template <Message T>
    void Get(T& message)
    {
        std::apply([&](auto&... members) { (Get(members), ...); }, T::Members(message));
    }

    template <typename T>
    T Read()
    {
        T value{};
        Get(value);
        return value;
    }

    void ExpectEnd() const;

private:
    QByteArrayView Take(qsizetype size);
    qint32 ReadCount();
    template <typename T>
    T ReadRaw();
    template <typename T>
    QList<T> ReadPacked(qint32 count);
    template <typename Enum>
    Enum ReadEnum(Enum last);
    Field ReadField(qint32 rowCount);

    QByteArrayView m_rest;
};

// Parts follow each other without a mark between them, so Encode(a, b) gives the bytes of a struct
// whose Members() ties a and b.
template <typename... Parts>
QByteArray Encode(const Parts&... parts)
{
    Writer writer;
    (writer.Put(parts), ...);
    return writer.Bytes();
}

template <typename T>
T Decode(QByteArrayView bytes)
{
    Reader reader(bytes);
    auto message = reader.Read<T>();
    // Without this, a message with bytes left over would pass as a valid T.
    reader.ExpectEnd();
    return message;
}

} // namespace vellum::protocol
