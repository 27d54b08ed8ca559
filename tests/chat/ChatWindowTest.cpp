// The room chat window under simulated input: the four-line display and
// its scrolling, sending with Return and the Send tab, the 256-character
// limit, the space bar handed to the main window and back, and closing.
#include "CTextChatDlg.h"
#include "ChatIds.h"
#include "ITextChatHost.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts in failure messages, readable.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Every character measures 5 pixels, so a width follows from the length alone: 67 characters come
// to 335 pixels, within the 338 the display's queue is given in SetUp.
int Fixed(const QString& text) { return 5 * static_cast<int>(text.size()); }

// The main window as the chat sees it: it forms and shows the line as the
// main window does, and runs SendInput on Return.
class FakeChatHost : public ITextChatHost {
public:
    // Wired in SetUp after the dialog exists. While it is null the host only records, and nothing
    // is echoed back into a display.
    CTextChatDlg* dialog = nullptr;
    QStringList sent;
    int returns = 0;
    // Echoes each sent line into the display with a "me : " prefix, so a test can check both what
    // reached the host and what the queue shows ("me : hello room").
    void SendRoomChatLine(const QString& text) override {
        sent << text;
        if (dialog) dialog->AddChatLine(QStringLiteral("me : ") + text, true);
    }
    // Return in the input reaches SendInput only through this call, so returns shows that the key
    // was routed out to the host and back.
    void ChatReturnPressed() override {
        ++returns;
        if (dialog) dialog->SendInput();
    }
};

// Records the window messages it is posted.
class MessageSink : public QObject, public IWindowMessageTarget {
public:
    // Message ids in arrival order. The close test expects exactly one WM_CLIENT_CHAT_CLOSED here.
    std::vector<int> messages;
    // Returning true marks every message as handled.
    bool OnWindowMessage(int msg, quint64, qint64) override {
        messages.push_back(msg);
        return true;
    }
    // Posted window messages arrive as events. DispatchWindowMessage gets the first try, and
    // ordinary QObject handling runs only when it declines.
    bool event(QEvent* e) override { return DispatchWindowMessage(e, this) || QObject::event(e); }
};

class ChatWindow : public ::testing::Test {
protected:
    // The main window is shown before the dialog is built with it as parent. The queue is replaced
    // before any line is added, so every line is broken by Fixed. Focus starts in the input, where
    // key events and the focus checks expect it.
    void SetUp() override {
        main.resize(574, 450);
        // Without a focus policy the main window could not take focus when the space bar is handed
        // over.
        main.setFocusPolicy(Qt::StrongFocus);
        main.show();
        dialog = std::make_unique<CTextChatDlg>(&host, &main, &sink);
        host.dialog = dialog.get();
        // Exact widths: 5 pixels a character.
        dialog->Display()->SetQueue(std::make_unique<CStringQueue>(kRoomChatCapacity, 338, Fixed));
        dialog->show();
        dialog->activateWindow();
        dialog->Input()->setFocus();
    }

    // Adds the next n lines: "line 1", "line 2", ...
    void AddLines(int n) {
        for (int i = 0; i < n; ++i) dialog->AddChatLine(QStringLiteral("line %1").arg(++m_nLines), false);
    }
    // An inclusive range: Lines(6, 9) is four lines.
    QStringList Lines(int first, int last) {
        QStringList out;
        for (int i = first; i <= last; ++i) out << QStringLiteral("line %1").arg(i);
        return out;
    }
    CStringQueue* Queue() { return dialog->Display()->Queue(); }
    // Paints the display as the screen would (following moves the view end).
    void Paint() { dialog->Display()->grab(); }
    void Click(QPoint p) { QTest::mouseClick(dialog.get(), Qt::LeftButton, Qt::NoModifier, p); }

    QWidget main;
    FakeChatHost host;
    MessageSink sink;
    // Members are destroyed in reverse order, so the dialog goes before sink, host and main, which
    // it was given pointers to.
    std::unique_ptr<CTextChatDlg> dialog;
    int m_nLines = 0;
};

}  // namespace

TEST_F(ChatWindow, TheDisplayShowsUpToFourLinesOldestFirst) {
    AddLines(3);
    EXPECT_EQ(dialog->Display()->VisibleLines(), Lines(1, 3));
    AddLines(1);
    EXPECT_EQ(dialog->Display()->VisibleLines(), Lines(1, 4));
}

TEST_F(ChatWindow, WhenFollowingTheFifthLinePushesTheFirstOutOfView) {
    dialog->Display()->SetFollow(true);
    AddLines(5);
    EXPECT_EQ(dialog->Display()->VisibleLines(), Lines(2, 5));
    Paint();
    // Following leaves the view end one short of the newest line.
    EXPECT_EQ(Queue()->ViewEnd(), 4);
}

