// The main function of tests that need no window.
#include "tests/support/common/testing.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    vellum::test::UseTestLocaleAndZone();
    testing::InitGoogleTest(&argc, argv);
    const QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
