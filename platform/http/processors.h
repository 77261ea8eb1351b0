// How many processors this process may keep busy, and how a listener shares them between its threads. The machine's
// count is not it: a process confined to a few processors, or given a container's share of time, that starts threads
// for all of them only makes them take turns.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace vellum::http {

// Of `affinity` processors that the process may run on, those that a quota of time lets it use, rounded up; never
// fewer than one. The quota is a cgroup's "QUOTA PERIOD" in microseconds ("150000 100000" is one and a half
// processors), with "max" or a negative quota for none, as the version 2 file `cpu.max` holds it and the two files of
// version 1 give it; an empty or unreadable one is none.
unsigned ProcessorsOf(unsigned affinity, QByteArrayView quota);

// Of `affinity` processors, those that the quotas of the process's cgroup and of those above it let it use, as the
// files of the system below `root` tell (its mounts and groups in `/proc/self`, and the groups' quotas).
unsigned ProcessorsUnder(unsigned affinity, const QString& root);

// The processors that the process may use now: its affinity, cut to the quotas of its cgroup and those above it.
unsigned UsableProcessors();

// Of the processors, the share of the threads that read and write the connections, and of the handlers that work at
// once while they are quick. Both grow with the processors, and neither is ever none.
struct ThreadSplit
{
    unsigned network;
    unsigned handlers;
};
ThreadSplit SplitOf(unsigned processors);

} // namespace vellum::http
