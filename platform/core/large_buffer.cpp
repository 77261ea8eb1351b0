#include "platform/core/large_buffer.h"

#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace vellum {

namespace {

// Advises on the whole pages of that size within the range. False when there is none.
bool Advise(void* start, size_t size, size_t pageSize, int advice)
{
    return std::align(pageSize, pageSize, start, size) && madvise(start, size - size % pageSize, advice) == 0;
}

} // namespace

void PreferHugePages(const void* start, size_t size)
{
    constexpr size_t HugePageSize = 2 << 20;
    auto* first = static_cast<char*>(const_cast<void*>(start));
    if (!Advise(first, size, HugePageSize, MADV_HUGEPAGE))
        return;
    // The two ends fill no huge page, but can at least be mapped in one go.
    for (auto* end : {first, first + size - HugePageSize})
        Advise(end, HugePageSize, static_cast<size_t>(getpagesize()), MADV_POPULATE_WRITE);
}

} // namespace vellum