TEST_F(ChatWindow, TheArrowsScrollWhileHeldAndStopAtTheEnds) {
    AddLines(10);
    // Not following, the view end sits at the line count.
    ASSERT_EQ(Queue()->ViewEnd(), 10);
    dialog->SendInput();  // an empty send only sets following
    EXPECT_TRUE(dialog->Display()->IsFollowing());
    Paint();
    // Once painted while following, the view end stands one short of the newest line.
    ASSERT_EQ(Queue()->ViewEnd(), 9);

    // The up and down arrows on the display's right edge; ButtonAt maps nearby points to UpButton
    // and DownButton in the geometry test.
    const QPoint up(368, 4), down(368, 57);
    // Pressing an arrow turns following off and starts the held scroll.
    QTest::mousePress(dialog.get(), Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_FALSE(dialog->Display()->IsFollowing());
    EXPECT_TRUE(dialog->IsScrollUpHeld());
    EXPECT_TRUE(dialog->IsPressed(CTextChatDlg::UpButton));
    // The view end stood one short of the newest line: the view steps back at once.
    EXPECT_EQ(dialog->Display()->VisibleLines(), Lines(6, 9));
    for (int tick = 0; tick < 3; ++tick) ASSERT_TRUE(dialog->Timers()->Fire(TIMER_CHAT_SCROLL));
    EXPECT_EQ(dialog->Display()->VisibleLines(), Lines(3, 6));
    // From a view end of 6, five ticks would pass the top; the view stops at 4, so four lines
    // still fill the display.
    for (int tick = 0; tick < 5; ++tick) dialog->Timers()->Fire(TIMER_CHAT_SCROLL);
    EXPECT_EQ(Queue()->ViewEnd(), 4);  // the top: four lines still show
    QTest::mouseRelease(dialog.get(), Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_FALSE(dialog->IsScrollUpHeld());
    EXPECT_FALSE(dialog->IsPressed(CTextChatDlg::UpButton));
    // Once released, a tick no longer moves the view.
    dialog->Timers()->Fire(TIMER_CHAT_SCROLL);
    EXPECT_EQ(Queue()->ViewEnd(), 4);

    QTest::mousePress(dialog.get(), Qt::LeftButton, Qt::NoModifier, down);
    // Twenty ticks are more than enough; the view stops at the line count, 10.
    for (int tick = 0; tick < 20; ++tick) dialog->Timers()->Fire(TIMER_CHAT_SCROLL);
    EXPECT_EQ(Queue()->ViewEnd(), 10);
    EXPECT_EQ(dialog->Display()->VisibleLines(), Lines(7, 10));
    QTest::mouseRelease(dialog.get(), Qt::LeftButton, Qt::NoModifier, down);

    // Scrolled, not following: a new line moves the view end along with it.
    dialog->Display()->SetFollow(false);
    Queue()->SetViewEnd(6);
    AddLines(1);
    EXPECT_EQ(Queue()->ViewEnd(), 7);
}

// Return goes through the host (returns is 1), which calls SendInput. That sends the text, empties
// the input, and the echo becomes the only line in the queue.
TEST_F(ChatWindow, ReturnSendsTheInputAndEmptiesIt) {
    QTest::keyClicks(dialog->Input(), QStringLiteral("hello room"));
    QTest::keyClick(dialog->Input(), Qt::Key_Return);
    EXPECT_EQ(host.returns, 1);
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("hello room")});
    EXPECT_TRUE(dialog->Input()->Text().isEmpty());
    EXPECT_EQ(Queue()->Lines(), QStringList{QStringLiteral("me : hello room")});

    // An empty input sends nothing; Escape and Return type nothing.
    QTest::keyClick(dialog->Input(), Qt::Key_Return);
    // Neither the keypad Enter nor Escape may send the now empty input, and Escape must not close
    // the window.
    QTest::keyClick(dialog->Input(), Qt::Key_Enter);
    QTest::keyClick(dialog->Input(), Qt::Key_Escape);
    EXPECT_EQ(host.sent.size(), 1);
    EXPECT_TRUE(dialog->Input()->Text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

// The exact 256 characters go whole, 258 characters are cut to the same 256, and a newline becomes
// a space so the line stays on one row.
TEST_F(ChatWindow, ALineIsSentWithAtMost256CharactersOnOneRow) {
    const QString exact(256, QLatin1Char('x'));
    dialog->Input()->SetText(exact);
    dialog->SendInput();
    dialog->Input()->SetText(exact + QStringLiteral("yz"));
    dialog->SendInput();
    dialog->Input()->SetText(QStringLiteral("two\nrows"));
    dialog->SendInput();
    EXPECT_EQ(host.sent, (QStringList{exact, exact, QStringLiteral("two rows")}));
}

// An incoming line must not touch the input; typing afterwards continues where it stopped.
TEST_F(ChatWindow, IncomingLinesKeepWhatIsBeingTyped) {
    QTest::keyClicks(dialog->Input(), QStringLiteral("half a"));
    dialog->AddChatLine(QStringLiteral("bo : hi"), false);
    EXPECT_EQ(dialog->Input()->Text(), QStringLiteral("half a"));
    QTest::keyClicks(dialog->Input(), QStringLiteral(" sentence"));
    EXPECT_EQ(dialog->Input()->Text(), QStringLiteral("half a sentence"));
}

TEST_F(ChatWindow, AHeldSpaceBarGoesToTheMainWindowAndComesBack) {
    QTest::keyClicks(dialog->Input(), QStringLiteral("hi"));
    // Three spaces are typed as ordinary text and the count stays below the hand-over.
    for (int i = 0; i < 3; ++i) QTest::keyClick(dialog->Input(), Qt::Key_Space);
    EXPECT_EQ(dialog->Input()->Text(), QStringLiteral("hi   "));
    EXPECT_FALSE(dialog->HasHandedOverSpace());

    // A key-down without a release, the fourth in a row, hands the space over. The typed spaces
    // are removed and the count resets.
    QTest::keyPress(dialog->Input(), Qt::Key_Space);  // the fourth key-down
    EXPECT_TRUE(dialog->HasHandedOverSpace());
    EXPECT_EQ(dialog->Input()->Text(), QStringLiteral("hi"));
    EXPECT_EQ(dialog->Input()->SpaceCount(), 0);
    // The focus change is not immediate, so QTRY_COMPARE polls until main has the focus.
    QTRY_COMPARE(QApplication::focusWidget(), &main);

    // Taking the caret back ends the hand-over, returns focus to the input, and typing appends to
    // "hi".
    dialog->MoveCaretToEnd();
    EXPECT_FALSE(dialog->HasHandedOverSpace());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->Input()));
    QTest::keyClicks(dialog->Input(), QStringLiteral("!"));
    EXPECT_EQ(dialog->Input()->Text(), QStringLiteral("hi!"));
}

