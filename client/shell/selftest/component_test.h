// The control library's own check of an installation.
#pragma once

#include "platform/core/recordset.h"

namespace vellum::client {

class ComponentTest
{
public:
    // The environment variable from which the live tests take "LMWTesting,QRXSysAdmin,0," and that account's password.
    static constexpr auto ConnectionStringSetting = "VELLUM_TEST_CONNECTION";
    // Under which the tests tell the event log why they failed, when they know.
    static constexpr auto EventSource = "Vellum.Client.Web";

    // One row for each test: "Name", "Description" and "Succeeded". The cause of the first failure that knows one is
    // told once, as an error in the event log.
    RecordsetPtr RunTests() const;
};

} // namespace vellum::client
