// The texts that a widget draws, and where, for tests of what a person reads on a surface that paints itself.
#pragma once

#include <QPointF>
#include <QString>

#include <vector>

class QWidget;

namespace vellum::test {

struct DrawnText
{
    QString text;
    QPointF at; // where its line begins, in the widget's coordinates
};

// In the order of painting, without the widget's children.
std::vector<DrawnText> DrawnTexts(QWidget& widget);

} // namespace vellum::test
