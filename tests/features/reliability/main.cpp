// GoogleTest main with a widgets application object for tests that drive real widgets off screen.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Exports write to the temporary and documents folders: keep them away from a real user's.
    QTemporaryDir dataRoot;
    if (qEnvironmentVariableIsEmpty("WELMORA_DATA_ROOT"))
        qputenv("WELMORA_DATA_ROOT", dataRoot.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
