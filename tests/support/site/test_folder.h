// An application folder that lasts for one test. It starts with nothing but the English resource library.
#pragma once

#include "webserver/content/app_folder.h"

#include <QTemporaryDir>

namespace vellum::test {

class TestFolder
{
public:
    TestFolder();

    // "DE" or "ODD".
    void AddLibrary(const QString& language) const;
    void Set(const QString& section, const QString& key, const QString& value) const;

    // Names are relative to the folder, with backslashes and in any letter case.
    void Write(const QString& name, const QByteArray& contents) const;
    QString Read(const QString& name) const;
    bool Has(const QString& name) const;
    QString PathOf(const QString& name) const;

    // The folder lies one level down, so that a test has somewhere outside it.
    const QTemporaryDir parent;
    const webserver::AppFolder app{parent.filePath("web site")};
};

} // namespace vellum::test
