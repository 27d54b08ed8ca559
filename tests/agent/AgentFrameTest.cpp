// The agent's frame on the offscreen platform: its tray menu, the icon
// messages, the commands, the command line and the installation check. The
// probe points at a loopback port of the test's own where nothing listens.
#include "AgentIds.h"
#include "CAgentApp.h"
#include "CMainFrame.h"
#include "CNamedEndpoint.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Each test process gets its own loopback address, 127.x.15.1 with x = 64 + pid % 128, so x runs
// from 64 to 191. For example, pid 1000 gives 1000 % 128 = 104 and the address 127.168.15.1.
// Processes running side by side probe different addresses unless their pids match modulo 128.
QString ProbeHost() { return QStringLiteral("127.%1.15.1").arg(64 + getpid() % 128); }

struct FrameTest : ::testing::Test {
    // dir must stay declared before frame, because members are built in declaration order and
    // frame's constructor already calls dir.filePath.
    QTemporaryDir dir;
    // A client program that never runs: the tests start nothing.
    CMainFrame frame{QStringLiteral("/nonexistent/quillo"), dir.filePath(QStringLiteral("data"))};
    QStringList infos;
    QStringList questions;
    bool answer = false;
    // The recorders replace the real message boxes. Info texts collect in infos, questions collect
    // in questions, and each question returns answer, so a test picks the user's reply before it
    // issues a command.
    void SetUp() override {
        frame.SetMessageBoxes([this](const QString& t) { infos << t; },
                              [this](const QString& t) {
                                  questions << t;
                                  return answer;
                              });
        ASSERT_TRUE(frame.Create(ProbeHost(), 2));
    }
    // Processing events right after posting lets the frame handle the message before the next
    // expectation runs; wParam is always 0 here.
    void Post(int msg, qint64 lParam = 0) {
        PostWindowMessage(&frame, msg, 0, lParam);
        QCoreApplication::processEvents();
    }
};

// Separators are recorded as "-", so the comparison also checks where the separator sits among the
// items.
TEST_F(FrameTest, MenuHasTheItemsInOrderWithLaunchAsDefault) {
    QStringList texts;
    for (QAction* a : frame.Menu()->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Launch Quillo", "Enable / Disable", "Info", "-", "Exit"}));
    EXPECT_EQ(frame.Menu()->defaultAction(), frame.Menu()->actions().value(0));
}

TEST_F(FrameTest, ShowsTheEnabledIconAndFollowsTheIconMessages) {
    EXPECT_EQ(frame.Tray().ShownIconId(), IDI_AGENT_ENABLED);
    EXPECT_EQ(frame.Tray().Tooltip(), QLatin1String(kTipEnabled));
    Post(WM_AGENT_HIDE_ICON);
    EXPECT_FALSE(frame.Tray().IsShown());
    Post(WM_AGENT_SHOW_ICON);
    EXPECT_EQ(frame.Tray().ShownIconId(), IDI_AGENT_ENABLED);
}

// The first toggle shows the disabled icon and runs only the disabled refresh timer. The second
// toggle restores the enabled icon and restarts the probe cycle.
TEST_F(FrameTest, EnableDisableSwapsIconAndTimers) {
    frame.OnCommand(ID_AGENT_ENABLE_DISABLE);
    EXPECT_EQ(frame.Tray().ShownIconId(), IDI_AGENT_DISABLED);
    EXPECT_EQ(frame.Tray().Tooltip(), QLatin1String(kTipDisabled));
    EXPECT_TRUE(frame.Detector().Timers().IsActive(IDT_DISABLED_REFRESH));
    Post(WM_AGENT_SHOW_ICON);  // the refresh keeps the disabled icon
    EXPECT_EQ(frame.Tray().ShownIconId(), IDI_AGENT_DISABLED);
    frame.OnCommand(ID_AGENT_ENABLE_DISABLE);
    EXPECT_EQ(frame.Tray().ShownIconId(), IDI_AGENT_ENABLED);
    EXPECT_TRUE(frame.Detector().Timers().IsActive(IDT_PROBE_CYCLE));
}

// Exit needs a yes. A no leaves the tray icon up. A yes hides it, stops the probe cycle and leaves
// no named endpoint under the agent's title.
TEST_F(FrameTest, InfoAndExitAsk) {
    frame.OnCommand(ID_AGENT_INFO);
    EXPECT_EQ(infos, QStringList{QString::fromLatin1(kInfoText)});
    answer = false;
    frame.OnCommand(ID_AGENT_EXIT);
    EXPECT_EQ(questions, QStringList{QString::fromLatin1(kExitQuestion)});
    EXPECT_TRUE(frame.Tray().IsShown());
    answer = true;
    frame.OnCommand(ID_AGENT_EXIT);
    EXPECT_FALSE(frame.Tray().IsShown());
    EXPECT_FALSE(frame.Detector().Timers().IsActive(IDT_PROBE_CYCLE));
    EXPECT_FALSE(CNamedEndpoint::Exists(QString::fromLatin1(kAgentTitle)));
}

// The fixture's frame already holds the agent's title, so a second frame's Create must return
// false.
TEST_F(FrameTest, SecondFrameCannotTakeTheTitle) {
    CMainFrame second(QStringLiteral("/nonexistent/quillo"), dir.path());
    EXPECT_FALSE(second.Create(ProbeHost(), 2));
}

// The real socket's answer arrives asynchronously. qWaitFor processes events between tries, and
// each try fires one evaluation, until the detector reports a launch or 10 s pass.
TEST_F(FrameTest, RefusedProbeOnLoopbackIsOnline) {
    // The real probe: nothing listens on port 2 of the test's address.
    QTest::qWait(50);
    frame.Detector().Timers().Fire(IDT_PROBE_CYCLE);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frame.Detector().Timers().Fire(IDT_PROBE_EVALUATION);
            return frame.Detector().Launched();
        },
        10000));
}

