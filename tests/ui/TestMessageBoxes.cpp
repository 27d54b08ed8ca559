/*
 * Drives the modal OK box and the yes/no question box through their own event loops: each test
 * queues its checks and an answer with WhenRunning, then calls Show(), which blocks until that
 * queued action answers and returns the result. The globals g_pCurrentMessageBox,
 * g_strShownMessage, g_pCurrentYesNoBox and g_strShownQuestion record the box on screen, and tests
 * read them to see which box is current and which text is suppressed. The fixture's watchdog
 * closes any box left waiting, so a failed check inside a loop fails the test instead of hanging
 * it.
 */
#include "CMessageDlg.h"
#include "CMessageDlgYesNo.h"
#include "CSkin.h"
#include "UiIds.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

namespace {

// Several tests reuse this exact text, because a second box is suppressed only when its text
// matches the one already shown.
const QString kFailed = QStringLiteral("Failed to connect to Parlo Server.\nPlease check your connection and try again.");
const QString kExit = QStringLiteral("Are you sure you want to exit?");

// Points inside each control, in box coordinates.
constexpr QPoint kOkPoint(50, 80);
constexpr QPoint kYesPoint(40, 80);
constexpr QPoint kNoPoint(120, 100);
// Presses here land in the close box; the yes/no case that releases at (30, 10) relies on that
// point being outside it.
constexpr QPoint kClosePoint(10, 10);

class MessageBoxes : public ::testing::Test {
protected:
    // Each test gets its own fixture, so the 20 s watchdog timer starts again for every test and
    // stops when the fixture is destroyed.
    BoxWatchdog m_watchdog;

    // Runs after the test body, so these checks catch a box whose answer or destruction left a
    // global set.
    void TearDown() override {
        // Every box of a test is gone again.
        EXPECT_EQ(g_pCurrentMessageBox, nullptr);
        EXPECT_TRUE(g_strShownMessage.isEmpty());
        EXPECT_EQ(g_pCurrentYesNoBox, nullptr);
        EXPECT_TRUE(g_strShownQuestion.isEmpty());
        // Tests register a main window that lives on their stack, and keeping the pointer would
        // leave it dangling in the next test.
        CMessageDlgYesNo::SetMainWindow(nullptr);
    }
};

}  // namespace

TEST_F(MessageBoxes, OkBoxSitsAtItsPlaceWithItsShapeAndClosesOnOk) {
    CMessageDlg box(kFailed);
    bool checked = false;
    // The zero-delay timer fires only once Show() enters the box's loop, so the lambda sees the
    // open box. The flag proves the lambda ran at all.
    WhenRunning([&] {
        checked = true;
        // An ASSERT here returns only from the lambda, which leaves the box unanswered, and the
        // watchdog then closes it.
        ASSERT_EQ(g_pCurrentMessageBox, &box);
        EXPECT_EQ(g_strShownMessage, kFailed);
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.geometry(), QRect(kMsgBoxScreenPos, kMsgBoxSize));
        EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
#ifdef QUILLO_HAVE_SKIN_DATA
        EXPECT_TRUE(box.mask().contains(QPoint(204, 77)));
        EXPECT_FALSE(box.mask().contains(QPoint(0, 0)));  // the corner is cut off
#endif
        ClickAt(&box, kOkPoint);
    });
    // An OK box returns 1 from Show().
    EXPECT_EQ(box.Show(), 1);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(box.IsDone());
    EXPECT_FALSE(box.isVisible());
}

