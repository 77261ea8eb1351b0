// The two columns of parameter names and values. It edits nothing itself, but says when the user wants to.
#pragma once

#include <QTableWidget>

namespace vellum::client {

// The current cell is always a name.
class ParameterGrid : public QTableWidget
{
    Q_OBJECT

public:
    enum Column { NameColumn, ValueColumn };

    explicit ParameterGrid(QWidget* parent);

    void ClearRows();
    void AddParameterRow(const QString& name, const QString& value, bool readOnly);

    // The current row is marked while the grid has the focus, and without it only when this is set.
    void SetAlwaysHighlight(bool always);
    bool IsHighlighted(const QModelIndex& cell) const;

    void keyboardSearch(const QString& /*search*/) override {}

signals:
    // The text is what was typed or pasted; it is empty when the present value is to be edited.
    void EditRequested(int row, const QString& text);
    // A mouse button went down, or the rows scrolled.
    void EditInterrupted();
    // A right click below the rows.
    void MenuRequested(QPoint position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* /*event*/) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_alwaysHighlight = false;
    bool m_pressed = false;
};

} // namespace vellum::client
