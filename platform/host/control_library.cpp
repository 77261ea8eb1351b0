/*
 * Leads from a library's name to one of its classes: the name gives a path, the loaded file's
 * entry function gives the class list, and an id picks the class.
 */
#include "platform/host/control_library.h"

#include "platform/core/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <algorithm>

namespace vellum {

const PublicClasses& LoadControlLibrary(const QString& path)
{
    QLibrary library(path);
    // Must come before resolve, which loads the file. The returned list is a reference obtained
    // from the library, so unloading could leave it dangling.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<decltype(&VellumPublicClasses)>(library.resolve("VellumPublicClasses"));
    // Null both when loading failed and when the symbol is absent.
    if (!entry)
        throw Error(ErrorCode::FileNotFound, library.errorString());
    return *entry();
}

QString ControlLibraryPath(const QString& name)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../lib/" + name + ".so");
}

const PublicClass& FindPublicClass(const PublicClasses& classes, const QUuid& id)
{
    const auto found = std::ranges::find(classes, id, &PublicClass::id);
    if (found == classes.end())
        throw Error(ErrorCode::InvalidArgument, QString("There is no class %1.").arg(id.toString().toUpper()));
    return *found;
}

} // namespace vellum
