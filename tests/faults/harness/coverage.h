// Tells whether a piece of work took a way through the code that none took before. Only the fuzz preset compiles the
// calls that feed it; in any other build nothing is ever new.
#pragma once

#include <functional>

namespace vellum::test {

// Looks at the calling thread alone.
bool ReachesNewCode(const std::function<void()>& work);

int EdgesReached();

} // namespace vellum::test
