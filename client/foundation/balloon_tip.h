// A tooltip with a title and an icon that appears while the mouse rests over a part of a widget.
#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace vellum::client {

enum class BalloonIcon { None = 0, Information = 1, Warning = 2, Error = 3 };

// The balloon's window. It is a child of the widget that it watches and ends with it at the latest.
class BalloonTip : public QWidget
{
    Q_OBJECT

public:
    BalloonTip(QWidget& watched, const QRect& area, int maximumWidth);

    const QString& Text() const { return m_text; }
    const QString& Title() const { return m_title; }
    BalloonIcon Icon() const { return m_icon; }
    const QRect& Area() const { return m_area; }

    // An empty text keeps the old text, an empty title the old title and icon.
    void SetContent(const QString& text, const QString& title, BalloonIcon icon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PopUp(QPoint onScreen);
    void LayOut();

    QRect m_area;
    int m_maximumWidth;
    QString m_text;
    QString m_title;
    BalloonIcon m_icon = BalloonIcon::None;
    QPoint m_pointsAt; // on the screen
    QRect m_titleBox;
    QRect m_textBox;
    QPainterPath m_outline;
};

// Creates the balloon when `tip` is null. Otherwise only its content changes: it keeps its area and its width. The text
// is plain and wraps at `maximumWidth`, if that is above 0.
void ShowBalloonTip(QPointer<BalloonTip>& tip, QWidget& window, const QString& text, const QRect& area,
                    int maximumWidth, const QString& title, BalloonIcon icon);

// Harmless when `tip` is null, as it is afterwards.
void RemoveToolTip(QPointer<BalloonTip>& tip);

} // namespace vellum::client