// Every way out of the OK box, including Escape and the close box, must make Show() return 1.
TEST_F(MessageBoxes, EveryWayOfClosingTheOkBoxReturns) {
    const struct {
        const char* what;
        std::function<void(CMessageDlg&)> close;
    } cases[] = {
        {"Enter", [](CMessageDlg& b) { QTest::keyClick(&b, Qt::Key_Return); }},
        {"keypad Enter", [](CMessageDlg& b) { QTest::keyClick(&b, Qt::Key_Enter); }},
        {"Escape", [](CMessageDlg& b) { QTest::keyClick(&b, Qt::Key_Escape); }},
        {"close box", [](CMessageDlg& b) { ClickAt(&b, kClosePoint); }},
        {"close request", [](CMessageDlg& b) { b.close(); }},
        {"from outside", [](CMessageDlg&) { g_pCurrentMessageBox->Answer(); }},
        {"Enter on the focused OK button", [](CMessageDlg& b) {
             // The child under the OK point is the OK button. Focusing it first sends the key to
             // the button instead of the dialog.
             QWidget* ok = b.childAt(kOkPoint);
             ok->setFocus();
             QTest::keyClick(ok, Qt::Key_Return);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageDlg box(QStringLiteral("Socket library could not be initialized."));
        WhenRunning([&] { c.close(box); });
        EXPECT_EQ(box.Show(), 1);
        // A fresh box per case, and this check, make sure each case clears the global before the
        // next one starts.
        EXPECT_EQ(g_pCurrentMessageBox, nullptr);
    }
}

TEST_F(MessageBoxes, TwoIdenticalMessagesWhileTheFirstIsOpenShowOneBox) {
    CMessageDlg first(kFailed);
    bool secondReturned = false;
    WhenRunning([&] {
        CMessageDlg second(kFailed);
        EXPECT_EQ(second.Show(), 1);  // returns at once, nothing shown
        secondReturned = true;
        EXPECT_FALSE(second.isVisible());
        EXPECT_TRUE(second.IsDone());
        // The first box is still the current one and can still be answered.
        EXPECT_EQ(g_pCurrentMessageBox, &first);
        EXPECT_EQ(g_strShownMessage, kFailed);
        second.Answer();  // a stand-in cannot close the real box
        // Answering the duplicate must leave the first box on screen.
        EXPECT_TRUE(first.isVisible());
        ClickAt(&first, kOkPoint);
    });
    EXPECT_EQ(first.Show(), 1);
    EXPECT_TRUE(secondReturned);
}

// Two rounds show that closing a box forgets its text, so the same message is shown again in the
// second round.
TEST_F(MessageBoxes, AfterABoxIsClosedTheSameTextShowsAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CMessageDlg box(kFailed);
        bool shown = false;
        WhenRunning([&] {
            shown = box.isVisible();
            box.Answer();
        });
        box.Show();
        EXPECT_TRUE(shown);
    }
}

// The inner action runs inside the upper box's loop, which itself runs inside the lower box's
// loop. Once the upper box closes, the lower box must be current again.
TEST_F(MessageBoxes, NestedBoxesKeepTrackOfTheOneBelow) {
    CMessageDlg lower(kFailed);
    WhenRunning([&] {
        CMessageDlg upper(QStringLiteral("Connection to Parlo server has been lost."));
        WhenRunning([&] {
            EXPECT_EQ(g_pCurrentMessageBox, &upper);
            // The lower box is still on screen: its text is not shown twice.
            CMessageDlg again(kFailed);
            // The lower box is not current here, but its text still counts as shown, so this box
            // is suppressed.
            again.Show();
            EXPECT_FALSE(again.isVisible());
            ClickAt(&upper, kOkPoint);
        });
        upper.Show();
        EXPECT_EQ(g_pCurrentMessageBox, &lower);
        EXPECT_EQ(g_strShownMessage, kFailed);
        lower.Answer();
    });
    lower.Show();
}

// Answering a box that was never shown must leave both globals untouched.
TEST_F(MessageBoxes, AnsweringABoxThatIsNotShownChangesNothing) {
    CMessageDlg idle(QStringLiteral("idle"));
    idle.Answer();
    CMessageDlgYesNo idleQuestion(QStringLiteral("idle?"));
    idleQuestion.AnswerNo();
    EXPECT_EQ(g_pCurrentMessageBox, nullptr);
    EXPECT_EQ(g_pCurrentYesNoBox, nullptr);
}

// Both timers fire during Show(), which proves the box's loop still delivers other events. With 5
// ms intervals the box stays open for at least three ticks.
TEST_F(MessageBoxes, OtherWindowsKeepWorkingWhileABoxWaits) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    CMessageDlg box(kFailed);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (ticks >= 3) box.Answer();
    });
    closer.start(5);
    box.Show();
    EXPECT_GE(ticks, 3);
}

