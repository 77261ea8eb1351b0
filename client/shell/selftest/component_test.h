// The control library's own check of an installation.
#pragma once

#include "platform/core/recordset.h"

namespace vellum::client {

class ComponentTest
{
public:
    // The environment variable from which the live tests take "LMWTesting,QRXSysAdmin,0," and that account's password.
    static constexpr auto ConnectionStringSetting = "VELLUM_TEST_CONNECTION";

    // One row for each test: "Name", "Description" and "Succeeded".
    RecordsetPtr RunTests() const;
};

} // namespace vellum::client
