// One named, typed column of a record set. Values lie packed, and copies share them until one is changed.
#pragma once

#include "platform/core/variant.h"

#include <QList>
#include <QString>

#include <limits>
#include <optional>
#include <span>

namespace vellum {

enum class FieldType { Time, Number, Integer, Boolean, Text };

// How a packed column says "no value". In a text column it is a null QString, as opposed to an empty one.
inline constexpr Time NullTime = Time::min();
inline constexpr double NullNumber = std::numeric_limits<double>::quiet_NaN();

class Field
{
public:
    // `definedSize` is the most characters that a text field takes; 0 for no limit.
    Field(QString name, FieldType type, int definedSize = 0);

    static Field OfTimes(QString name, QList<Time> times);
    static Field OfNumbers(QString name, QList<double> numbers, FieldType type = FieldType::Number);
    static Field OfTexts(QString name, QList<QString> texts);

    const QString& Name() const { return m_name; }
    void SetName(QString name) { m_name = std::move(name); }
    FieldType Type() const { return m_type; }
    int DefinedSize() const { return m_definedSize; }
    int RowCount() const;

    // The packed values. Only the span of the field's own type holds any; Numbers() also serves Integer and Boolean.
    std::span<const Time> Times() const { return {m_times.constData(), size_t(m_times.size())}; }
    std::span<const double> Numbers() const { return {m_numbers.constData(), size_t(m_numbers.size())}; }
    std::span<const QString> Texts() const { return {m_texts.constData(), size_t(m_texts.size())}; }

    // Single cells, rows from 0. Only a cell that really holds text is parsed.
    bool IsNull(int row) const;
    Variant Value(int row) const;
    QString TextAt(int row) const;                 // empty for a null
    std::optional<double> NumberAt(int row) const; // nothing unless it is, or reads as, a finite number
    std::optional<Time> TimeAt(int row) const;     // nothing unless it is, or reads as, a date

    // Converts to the field's type; Empty and Null store a null. Raises, and leaves the cell, when that fails.
    void SetValue(int row, const Variant& value);

    // New rows are null.
    void Resize(int rowCount);

    // A field of the given rows, in that order.
    Field Select(std::span<const int> rows) const;

private:
    QString m_name;
    FieldType m_type;
    int m_definedSize;
    QList<Time> m_times;
    QList<double> m_numbers;
    QList<QString> m_texts;
};

} // namespace vellum