TEST_F(ChatWindow, OnlySpacesInARowCountAndALeadingSpaceGoesWithThem) {
    // Another key between the spaces starts the count again.
    QTest::keyClicks(dialog->Input(), QStringLiteral("a  b  c  "));
    EXPECT_FALSE(dialog->HasHandedOverSpace());
    EXPECT_EQ(dialog->Input()->SpaceCount(), 2);

    dialog->Input()->SetText(QString());
    QTest::keyClicks(dialog->Input(), QStringLiteral(" go"));
    // " go" and then four pressed spaces: the hand-over strips the leading space together with
    // them, leaving "go".
    for (int i = 0; i < 4; ++i) QTest::keyPress(dialog->Input(), Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(dialog->HasHandedOverSpace());
    EXPECT_EQ(dialog->Input()->Text(), QStringLiteral("go"));
}

TEST_F(ChatWindow, TheSendTabSendsAndTheCloseTabCloses) {
    dialog->Input()->SetText(QStringLiteral("by mouse"));
    // A point on the Send tab. The click sends, leaves the button released and posts no window
    // message.
    Click(QPoint(350, 96));
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("by mouse")});
    EXPECT_FALSE(dialog->IsPressed(CTextChatDlg::SendButton));
    EXPECT_TRUE(sink.messages.empty());

    // A point on the Close tab. Closing hides the dialog and posts WM_CLIENT_CHAT_CLOSED, which
    // arrives later, hence the polling.
    Click(QPoint(50, 94));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->IsClosed());
    QTRY_COMPARE(sink.messages, std::vector<int>{WM_CLIENT_CHAT_CLOSED});
}

