// Widget tests run on the offscreen platform with simulated input, without
// sound (every sound asked for is still recorded), and with named endpoints
// in a folder of their own, so that parallel runs never meet.
#include "CWaveSound.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform says so for every shaped or raised window.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    if (g_previousHandler) g_previousHandler(type, context, text);
}
// Waits a test started for a dialog end with the test: their actions refer
// to the test's own variables.
class EndWaitsWithTheTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>(
                 QStringLiteral("WaitForDialog"), Qt::FindDirectChildrenOnly))
            delete timer;
    }
};
}  // namespace

int main(int argc, char** argv) {
    g_previousHandler = qInstallMessageHandler(QuietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLO_NO_SOUND", "1");
    QTemporaryDir endpoints;
    qputenv("QUILLO_ENDPOINT_DIR", endpoints.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    CWaveSound::SetOutputEnabled(false);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndWaitsWithTheTest);
    return RUN_ALL_TESTS();
}