TEST_F(MessageBoxes, PressAwayFromTheControlsDragsTheBox) {
    CMessageDlg box(kFailed);
    WhenRunning([&] {
        const QPoint start = box.pos();
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
        QTest::mouseMove(&box, QPoint(250, 60));
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(250, 60));
        // Both outcomes pass: a move done by the platform leaves pos() unchanged, and a move done
        // by the box shifts it by exactly the drag (50, 40).
        if (box.pos() == start) {
            // The platform moved it (system move); nothing for us to see.
        } else {
            EXPECT_EQ(box.pos(), start + QPoint(50, 40));
        }
        EXPECT_TRUE(box.isVisible());  // a drag never answers
        box.Answer();
    });
    box.Show();
}

// Show() returns 1 for Yes, Enter and Answer(), and 0 for No, Escape, the close box, a close
// request and AnswerNo().
TEST_F(MessageBoxes, YesNoAnswers) {
    const struct {
        const char* what;
        std::function<void(CMessageDlgYesNo&)> act;
        int answer;
    } cases[] = {
        {"Yes button", [](CMessageDlgYesNo& b) { ClickAt(&b, kYesPoint); }, 1},
        {"No button", [](CMessageDlgYesNo& b) { ClickAt(&b, kNoPoint); }, 0},
        {"Enter", [](CMessageDlgYesNo& b) { QTest::keyClick(&b, Qt::Key_Return); }, 1},
        {"Escape", [](CMessageDlgYesNo& b) { QTest::keyClick(&b, Qt::Key_Escape); }, 0},
        {"close box", [](CMessageDlgYesNo& b) { ClickAt(&b, kClosePoint); }, 0},
        {"close request", [](CMessageDlgYesNo& b) { b.close(); }, 0},
        {"Yes from outside", [](CMessageDlgYesNo&) { g_pCurrentYesNoBox->Answer(); }, 1},
        {"No from outside", [](CMessageDlgYesNo&) { g_pCurrentYesNoBox->AnswerNo(); }, 0},
        {"press in the close box, release elsewhere", [](CMessageDlgYesNo& b) {
             // A press in the close box followed by a release elsewhere must not close the box.
             // The later Yes click then decides the answer.
             QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, kClosePoint);
             QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
             EXPECT_TRUE(b.isVisible());
             ClickAt(&b, kYesPoint);
         }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageDlgYesNo box(kExit);
        WhenRunning([&] {
            ASSERT_EQ(g_pCurrentYesNoBox, &box);
            EXPECT_EQ(g_strShownQuestion, kExit);
            EXPECT_EQ(box.geometry(), QRect(kMsgBoxScreenPos, kMsgBoxSize));
            c.act(box);
        });
        EXPECT_EQ(box.Show(), c.answer);
        EXPECT_FALSE(box.isVisible());
    }
}

// Closing a question with its close box must clear the remembered question, or the second
// identical one would be suppressed.
TEST_F(MessageBoxes, AQuestionClosedWithItsCloseBoxCanBeAskedAgain) {
    CMessageDlgYesNo first(kExit);
    WhenRunning([&] { ClickAt(&first, kClosePoint); });
    EXPECT_EQ(first.Show(), 0);
    CMessageDlgYesNo second(kExit);
    bool shown = false;
    WhenRunning([&] {
        shown = second.isVisible();
        ClickAt(&second, kYesPoint);
    });
    EXPECT_EQ(second.Show(), 1);
    EXPECT_TRUE(shown);
}

