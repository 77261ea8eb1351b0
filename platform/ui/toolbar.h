// A flat toolbar of keyed buttons, some with a drop-down menu.
#pragma once

#include <QHash>
#include <QToolBar>

namespace vellum {

// A button is a QAction: enable it, and make it checkable to show a pressed state. Separators come from addSeparator().
// Buttons are as wide as their captions, and those that do not fit go into a menu at the end.
class Toolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit Toolbar(QWidget* parent = nullptr);

    // With a menu the button gets an arrow that drops it down; prepare the menu in its aboutToShow. The menu stays the
    // caller's.
    QAction* AddButton(const QString& key, const QIcon& icon, const QString& caption, const QString& toolTip,
                       QMenu* dropDown = nullptr);

    QAction* Button(const QString& key) const { return m_buttons.value(key); } // null when there is none
    QRect ButtonRect(const QString& key) const;

    // Captions stand beside the icons, and are shown at first.
    bool CaptionsVisible() const;
    void SetCaptionsVisible(bool visible);

signals:
    // A checkable button has already changed its state.
    void ButtonClick(const QString& key);

    // Anywhere on the toolbar, also on a disabled button; the position is the toolbar's.
    void MouseDown(Qt::MouseButton button, QPoint position);
    void RightClick(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QString, QAction*> m_buttons;
};

} // namespace vellum
