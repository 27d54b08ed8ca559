// Qt tests run with an event loop, without sound, and with named endpoints
// in a directory of their own, so that parallel runs never meet.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir endpoints;
    qputenv("QUILLO_ENDPOINT_DIR", endpoints.path().toLocal8Bit());
    qputenv("QUILLO_NO_SOUND", "1");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
