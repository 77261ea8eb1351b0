// The main function of tests that show widgets. They run off screen unless QT_QPA_PLATFORM says otherwise.
#include "tests/support/common/testing.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    vellum::test::UseTestLocaleAndZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    testing::InitGoogleTest(&argc, argv);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    const int result = RUN_ALL_TESTS();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
