// The thank-you dialog in its two forms, the About box, the splash window
// and the tray icon objects.
#include "CMySplashWnd.h"
#include "CQuilloTrayIcon.h"
#include "CQuilloVersionDlg.h"
#include "CSkin.h"
#include "CThankYouDlg.h"
#include "ShellIds.h"
#include "ShellTestSupport.h"
#include "WindowMessage.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Both forms share one timer path: a single firing of TIMER_THANK_YOU must hide the dialog with a
// Rejected result and leave the timer stopped, so the close happens once rather than on every
// tick.
TEST(ThankYou, BothFormsCloseByThemselvesOnTheirTimer) {
    for (int form : {kWaitingForm, kThankYouForm}) {
        CThankYouDlg dlg("ada", 1001, form);
        dlg.ShowModeless();
        EXPECT_EQ(dlg.pos(), QPoint(150, 150));
        EXPECT_EQ(dlg.size(), QSize(400, 268));
        EXPECT_EQ(dlg.Timers().Interval(TIMER_THANK_YOU), 2000);
        // ASSERT rather than EXPECT, because if the timer was never armed the visibility and
        // result checks after it would prove nothing.
        ASSERT_TRUE(dlg.Timers().Fire(TIMER_THANK_YOU));
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.Timers().IsActive(TIMER_THANK_YOU));
    }
}

// The close box behaves like a push button: it closes the dialog only when both the press and the
// release fall inside it, and ClosePressed holds the armed state between those two events.
TEST(ThankYou, CloseBoxClosesOnlyThePressAndReleaseInside) {
    CThankYouDlg dlg("ada", 1001, kThankYouForm);
    dlg.ShowModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QPoint inside(10, 10);

    // Pressed inside, moved out, released outside: stays.
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, inside);
    // A press inside arms the close box before any release arrives.
    EXPECT_TRUE(dlg.ClosePressed());
    QTest::mouseMove(&dlg, QPoint(200, 100));
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    EXPECT_TRUE(dlg.isVisible());
    // Releasing outside disarms it without closing, so the next release starts from an unarmed
    // state.
    EXPECT_FALSE(dlg.ClosePressed());

    // Pressed outside, released inside: stays.
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    // A release inside does not close here, because the press outside never armed the box.
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(dlg.isVisible());

    // Only the full press-and-release inside closes it.
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(dlg.isVisible());
}

// The same clicks that close the thank-you form leave the waiting form open and never arm it, so
// the close box belongs to the thank-you form alone.
TEST(ThankYou, TheWaitingFormHasNoCloseBox) {
    CThankYouDlg dlg(QString(), 0, kWaitingForm);
    dlg.ShowModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.ClosePressed());
}

TEST(ThankYou, ShowsTheNicknameAndVoreIdInTheThankYouFormOnly) {
    // The thank-you form writes the two values in white where the waiting
    // form's picture is left alone.
    CThankYouDlg thanks("WWWWWWW", 8888888, kThankYouForm);
    CThankYouDlg plain("WWWWWWW", 8888888, kWaitingForm);
    const QImage shown = thanks.grab().toImage();
    const QImage bare = CSkin::Pixmap(IDB_THANK_YOU).toImage();
    int whiteText = 0;
    // Pixels count only when they are white in the grab but not white in the bare picture one row
    // lower, because the picture is drawn from its second row; more than 100 such pixels in this
    // box means text was written over it.
    for (int y = 165; y < 215; ++y)
        for (int x = 160; x < 260; ++x)
            if (shown.pixelColor(x, y) == QColor(Qt::white) && bare.pixelColor(x, y + 1) != QColor(Qt::white))
                ++whiteText;
    EXPECT_GT(whiteText, 100);
    const QImage waiting = plain.grab().toImage();
    const QImage waitingBare = CSkin::Pixmap(IDB_THANK_YOU_WAITING).toImage();
    // The waiting form's pixel matches the bare picture one row down, so nothing was drawn over
    // that spot.
    EXPECT_EQ(waiting.pixelColor(200, 190), waitingBare.pixelColor(200, 191));  // drawn from the second row
}

// Each key gets a fresh dialog. The click is sent through WhenModal because exec() does not return
// until the dialog closes, and Current() must be cleared once it has.
TEST(About, ShowsTheSplashPictureAndClosesWithTheKeys) {
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        CQuilloVersionDlg about;
        EXPECT_EQ(about.windowTitle(), "");
        ASSERT_FALSE(about.Picture()->pixmap().isNull());
        EXPECT_EQ(about.Picture()->pixmap().size(), QSize(400, 383));
        // The picture's geometry lies wholly inside the dialog, so none of it is clipped.
        EXPECT_TRUE(QRect(QPoint(0, 0), about.size()).contains(about.Picture()->geometry()));
        WhenModal<CQuilloVersionDlg>([key](CQuilloVersionDlg* dlg) { QTest::keyClick(dlg, Qt::Key(key)); });
        about.exec();
        EXPECT_EQ(CQuilloVersionDlg::Current(), nullptr);
    }
}

