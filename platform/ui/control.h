// A widget whose container, such as a web page, keeps its properties.
#pragma once

#include "platform/ui/property_bag.h"

#include <QWidget>

namespace vellum {

// A new control has its default properties; ReadProperties follows when the container has any stored.
class Control : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void ReadProperties(const PropertyBag& bag) = 0;
    virtual void WriteProperties(PropertyBag& bag) const = 0;
};

} // namespace vellum
