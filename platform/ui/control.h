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

    // Before the container ends the control, as when the user leaves its page, so that nothing is lost unasked. The
    // first only tells whether the second would ask the user anything. The second gives false when the user chose to
    // keep the control as it is.
    virtual bool WouldAskBeforeLeaving() const { return false; }
    virtual bool AskBeforeLeaving() { return true; }
};

} // namespace vellum
