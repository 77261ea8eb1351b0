// The codes that the archive and all its clients agree on.
#pragma once

#include <QtGlobal>

namespace vellum {

enum class AttributeDataFormat {
    Unknown = 0,
    SingleValue = 1,
    MultiValue = 2,
    ADORS = 3,
    TimeSeries = 4,
    TramelAlarm = 5,
    CrystalReport = 6,
    URL = 7,
};

enum class AttributeDataType {
    Unknown = 0,
    Long = 1,
    Integer = 2,
    Byte = 3,
    Boolean = 4,
    Object = 5,
    Double = 6,
    Single = 7,
    Text = 8,
    Currency = 9,
    Date = 10,
    Time = 11,
    Variant = 12,
    DateTime = 13,
    Duration = 14,
};

// The bits of a rights mask. Read and Write concern an attribute's data.
enum AccessRightFlags : int {
    RightView = 1,
    RightRead = 2,
    RightWrite = 4,
    RightModify = 8,
    RightManage = 16,
    AllRights = 31,
};

// The group in which users keep their favourites. It is read-only, yet takes new groups and favourites.
inline constexpr int FavouritesGroupID = 3;

// The ID of an item that is not saved yet, and the IconID of an item without an icon.
inline constexpr int NoID = -1;

inline constexpr qint32 ObjectErrorBase = static_cast<qint32>(0x80040000);

// The codes 1 to 11 above the base are warnings: the way to the archive failed, and a later try may work.
enum class ArchiveError : qint32 {
    Unreachable = ObjectErrorBase + 1,
    TimedOut = ObjectErrorBase + 2,
    BadAnswer = ObjectErrorBase + 3,

    NotConnected = ObjectErrorBase + 0x101,
    LoginRefused = ObjectErrorBase + 0x102,
    UnknownProject = ObjectErrorBase + 0x103,
    AccessDenied = ObjectErrorBase + 0x104,
    NotFound = ObjectErrorBase + 0x105,
    BadRequest = ObjectErrorBase + 0x106,
    StoreFailed = ObjectErrorBase + 0x107,
    Busy = ObjectErrorBase + 0x108, // no room for the call now; a later try may work
    // Passwords from addresses that have asked or failed less go first; trying again at once only joins the crowd.
    ChecksCrowded = ObjectErrorBase + 0x109,
};

} // namespace vellum
