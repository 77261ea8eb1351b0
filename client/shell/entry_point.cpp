// How a host finds the library's public classes.
#include "archive/client/connection.h"
#include "client/shell/browser.h"
#include "client/shell/class_ids.h"
#include "client/shell/script/script_classes.h"
#include "client/shell/selftest/component_test.h"
#include "client/tree/tree.h"

const vellum::PublicClasses* VellumPublicClasses()
{
    using namespace vellum;
    using namespace vellum::client;
    static const PublicClasses classes{
        Creatable<Browser>(BrowserClassID),
        Creatable<Tree>(TreeClassID),
        Creatable<LMRPropBag>(LMRPropBagClassID),
        Creatable<ComponentTest>(ComponentTestClassID),
        // A Tree on a page of its own needs a connection, and only a Browser makes one by itself.
        Creatable<QRXConnection>(QRXConnectionClassID),
    };
    return &classes;
}
