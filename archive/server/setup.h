// Creates an archive's file, and recognises one.
#pragma once

#include "archive/server/database.h"
#include "platform/secrets/secrets.h"

#include <functional>

namespace vellum::archive {

inline constexpr char AdministratorName[] = "QRXSysAdmin";

// The icons that every archive starts with.
enum class Icon { Group = 1, Favourite, Favourites, Plant, Area, Reports, Profile };

struct Setup
{
    QString project;
    QString administratorPassword;
    secrets::HashCost hashCost = secrets::HashCost::Normal;
};

// A new archive holds the administrator, "Everyone", the icons, the favourites group and whatever `fill` adds. Only its
// owner can read the file. Raises when it exists, and leaves none behind when it fails.
void CreateArchive(const QString& path, const Setup& setup, const std::function<void(Database&)>& fill = {});

// Raises when the file is missing or is no archive.
std::unique_ptr<Database> OpenArchive(const QString& path);

// The content of a file that is built into the program.
QByteArray ReadResource(const QString& path);

} // namespace vellum::archive
