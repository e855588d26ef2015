// The one GoogleTest main of the test programs that need a Qt application object. The program's CMake
// target picks the object (tests/support/test_program.cmake): WELMORA_TEST_APP_WIDGETS a QApplication
// for widgets, WELMORA_TEST_APP_GUI a QGuiApplication for painting and text measuring, otherwise a
// QCoreApplication for the event loop.
#if defined(WELMORA_TEST_APP_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(WELMORA_TEST_APP_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests draw off screen unless told otherwise: test discovery runs the program outside ctest too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every folder the program writes to (application data, documents, temporary) lies under a
    // throw-away root, away from a real user's files, unless the run names one (scripts/test does).
    QTemporaryDir dataRoot;
    if (qEnvironmentVariableIsEmpty("WELMORA_DATA_ROOT"))
        qputenv("WELMORA_DATA_ROOT", dataRoot.path().toUtf8());
    // The program's modules (the dieline PDF, the Excel workbook) are found beside the application
    // library, not beside a test program.
    if (qEnvironmentVariableIsEmpty("WELMORA_MODULE_DIR"))
        qputenv("WELMORA_MODULE_DIR", WELMORA_TEST_MODULE_DIR);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
