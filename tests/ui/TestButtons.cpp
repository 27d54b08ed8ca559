/*
 * Tests the two skinned buttons against a parent window that records the key events reaching it.
 * CParloBitmapButton is made with a rect, a parent and a control id, paints a picture for each
 * state, and hands keys typed on it to its parent by posting them, while mouse clicks still click.
 * CTalkButton turns a held mouse button into a space-bar press and release posted to the parent,
 * and keeps them paired through double clicks, releases outside the button, and hiding or
 * disabling while held. Posted keys only arrive once events run, so each check comes after Settle.
 */
#include "CParloBitmapButton.h"
#include "CTalkButton.h"
#include "UiIds.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {

// One key event as the parent saw it, compared as a whole by the defaulted ==, so the type, key
// and native key must all match.
struct KeySeen {
    QEvent::Type type;
    int key;
    quint32 nativeKey;
    bool operator==(const KeySeen&) const = default;
};

// A window that owns buttons and records the keys that reach it.
class Owner : public QWidget {
public:
    // Large enough that the 64×73 buttons placed at 10,10 or 50,50 lie fully inside it.
    Owner() { resize(300, 200); }
    std::vector<KeySeen> keys;

protected:
    // Presses and releases are appended in the order they arrive, so tests can check order as well
    // as count.
    void keyPressEvent(QKeyEvent* e) override { keys.push_back({e->type(), e->key(), e->nativeVirtualKey()}); }
    void keyReleaseEvent(QKeyEvent* e) override { keys.push_back({e->type(), e->key(), e->nativeVirtualKey()}); }
};

// Runs posted events, which is how the buttons hand keys to the parent.
void Settle() { QCoreApplication::processEvents(); }

// 32 is the native key that the parent must see on the space presses and releases the tests
// expect.
constexpr KeySeen kSpaceDown{QEvent::KeyPress, Qt::Key_Space, 32};
constexpr KeySeen kSpaceUp{QEvent::KeyRelease, Qt::Key_Space, 32};

}  // namespace

TEST(ParloBitmapButton, CreatesWithItsRectIdAndBitmaps) {
    Owner owner;
    CParloBitmapButton button;
    ASSERT_TRUE(button.Create(kMsgBoxOkRect, &owner, IDC_MSGBOX_OK));
    EXPECT_TRUE(button.LoadBitmaps(IDB_MSGBOX_OK_UP, IDB_MSGBOX_OK_DOWN));
    EXPECT_EQ(button.parentWidget(), &owner);
    EXPECT_EQ(button.geometry(), kMsgBoxOkRect);
    EXPECT_EQ(button.ControlId(), IDC_MSGBOX_OK);
    EXPECT_FALSE(button.isHidden());
    // Ids with no picture load nothing and make LoadBitmaps return false.
    EXPECT_FALSE(button.LoadBitmaps(-1, -2));  // no such picture
}

TEST(ParloBitmapButton, TheSpaceBarOnAFocusedButtonReachesTheParentNotTheButton) {
    Owner owner;
    CParloBitmapButton button;
    button.Create(QRect(10, 10, 64, 73), &owner, 1);
    button.LoadBitmaps(IDB_MSGBOX_OK_UP, IDB_MSGBOX_OK_DOWN);
    owner.show();
    button.setFocus();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    // The native virtual key is set to 32 so that the copy the parent gets can be compared with
    // kSpaceDown and kSpaceUp.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 0, 32, 0, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, 0, 32, 0, QStringLiteral(" "));
    QCoreApplication::sendEvent(&button, &press);
    QCoreApplication::sendEvent(&button, &release);
    // The keys are posted, not sent, so nothing reaches the parent until Settle runs the event
    // loop.
    EXPECT_TRUE(owner.keys.empty());  // posted, not sent
    Settle();
    EXPECT_EQ(owner.keys, (std::vector<KeySeen>{kSpaceDown, kSpaceUp}));
    EXPECT_EQ(clicked.count(), 0);
    // The space bar neither clicks this button nor leaves it shown pressed.
    EXPECT_FALSE(button.isDown());

    // Keys typed with the button focused, as the user does.
    owner.keys.clear();
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_A, Qt::ShiftModifier);
    Settle();
    std::vector<int> pressed;
    for (const auto& k : owner.keys)
        if (k.type == QEvent::KeyPress) pressed.push_back(k.key);
    // Shift with A arrives as two presses, the modifier first, and neither the space bar nor
    // Return clicked the button.
    EXPECT_EQ(pressed, (std::vector<int>{Qt::Key_Space, Qt::Key_Return, Qt::Key_Shift, Qt::Key_A}));
    EXPECT_EQ(clicked.count(), 0);
}