// host and port are compared only when error is false, so for the failing cases they merely repeat
// the defaults.
struct OptionCase {
    QStringList args;
    QString host;
    int port;
    bool help;
    bool error;
};

// No arguments give the default server and port 2. A bracketed IPv6 address comes back without its
// brackets. A missing port, an empty host, port 0, a port above 65535, a missing value and an
// unknown option each set m_strError.
TEST(AgentOptions, ProbeAddressAndHelp) {
    const QString def = CAgentApp::DefaultServer();
    const OptionCase cases[] = {
        {{}, def, 2, false, false},
        {{"--probe", "10.1.2.3:7"}, "10.1.2.3", 7, false, false},
        {{"--probe=host.example:65535"}, "host.example", 65535, false, false},
        {{"--probe", "[::1]:9"}, "::1", 9, false, false},
        {{"--help"}, def, 2, true, false},
        {{"--probe", "nohost"}, def, 2, false, true},
        {{"--probe", ":5"}, def, 2, false, true},
        {{"--probe", "h:0"}, def, 2, false, true},
        {{"--probe", "h:70000"}, def, 2, false, true},
        {{"--probe"}, def, 2, false, true},
        {{"--bogus"}, def, 2, false, true},
    };
    for (const OptionCase& c : cases) {
        const auto o = CAgentApp::ParseCommandLine(c.args);
        EXPECT_EQ(!o.m_strError.isEmpty(), c.error) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.m_bHelp, c.help) << c.args.join(' ').toStdString();
        if (!c.error) {
            EXPECT_EQ(o.m_strProbeAddress, c.host) << c.args.join(' ').toStdString();
            EXPECT_EQ(o.m_nProbePort, c.port) << c.args.join(' ').toStdString();
        }
    }
}

// The empty file first lacks execute permission and reports NotRunnable. After owner read and
// execute are granted it reports Installed. A directory reports NotRunnable even though it exists.
TEST(AgentInstallation, ClientProgramMustBeThereAndRunnable) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("quillo"));
    EXPECT_EQ(CAgentApp::CheckInstallation(program), CAgentApp::Installation::Missing);
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(CAgentApp::CheckInstallation(program), CAgentApp::Installation::NotRunnable);
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(CAgentApp::CheckInstallation(program), CAgentApp::Installation::Installed);
    EXPECT_EQ(CAgentApp::CheckInstallation(dir.path()), CAgentApp::Installation::NotRunnable);
}

}  // namespace

namespace {

// Records the tray callbacks an icon posts.
struct TrayTarget : QObject, IWindowMessageTarget {
    // Only tray notifications are recorded, by their lParam. Every message returns true, so each
    // one counts as handled.
    bool OnWindowMessage(int msg, quint64, qint64 lParam) override {
        if (msg == WM_AGENT_TRAY_NOTIFY) events << static_cast<int>(lParam);
        return true;
    }
    // A posted window message is dispatched first, and any other event falls through to QObject.
    bool event(QEvent* e) override { return DispatchWindowMessage(e, this) || QObject::event(e); }
    QList<int> events;
};

// What a click, a double click and a context click become: on an XEmbed
// tray as on Windows; a StatusNotifier host reports one click for the
// double click's job and shows the exported menu itself.
TEST(AgentTrayIcon, DesktopEventsBecomeTrayCallbacks) {
    // The middle click is included to show that it adds no callback in either mode.
    const QList<int> reasons{QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context,
                             QSystemTrayIcon::MiddleClick};
    const struct {
        bool statusNotifier;
        QList<int> expected;
    } cases[] = {
        {false, {kTrayLeftUp, kTrayLeftDoubleClick, kTrayRightUp}},
        {true, {kTrayLeftDoubleClick, kTrayLeftDoubleClick}},
    };
    // Each mode gets a fresh target and icon. The callbacks are posted messages, so events are
    // processed before comparing.
    for (const auto& c : cases) {
        CAgentTrayIcon::SetStatusNotifierHostForTesting(c.statusNotifier);
        TrayTarget target;
        CAgentTrayIcon icon(&target, WM_AGENT_TRAY_NOTIFY);
        for (int reason : reasons) icon.OnActivated(reason);
        QCoreApplication::processEvents();
        EXPECT_EQ(target.events, c.expected) << c.statusNotifier;
    }
    // Clearing the override keeps the forced mode from leaking into later tests.
    CAgentTrayIcon::SetStatusNotifierHostForTesting(std::nullopt);
}

}  // namespace