// Cases 0, 1 and 2 are a left click, a right click and a key press. The 60000 ms timer is long
// enough that only the input can end the splash, and the QPointer turns null only when the window
// is deleted.
TEST(Splash, AClickOrAKeyClosesItAtOnce) {
    for (int how = 0; how < 3; ++how) {
        QPointer<CMySplashWnd> splash = new CMySplashWnd(IDB_SPLASH, 60000);
        ASSERT_TRUE(splash->Create());
        EXPECT_EQ(CMySplashWnd::Current(), splash.data());
        EXPECT_EQ(splash->size(), QSize(400, 383));
        if (how == 0) QTest::mouseClick(splash, Qt::LeftButton);
        if (how == 1) QTest::mouseClick(splash, Qt::RightButton);
        if (how == 2) QTest::keyClick(splash, Qt::Key_A);
        EXPECT_EQ(CMySplashWnd::Current(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }));  // gone, not just hidden
    }
}

// With a 10 ms timer and no input, the window must delete itself and clear Current().
TEST(Splash, ItsTimerEndsIt) {
    QPointer<CMySplashWnd> splash = new CMySplashWnd(IDB_SPLASH, 10);
    ASSERT_TRUE(splash->Create());
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }));
    EXPECT_EQ(CMySplashWnd::Current(), nullptr);
}

// Create fails when the skin has no picture for the id, so nothing is shown and Current() stays
// unset.
TEST(Splash, NoPictureNoSplash) {
    CMySplashWnd splash(12345, 10);  // an id the skin does not have
    EXPECT_FALSE(splash.Create());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(CMySplashWnd::Current(), nullptr);
}

// Records the window messages a window receives.
class CMessageSink : public QObject, public IWindowMessageTarget {
public:
    // Window messages are tried first; only events that DispatchWindowMessage does not take go on
    // to QObject::event.
    bool event(QEvent* e) override { return DispatchWindowMessage(e, this) || QObject::event(e); }
    // Returning true marks every message as handled. Both parameters are narrowed to int so the
    // records compare directly with the small command ids below.
    bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) override {
        received.push_back({msg, static_cast<int>(wParam), static_cast<int>(lParam)});
        return true;
    }
    // One entry per message, in arrival order: message, wParam, lParam.
    std::vector<std::array<int, 3>> received;
};

TEST(TrayIcon, ShowAndRemoveAndTooltips) {
    CTrayIcon::SetTrayAvailableForTesting(false);
    CQuilloTrayIcon main(IDI_MAIN_TRAY, IDR_TRAY_MENU);
    CQuilloTrayIcon messages(IDI_MESSAGE_TRAY_1, IDR_TRAY_MENU);
    EXPECT_EQ(main.Tooltip(), "");  // the main tray icon has no tooltip
    EXPECT_EQ(messages.Tooltip(), "New Parlo Messages");

    // ShowIcon(0) asks for removal and reports success even when nothing is shown.
    EXPECT_TRUE(main.ShowIcon(0));  // nothing shown: nothing to remove
    EXPECT_FALSE(main.IsShown());
    EXPECT_TRUE(main.ShowIcon(IDI_MAIN_TRAY));
    EXPECT_TRUE(main.IsShown());
    EXPECT_TRUE(main.ShowIcon(0));
    EXPECT_FALSE(main.IsShown());

    // Switching to another icon id keeps the tooltip, which stays with the tray object rather than
    // with the picture shown.
    messages.ShowIcon(IDI_MESSAGE_TRAY_2);
    EXPECT_EQ(messages.ShownResourceId(), IDI_MESSAGE_TRAY_2);
    EXPECT_EQ(messages.Tooltip(), "New Parlo Messages");
    // Clears the override set at the start of the test.
    CTrayIcon::SetTrayAvailableForTesting(std::nullopt);
}

TEST(TrayIcon, TheContextClickOpensTheMenuWhoseEntriesPostCommands) {
    CMessageSink target;
    CQuilloTrayIcon main(IDI_MAIN_TRAY, IDR_TRAY_MENU);
    main.SetTargetWindow(&target, WM_TRAY_NOTIFY);

    // An event for another icon's id is ignored and opens no menu.
    EXPECT_FALSE(main.HandleTrayEvent(IDI_MESSAGE_TRAY_1, WM_RBUTTONUP));  // another icon's event
    EXPECT_EQ(main.OpenMenu(), nullptr);
    EXPECT_TRUE(main.HandleTrayEvent(IDI_MAIN_TRAY, WM_LBUTTONDBLCLK));
    // A double click is handled, but a plain left-button release is not.
    EXPECT_FALSE(main.HandleTrayEvent(IDI_MAIN_TRAY, WM_LBUTTONUP));
    ASSERT_TRUE(main.HandleTrayEvent(IDI_MAIN_TRAY, WM_RBUTTONUP));
    QMenu* menu = main.OpenMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, QStringList({"&Restore", "A&bout", "-", "E&xit"}));
    // The first entry, Restore, is the default.
    EXPECT_EQ(menu->defaultAction(), menu->actions().front());

    // Exit, About and Restore are triggered in that order and must arrive in that order; the
    // qWaitFor below spins the event loop until all three posted commands have been received.
    menu->actions()[3]->trigger();
    menu->actions()[1]->trigger();
    menu->actions()[0]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.received.size() == 3; }));
    EXPECT_EQ(target.received[0], (std::array<int, 3>{WM_COMMAND, ID_TRAY_EXIT, 0}));
    EXPECT_EQ(target.received[1], (std::array<int, 3>{WM_COMMAND, ID_APP_ABOUT, 0}));
    EXPECT_EQ(target.received[2], (std::array<int, 3>{WM_COMMAND, ID_TRAY_RESTORE, 0}));
    menu->close();
}

}  // namespace
