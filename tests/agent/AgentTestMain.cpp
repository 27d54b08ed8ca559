// Agent tests run under a widget application on the offscreen platform, with
// named endpoints in a folder of their own, so that a running agent or
// client of the user is never seen or disturbed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir endpointDir(QDir::tempPath() + QStringLiteral("/qagent-XXXXXX"));
    qputenv("QUILLO_ENDPOINT_DIR", endpointDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
