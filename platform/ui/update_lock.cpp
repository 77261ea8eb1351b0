/*
 * Turns a widget's updates off in the outermost scope and on again when it ends.
 */
#include "platform/ui/update_lock.h"

namespace vellum {

UpdateLock::UpdateLock(QWidget& widget)
{
    if (widget.updatesEnabled()) {
        m_locked = &widget;
        widget.setUpdatesEnabled(false);
    }
}

UpdateLock::~UpdateLock()
{
    if (m_locked)
        m_locked->setUpdatesEnabled(true);
}

} // namespace vellum