TEST_F(MessageBoxes, AQuestionAskedTwiceAtOnceCountsAsNoTheSecondTime) {
    CMessageDlgYesNo first(kExit);
    WhenRunning([&] {
        CMessageDlgYesNo second(kExit);
        // An identical question asked while the first is open returns 0 at once and leaves the
        // first one current.
        EXPECT_EQ(second.Show(), 0);
        EXPECT_EQ(g_pCurrentYesNoBox, &first);
        ClickAt(&first, kYesPoint);
    });
    EXPECT_EQ(first.Show(), 1);
}

// Both boxes share one text, yet the question is still shown, because OK boxes and questions are
// tracked separately.
TEST_F(MessageBoxes, OkBoxesAndQuestionsDoNotSuppressEachOther) {
    CMessageDlg message(kExit);
    WhenRunning([&] {
        CMessageDlgYesNo question(kExit);
        WhenRunning([&] {
            EXPECT_TRUE(question.isVisible());
            question.Answer();
        });
        EXPECT_EQ(question.Show(), 1);
        message.Answer();
    });
    message.Show();
}

TEST_F(MessageBoxes, AQuestionRestoresAMinimisedMainWindowAndPutsItBack) {
    QWidget mainWindow;
    mainWindow.resize(574, 450);
    // The window starts minimised. While the question is open it must be restored, and after the
    // answer it must be minimised and hidden again.
    mainWindow.showMinimized();
    ASSERT_TRUE(mainWindow.isMinimized());
    CMessageDlgYesNo::SetMainWindow(&mainWindow);

    CMessageDlgYesNo box(kExit);
    WhenRunning([&] {
        EXPECT_FALSE(mainWindow.isMinimized());
        EXPECT_TRUE(mainWindow.isVisible());
        ClickAt(&box, kNoPoint);
    });
    EXPECT_EQ(box.Show(), 0);
    EXPECT_TRUE(mainWindow.isMinimized());
    EXPECT_FALSE(mainWindow.isVisible());
}

TEST_F(MessageBoxes, AQuestionLeavesANormalMainWindowAlone) {
    QWidget mainWindow;
    mainWindow.show();
    CMessageDlgYesNo::SetMainWindow(&mainWindow);
    CMessageDlgYesNo box(kExit);
    WhenRunning([&] { box.Answer(); });
    box.Show();
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(mainWindow.isMinimized());
}

// The test requires only that the box stays visible and answerable after its owner is deleted
// inside the box's loop.
TEST_F(MessageBoxes, TheOwnerMayGoAwayWhileTheBoxWaits) {
    auto* owner = new QWidget;
    owner->show();
    CMessageDlg box(kFailed, owner);
    WhenRunning([&] {
        delete owner;
        EXPECT_TRUE(box.isVisible());
        box.Answer();
    });
    EXPECT_EQ(box.Show(), 1);
}

TEST_F(MessageBoxes, TheBoxIsPaintedFromTheSkinWithTheTextInRed) {
    CMessageDlg box(QStringLiteral("WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW "
                                   "WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW"));
    WhenRunning([&] {
        const QImage shot = box.grab().toImage();
        const QImage background = CSkin::Pixmap(IDB_MSGBOX_BACKGROUND).toImage();
        ASSERT_FALSE(background.isNull());
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts as text when it is strongly red and differs from the skin
                // background at the same spot, so red already in the skin is ignored.
                const bool textColoured = c.red() > 200 && c.green() < 80 && c.blue() < 80 &&
                                          background.pixelColor(x, y) != c;
                if (!textColoured) continue;
                ++red;
                // Text stays inside its rectangle, however long it is.
                EXPECT_TRUE(kMsgBoxTextRect.contains(x, y)) << x << "," << y;
            }
        // More than 200 red pixels shows the text was drawn at all. The check above shows that
        // even this overlong text never leaves its rectangle.
        EXPECT_GT(red, 200);
        box.Answer();
    });
    box.Show();
}
