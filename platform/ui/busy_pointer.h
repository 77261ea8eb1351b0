// The hourglass, as a scope.
#pragma once

#include <QtGlobal>

namespace vellum {

// Shows the hourglass while it lives. Scopes may nest.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    Q_DISABLE_COPY_MOVE(BusyPointer)
};

// Takes the hourglass away while the user is being asked something. Prompts, ShowModal and ShowPopupMenu hold one.
class NormalPointer
{
public:
    NormalPointer();
    ~NormalPointer();
    Q_DISABLE_COPY_MOVE(NormalPointer)

private:
    int m_suspended = 0;
};

} // namespace vellum