TEST_F(ChatWindow, DraggingOffATabCancelsIt) {
    dialog->Input()->SetText(QStringLiteral("not yet"));
    QTest::mousePress(dialog.get(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 96));
    EXPECT_TRUE(dialog->IsPressed(CTextChatDlg::SendButton));
    // The move reports the left button as still held, so it reads as a drag off the tab.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 96), dialog->mapToGlobal(QPointF(200, 96)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &move);
    EXPECT_FALSE(dialog->IsPressed(CTextChatDlg::SendButton));
    // A release away from the tab must not send.
    QTest::mouseRelease(dialog.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 96));
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(ChatWindow, TheWindowHasItsSkinShapeAndPlaces) {
    EXPECT_EQ(dialog->size(), kChatDialogSize);
    EXPECT_EQ(dialog->Display()->geometry(), kChatDisplayRect);
    EXPECT_EQ(dialog->Display()->ControlId(), IDC_CHAT_DISPLAY);
    EXPECT_EQ(dialog->Input()->geometry(), kChatInputRect);
    EXPECT_EQ(dialog->Input()->ControlId(), IDC_CHAT_INPUT);
    EXPECT_EQ(CTextChatDlg::ButtonAt(QPoint(338, 90)), CTextChatDlg::SendButton);
    // Just right of Send, and in the middle of the display, there is no button.
    EXPECT_EQ(CTextChatDlg::ButtonAt(QPoint(375, 90)), -1);
    EXPECT_EQ(CTextChatDlg::ButtonAt(QPoint(91, 98)), CTextChatDlg::CloseButton);
    EXPECT_EQ(CTextChatDlg::ButtonAt(QPoint(363, 0)), CTextChatDlg::UpButton);
    EXPECT_EQ(CTextChatDlg::ButtonAt(QPoint(372, 61)), CTextChatDlg::DownButton);
    EXPECT_EQ(CTextChatDlg::ButtonAt(QPoint(100, 30)), -1);
#ifdef QUILLO_HAVE_SKIN_DATA
    // The mask is checked only when skin data is present.
    EXPECT_TRUE(dialog->mask().contains(QPoint(200, 50)));
    EXPECT_FALSE(dialog->mask().contains(QPoint(2, 60)));
#endif
}

TEST(ChatDisplay, BuiltOnItsWindowItBreaksToTheWindowsWidth) {
    QWidget parent;
    CStaticChatWnd display;
    // Create builds its own queue from the window's width, not from Fixed.
    ASSERT_TRUE(display.Create(kChatDisplayRect, &parent, IDC_CHAT_DISPLAY));
    ASSERT_NE(display.Queue(), nullptr);
    EXPECT_EQ(display.Queue()->LineWidth(), 338);
    EXPECT_EQ(display.Queue()->Capacity(), kRoomChatCapacity);
    // Lines the real measurer broke stay within the display when drawn.
    display.Queue()->AddChatText(QStringLiteral("cyrus : ") + QStringLiteral("all work and no play ").repeated(12));
    const QFontMetrics drawn(display.DisplayFont());
    // Requires that the text really broke; otherwise the loop below would check a single line and
    // prove little.
    ASSERT_GT(display.Queue()->size(), 1);
    for (const QString& line : display.Queue()->Lines()) EXPECT_LE(drawn.horizontalAdvance(line), 338) << line.toStdString();
    // Four rows fit the display.
    EXPECT_LE(4 * drawn.height(), kChatDisplayRect.height());
}

// A line the wire's code page cannot carry is not sent with question marks
// for letters: the window says which characters, and the input keeps them.
TEST_F(ChatWindow, ALineWithUnsendableCharactersIsNotSentAndSaysWhy) {
    // A text with characters the wire's code page cannot carry. Nothing is sent, the input keeps
    // the text, and the display names the offending run in quotes.
    const QString greek = QStringLiteral("\u03B3\u03B5\u03B9\u03B1 sou");
    dialog->Input()->SetText(greek);
    dialog->SendInput();
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(dialog->Input()->Text(), greek);
    const QString shown = Queue()->Lines().join(QLatin1Char(' '));
    EXPECT_TRUE(shown.contains(QStringLiteral("Not sent.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("'\u03B3\u03B5\u03B9\u03B1'")));
    // Mended, it goes.
    dialog->Input()->SetText(QStringLiteral("geia sou \u00E9\u20AC"));
    dialog->SendInput();
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("geia sou \u00E9\u20AC")});
}

TEST_F(ChatWindow, TheWheelScrollsALineANotch) {
    AddLines(10);
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(100, 30), dialog->mapToGlobal(QPointF(100, 30)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(dialog.get(), &e);
    };
    // One notch of 120 scrolls one line up and turns following off: 10 becomes 9.
    wheel(120);
    EXPECT_FALSE(dialog->Display()->IsFollowing());
    EXPECT_EQ(Queue()->ViewEnd(), 9);
    // Partial deltas add up: two halves make one line.
    wheel(60);  // half a notch, twice
    wheel(60);
    EXPECT_EQ(Queue()->ViewEnd(), 8);
    for (int i = 0; i < 10; ++i) wheel(120);
    // Ten more notches stop at the top, a view end of 4.
    EXPECT_EQ(Queue()->ViewEnd(), 4);  // the top: four lines still show
    // Minus 240 is two notches down: 4 becomes 6.
    wheel(-240);
    EXPECT_EQ(Queue()->ViewEnd(), 6);
}