TEST(ParloBitmapButton, MouseClicksStillClick) {
    Owner owner;
    CParloBitmapButton button;
    button.Create(QRect(10, 10, 64, 73), &owner, 1);
    button.LoadBitmaps(IDB_MSGBOX_OK_UP, IDB_MSGBOX_OK_DOWN);
    owner.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // 30,30 lies inside the 64×73 button, so this is a real click on it.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(clicked.count(), 1);
    Settle();
    // A mouse click posts no keys to the parent.
    EXPECT_TRUE(owner.keys.empty());
    // Once disabled, a click no longer raises the count.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ParloBitmapButton, EachStateHasItsLook) {
    Owner owner;
    CParloBitmapButton button;
    button.Create(QRect(0, 0, 64, 73), &owner, 1);
    ASSERT_TRUE(button.LoadBitmaps(IDB_MSGBOX_OK_UP, IDB_MSGBOX_OK_DOWN));
    owner.show();
    // Each state is grabbed as an image; the three must differ, so the up, down and disabled looks
    // are each painted differently.
    const QImage up = button.grab().toImage();
    button.setDown(true);
    const QImage down = button.grab().toImage();
    button.setDown(false);
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    EXPECT_NE(up, down);
    EXPECT_NE(up, disabled);
    EXPECT_NE(down, disabled);
}

TEST(TalkButton, PressAndReleaseGiveTheParentSpaceDownThenUpAndTheClickArrives) {
    Owner owner;
    CTalkButton button;
    button.Create(QRect(50, 50, 64, 73), &owner, 2);
    button.LoadBitmaps(IDB_MSGBOX_YES_UP, IDB_MSGBOX_YES_DOWN);
    owner.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    // The press alone posts the space going down and shows the button down.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    Settle();
    EXPECT_EQ(owner.keys, (std::vector<KeySeen>{kSpaceDown}));
    EXPECT_TRUE(button.isDown());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    Settle();
    EXPECT_EQ(owner.keys, (std::vector<KeySeen>{kSpaceDown, kSpaceUp}));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TalkButton, ReleasingOutsideStillEndsTalkingWithoutAClick) {
    Owner owner;
    CTalkButton button;
    button.Create(QRect(50, 50, 64, 73), &owner, 2);
    owner.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // 200,150 is outside the button, so the release does not click but must still post the space
    // going up.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    Settle();
    EXPECT_EQ(owner.keys, (std::vector<KeySeen>{kSpaceDown, kSpaceUp}));
    EXPECT_EQ(clicked.count(), 0);
}

TEST(TalkButton, ADoubleClickKeepsDownAndUpPaired) {
    Owner owner;
    CTalkButton button;
    button.Create(QRect(50, 50, 64, 73), &owner, 2);
    owner.show();
    // What the platform delivers for a double click: press, release, press,
    // the double-click event, release.
    const QPoint at(20, 20);
    // Without pairing, the second press and the double-click event could each post a down, leaving
    // talking on after the last release.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), button.mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &dbl);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    // Two downs and two ups; the running count of held keys stays at 0 or 1, so each down is
    // matched before the next, and the last key is an up.
    ASSERT_EQ(owner.keys.size(), 4u);
    int held = 0;
    for (const auto& k : owner.keys) {
        held += k == kSpaceDown ? 1 : -1;
        EXPECT_TRUE(held == 0 || held == 1);
    }
    EXPECT_EQ(held, 0);
    EXPECT_EQ(owner.keys.back(), kSpaceUp);
}

TEST(TalkButton, HidingOrDisablingWhileHeldEndsTalking) {
    // Hiding and disabling are each a way the button stops getting the mouse while it is held, and
    // each must post the space going up.
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        Owner owner;
        CTalkButton button;
        button.Create(QRect(50, 50, 64, 73), &owner, 2);
        owner.show();
        QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        if (hide) button.hide();
        else button.setEnabled(false);
        Settle();
        EXPECT_EQ(owner.keys, (std::vector<KeySeen>{kSpaceDown, kSpaceUp}));
    }
}

TEST(TalkButton, KeysGoToTheParentAndAreHandledToo) {
    Owner owner;
    CTalkButton button;
    button.Create(QRect(50, 50, 64, 73), &owner, 2);
    owner.show();
    button.setFocus();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::keyClick(&button, Qt::Key_Space);
    Settle();
    // Keys typed through QTest pass to the parent with native key 0, not 32, and the button also
    // handles the space itself, which gives one click.
    EXPECT_EQ(owner.keys, (std::vector<KeySeen>{{QEvent::KeyPress, Qt::Key_Space, 0}, {QEvent::KeyRelease, Qt::Key_Space, 0}}));
    EXPECT_EQ(clicked.count(), 1);  // the space bar clicks a focused button
}
