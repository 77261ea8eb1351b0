// Pairs the release of a key with its press.
#pragma once

#include <QHash>
#include <QKeyEvent>

#include <optional>

namespace vellum {

// Views act on a key when it comes up. Without this, the Enter that closes a message box would come up in the view
// behind it and open what is selected there.
class KeyStrokes
{
public:
    void Press(const QKeyEvent& event) { m_down.insert(KeyOf(event), event.modifiers() & ~Qt::KeypadModifier); }
    void Forget() { m_down.clear(); }

    // The key with the modifiers that it went down with; nothing when it went down elsewhere or only repeats.
    std::optional<QKeyCombination> Release(const QKeyEvent& event)
    {
        const auto key = KeyOf(event);
        if (event.isAutoRepeat() || !m_down.contains(key))
            return std::nullopt;
        return QKeyCombination(m_down.take(key), key);
    }

private:
    static Qt::Key KeyOf(const QKeyEvent& event)
    {
        return event.key() == Qt::Key_Enter ? Qt::Key_Return : static_cast<Qt::Key>(event.key());
    }

    QHash<Qt::Key, Qt::KeyboardModifiers> m_down;
};

} // namespace vellum
