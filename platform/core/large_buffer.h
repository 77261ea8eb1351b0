// Room for buffers of many megabytes, such as the columns of a long trend.
#pragma once

#include <QtGlobal>

namespace vellum {

// Only a hint, which does nothing for a small range or where the system has no huge pages.
void PreferHugePages(const void* start, size_t size);

// Like reserve(). Touching fresh memory costs a fault for every page, which on a virtual machine takes longer than
// reading the data that fills it; a huge page takes one fault where small ones take 512.
template <typename Buffer>
void ReserveLarge(Buffer& buffer, qsizetype count)
{
    buffer.reserve(count);
    PreferHugePages(buffer.constData(), static_cast<size_t>(count) * sizeof(*buffer.constData()));
}

} // namespace vellum
