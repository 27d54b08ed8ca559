// The command line and the single-instance rule of the client's start-up.
#include "CMessageDlg.h"
#include "CMySplashWnd.h"
#include "CNamedEndpoint.h"
#include "CQuilloClientApp.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One command line and whether ParseCommandLine should report a minimized start for it.
struct MinCase {
    QStringList args;
    bool minimized;
};

// Googletest finds this overload by argument-dependent lookup and uses it to name each
// parameterized case by its quoted, space-joined command line.
void PrintTo(const MinCase& c, std::ostream* os) { *os << '"' << c.args.join(' ').toStdString() << '"'; }

class MinSwitch : public ::testing::TestWithParam<MinCase> {};

// The table below shows the rule: any single argument containing "-min" in any letter case counts,
// even inside "x-minimal", while "-mi" "n" split over two arguments or "MIN" without the dash do
// not.
TEST_P(MinSwitch, FoundAnywhereInAnyCase) {
    EXPECT_EQ(CQuilloClientApp::ParseCommandLine(GetParam().args).m_bMinimized, GetParam().minimized);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, MinSwitch,
    ::testing::Values(MinCase{{}, false}, MinCase{{"-MIN"}, true}, MinCase{{"-min"}, true},
                      MinCase{{"-Min"}, true}, MinCase{{"--server", "10.0.0.1", "-min"}, true},
                      MinCase{{"x-minimal"}, true},  // inside a longer word too
                      MinCase{{"-mi", "n"}, false}, MinCase{{"MIN"}, false},
                      MinCase{{"--bind", "127.0.0.2"}, false}));

// Both the "--server value" and "--server=value" forms are read, and the bind address stays a null
// QHostAddress when no --bind is given.
TEST(CommandLine, ServerAndBindOptions) {
    auto o = CQuilloClientApp::ParseCommandLine({"--server", "chat.example.org", "--bind", "127.0.0.3"});
    EXPECT_EQ(o.m_strServer, "chat.example.org");
    EXPECT_EQ(o.m_bindAddress, QHostAddress("127.0.0.3"));

    o = CQuilloClientApp::ParseCommandLine({"--server=10.1.2.3"});
    EXPECT_EQ(o.m_strServer, "10.1.2.3");
    EXPECT_TRUE(o.m_bindAddress.isNull());

    // Without the option, or with a value missing, the built-in default holds.
    EXPECT_EQ(CQuilloClientApp::ParseCommandLine({}).m_strServer, CQuilloClientApp::DefaultServer());
    EXPECT_EQ(CQuilloClientApp::ParseCommandLine({"--server"}).m_strServer, CQuilloClientApp::DefaultServer());
}

TEST(SingleInstance, SecondStartShowsTheRunningMessageAndCreatesNothing) {
    QTemporaryDir endpoints;
    // The variable is set before either endpoint exists, so the test's endpoint and the one the
    // app looks up live in the same temporary folder.
    qputenv("QUILLO_ENDPOINT_DIR", endpoints.path().toLocal8Bit());

    CNamedEndpoint first;
    ASSERT_TRUE(first.Register("Quillo"));

    QString shown;
    // A zero-delay timer fires only once an event loop runs, here the message box's own loop
    // inside InitInstance; it grabs the shown text and answers the box so that InitInstance can
    // return.
    QTimer::singleShot(0, [&] {
        shown = g_strShownMessage;
        if (g_pCurrentMessageBox) g_pCurrentMessageBox->Answer();
    });
    CQuilloClientApp app;
    EXPECT_EQ(app.InitInstance({}), 1);
    EXPECT_EQ(shown, "Parlo is already running.\nPlease check the taskbar and restore it from there.");
    EXPECT_EQ(CMySplashWnd::Current(), nullptr);
    EXPECT_TRUE(first.IsRegistered());  // the running client keeps its endpoint
    qunsetenv("QUILLO_ENDPOINT_DIR");
}

}  // namespace

// The platform must be chosen before QApplication is built, since the plugin is loaded in its
// constructor.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
