// What surrounds a Tree's view: the border, and the header with its title and hide button.
#pragma once

#include "client/tree/tree_settings.h"

#include <QObject>
#include <QPoint>

class QWidget;

namespace vellum::client {

class CaptionButton;

class TreeFrame : public QObject
{
    Q_OBJECT

public:
    TreeFrame(QWidget& control, QWidget& view, const TreeSettings& settings);

    // Places the view and the button for the control's size and settings, and has the frame painted again.
    void LayOut();
    // Only from the control's paint event.
    void DrawHeader();
    // Over the place of the hide button, shown or not, this offers the menu with Close.
    void RightClick(QPoint position);

signals:
    void HideRequested();

private:
    QRect ViewGeometry() const;
    QRect HideButtonBox() const;

    QWidget& m_control;
    QWidget& m_view;
    const TreeSettings& m_settings;
    CaptionButton* m_hideButton;
};

} // namespace vellum::client
