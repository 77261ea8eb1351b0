// What the pop-ups of the value editor share: a borderless, raised window that reports when it is given up.
#pragma once

#include <QWidget>

namespace vellum::client {

class PickerPopup : public QWidget
{
    Q_OBJECT

public:
    // Under the cell, or above it when the screen has no room below, with the right edges in line.
    void ShowAt(const QWidget& cell);

signals:
    // The user cancelled, or clicked somewhere else.
    void FormClose();

protected:
    explicit PickerPopup(const QString& title);

    void Cancel();

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* /*event*/) override { DrawForm(); }

private:
    void DrawForm();

    QRect m_cellOnScreen;
};

} // namespace vellum::client
