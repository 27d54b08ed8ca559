// The ways out of the client and back into sight: an end takes every window
// of the client with it, and a client started with -MIN that the user
// restores before its Vore ID arrives still ends up with a window to see.
#include "CLobbyBridge.h"
#include "CQuilloTrayIcon.h"
#include "CQuilloVersionDlg.h"
#include "MainWindowFixture.h"
#include "ShellIds.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A modal window of ours is up when the lobby link is lost: the end closes
// it at once, and the call that opened it returns.
void ExpectTheEndClosesTheModal(CLoopbackServer& lobby, CQuilloClientDlg& dlg,
                                const std::function<void()>& open) {
    bool seen = false;
    bool closedByTest = false;
    WhenModal<QDialog>([&](QDialog* modal) {
        seen = true;
        lobby.Drop(0);
        // A window that outlives the end is closed here, and the test fails.
        QPointer<QDialog> watch(modal);
        QTimer::singleShot(8000, [watch, &closedByTest] {
            if (!watch) return;
            closedByTest = true;
            watch->done(QDialog::Rejected);
        });
    });
    open();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(closedByTest);
    EXPECT_TRUE(dlg.IsEnded());
}

}  // namespace

TEST_F(MainWindowTest, AnEndClosesTheAboutDialog) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    ExpectTheEndClosesTheModal(*m_lobby, *m_dlg, [&] { m_dlg->OnCommand(ID_APP_ABOUT); });
    EXPECT_EQ(CQuilloVersionDlg::Current(), nullptr);
}

TEST_F(MainWindowTest, AnEndClosesAProfile) {
    ASSERT_TRUE(StartRegistered());
    ASSERT_TRUE(LobbyGot(kLogin1001));
    UserRecord bob;
    bob.TalkId = 7;
    SetRecordText(bob.Nickname, "bob");
    ExpectTheEndClosesTheModal(*m_lobby, *m_dlg, [&] { m_dlg->Lobby().ShowUserProfile(bob, "Lobby"); });
}

TEST_F(MainWindowTest, RestoredFromTheTrayBeforeItsVoreIdTheWindowComesWithTheId) {
    WriteUserData(0);  // registered, no Vore ID yet
    ASSERT_TRUE(Start([](CQuilloClientApp::Options& o) { o.m_bMinimized = true; }));
    CQuilloClientDlg& dlg = *m_dlg;
    ASSERT_TRUE(dlg.IsAwaitingVoreId());
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_AFTER_START));
    ASSERT_TRUE(dlg.IsHiddenInTray());
    PostWindowMessage(&dlg, WM_TRAY_NOTIFY, IDI_MAIN_TRAY, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsHiddenInTray(); }));

    WhenModal<CThankYouDlg>([](CThankYouDlg* thanks) { thanks->Timers().Fire(TIMER_THANK_YOU); });
    m_lobby->Send(0, {"60^4242^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsAwaitingVoreId(); }));
    // Something to find it by: the window, or else the tray icon.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.isVisible() || dlg.MainTrayIcon()->IsShown(); }, 3000));
    EXPECT_TRUE(dlg.isVisible());
}

// Started with -MIN and the Vore ID arrives before the start puts the window
// in the tray: it stays out of sight until then, as before.
TEST_F(MainWindowTest, StartedMinimisedTheVoreIdAloneShowsNothing) {
    WriteUserData(0);
    ASSERT_TRUE(Start([](CQuilloClientApp::Options& o) { o.m_bMinimized = true; }));
    CQuilloClientDlg& dlg = *m_dlg;
    WhenModal<CThankYouDlg>([](CThankYouDlg* thanks) { thanks->Timers().Fire(TIMER_THANK_YOU); });
    m_lobby->Send(0, {"60^4242^"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsAwaitingVoreId(); }));
    QTest::qWait(50);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_TRUE(dlg.Timers().Fire(TIMER_AFTER_START));
    EXPECT_TRUE(dlg.IsHiddenInTray());
}
