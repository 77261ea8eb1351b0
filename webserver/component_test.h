// The server's check of an installation, against the archive that its settings name and the project "LMWTesting".
#pragma once

#include "platform/core/recordset.h"
#include "webserver/content/app_folder.h"

namespace vellum::webserver {

class ComponentTest
{
public:
    // The folder's settings name the archive, reached as the pages reach it, and the administrator under whom the tests
    // run.
    explicit ComponentTest(AppFolder app);

    // One row for each test: "Name", "Description" and "Succeeded".
    Recordset RunTests() const;

private:
    AppFolder m_app;
};

} // namespace vellum::webserver
