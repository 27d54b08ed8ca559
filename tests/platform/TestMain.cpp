// Platform tests run under a GUI application on the offscreen platform, with
// named endpoints in a directory of their own so that a running client or
// another test run is never disturbed.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir endpointDir(QDir::tempPath() + QStringLiteral("/qep-XXXXXX"));
    qputenv("QUILLO_ENDPOINT_DIR", endpointDir.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
