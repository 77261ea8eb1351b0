/*
 * Turns the archive's icon records into shared objects, in the same order, and finds one by its
 * ID, with null when none has it.
 */
#include "archive/client/icons.h"

#include <algorithm>

namespace vellum {

QRXIcon::QRXIcon(protocol::IconRecord record)
    : m_record(std::move(record))
{
}

QRXIcons::QRXIcons(const std::vector<protocol::IconRecord>& records)
{
    for (const auto& record : records)
        m_icons.push_back(std::make_shared<QRXIcon>(record));
}

QRXIconPtr QRXIcons::Item(int iconId) const
{
    const auto found = std::ranges::find(m_icons, iconId, &QRXIcon::ID);
    return found == m_icons.end() ? nullptr : *found;
}

} // namespace vellum
