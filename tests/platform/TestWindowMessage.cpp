/*
 * Tests the window-message helpers. PostWindowMessage queues a message for a QObject, while
 * SendWindowMessage delivers it at once; both reach a receiver whose event() calls
 * DispatchWindowMessage, which hands the message to IWindowMessageTarget::OnWindowMessage.
 * Receiver records each message and the thread it ran on.
 */
#include "PlatformIds.h"
#include "WindowMessage.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <QThread>

#include <tuple>
#include <vector>

namespace {

// A receiver as a window would be: its event() hands window messages on.
class Receiver : public QObject, public IWindowMessageTarget {
public:
    bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) override {
        got.emplace_back(msg, wParam, lParam);
        thread = QThread::currentThread();
        return msg != 0;  // 0 stands for a message this window does not handle
    }
    bool event(QEvent* e) override {
        // Events that are not window messages go on to QObject::event.
        if (DispatchWindowMessage(e, this)) return true;
        return QObject::event(e);
    }
    std::vector<std::tuple<int, quint64, qint64>> got;
    QThread* thread = nullptr;
};

}  // namespace

TEST(WindowMessage, PostIsQueuedAndSendIsImmediate) {
    Receiver r;
    EXPECT_TRUE(PostWindowMessage(&r, 600, 3, -1));
    // Nothing has arrived yet, and the Send below is recorded first even though it was made
    // second.
    EXPECT_TRUE(r.got.empty());
    EXPECT_TRUE(SendWindowMessage(&r, WM_BRING_TO_FRONT, 7, 8));
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0], std::make_tuple(WM_BRING_TO_FRONT, quint64(7), qint64(8)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.got.size() == 2; }, 5000));
    EXPECT_EQ(r.got[1], std::make_tuple(600, quint64(3), qint64(-1)));
}

TEST(WindowMessage, SendReportsWhetherTheReceiverHandledIt) {
    Receiver r;
    // Send reports false for a message the target declines, for an object without the handler and
    // for null. Post to null fails too.
    EXPECT_FALSE(SendWindowMessage(&r, 0, 0, 0));
    QObject plain;  // no window-message handling at all
    EXPECT_FALSE(SendWindowMessage(&plain, 600, 0, 0));
    EXPECT_FALSE(SendWindowMessage(nullptr, 600, 0, 0));
    EXPECT_FALSE(PostWindowMessage(nullptr, 600, 0, 0));
}

TEST(WindowMessage, OtherEventsTakeTheNormalPath) {
    QEvent other(QEvent::User);
    Receiver r;
    EXPECT_FALSE(DispatchWindowMessage(&other, &r));
    EXPECT_TRUE(r.got.empty());
}

TEST(WindowMessage, APostedMessageToADeletedReceiverIsDropped) {
    auto* r = new Receiver;
    // Post's result is ignored here; the test only checks that processing events after the delete
    // does not reach the freed receiver.
    PostWindowMessage(r, 600, 0, 0);
    delete r;
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST(WindowMessage, WorkerThreadsPostAndSendToTheMainThread) {
    Receiver r;
    bool sentHandled = false;
    QThread* worker = QThread::create([&] {
        PostWindowMessage(&r, 605, 1, 0);
        sentHandled = SendWindowMessage(&r, 606, 2, 0);  // waits for the main thread
    });
    worker->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 5000));
    worker->wait();
    delete worker;
    QCoreApplication::processEvents();
    // Both messages ran on the main thread in the order the worker issued them, and the worker's
    // Send got back the handler's answer.
    EXPECT_TRUE(sentHandled);
    ASSERT_EQ(r.got.size(), 2u);
    EXPECT_EQ(std::get<0>(r.got[0]), 605);
    EXPECT_EQ(std::get<0>(r.got[1]), 606);
    EXPECT_EQ(r.thread, QThread::currentThread());
}
