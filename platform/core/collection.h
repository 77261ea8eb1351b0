// An ordered collection whose entries are reached by position, from 1, or by a key whose letter case does not matter.
#pragma once

#include "platform/core/error.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace vellum {

template <typename T>
class Collection
{
public:
    int Count() const { return static_cast<int>(m_values.size()); }
    bool Contains(const QString& key) const { return m_positions.contains(key.toCaseFolded()); }

    // Adds at the end. Raises the duplicate-key error, and adds nothing, when the key is taken.
    void Add(T value, const QString& key = {})
    {
        if (Contains(key))
            throw Error(ErrorCode::DuplicateKey);
        if (!key.isEmpty())
            m_positions.insert(key.toCaseFolded(), m_values.size());
        m_values.push_back(std::move(value));
    }

    // These raise when there is no such entry.
    const T& Item(int index) const { return m_values[PositionOf(index)]; }
    const T& Item(const QString& key) const { return m_values[PositionOf(key)]; }
    void Remove(int index) { RemoveAt(PositionOf(index)); }
    void Remove(const QString& key) { RemoveAt(PositionOf(key)); }

    // These give T{}, for pointers null, when there is no such entry.
    T Find(int index) const { return index >= 1 && index <= Count() ? Item(index) : T{}; }
    T Find(const QString& key) const { return Contains(key) ? Item(key) : T{}; }

    void Clear()
    {
        m_positions.clear();
        m_values.clear();
    }

    auto begin() const { return m_values.cbegin(); }
    auto end() const { return m_values.cend(); }

private:
    size_t PositionOf(int index) const
    {
        if (index < 1 || index > Count())
            throw Error(ErrorCode::OutOfRange);
        return static_cast<size_t>(index - 1);
    }

    size_t PositionOf(const QString& key) const
    {
        const auto found = m_positions.constFind(key.toCaseFolded());
        if (found == m_positions.cend())
            throw Error(ErrorCode::InvalidArgument, QStringLiteral("There is no entry named '%1'.").arg(key));
        return *found;
    }

    void RemoveAt(size_t removed)
    {
        m_positions.removeIf([removed](const auto& entry) { return entry.value() == removed; });
        for (auto& position : m_positions)
            position -= position > removed;
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(removed));
    }

    std::vector<T> m_values;
    QHash<QString, size_t> m_positions;
};

// For a collection that several owners see and change.
template <typename T>
using CollectionPtr = std::shared_ptr<Collection<T>>;

} // namespace vellum
