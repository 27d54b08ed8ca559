// 1,000 private messages arriving within a second at the shown messenger,
// as the main window hands them on (each marked unread and added to the
// history), while the window keeps painting. A zero-interval timer ticks on
// every pass of the event loop; the longest gap between two ticks is the
// longest the window stayed frozen. Two ways of arriving: spread over one
// second (one message per millisecond), and all in one burst (one read of
// the socket holding all of them). Then the history's state is checked: the
// newest 1,000 lines are kept, and opening the messages works.
//
//   bench_messenger_flood [MESSAGES]       (default 1000)
#include "CPrivTextChatWnd.h"
#include "CPrivateUnreadState.h"
#include "CQuietMessengerHost.h"
#include "MessengerIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// What the main window does with one message 77.
void Receive(CPrivTextChatWnd& w, CQuietMessengerHost& host, int n) {
    host.unread.m_bMarkingUnread = true;
    ++host.unread.m_nUnreadPrivate;
    // Long enough to be broken into several lines.
    const QString text = QStringLiteral("message %1: ").arg(n) +
                         QStringLiteral("the quick brown fox jumps over the lazy dog ").repeated(1 + n % 4);
    w.History()->AddMessage(QString::fromLatin1(kFromPrefix), host.lastNick, text);
    w.SetNoUnread(false);
}

struct Result {
    double totalMs;
    double worstStallMs;
};

Result Run(int messages, bool burst) {
    CQuietMessengerHost host;
    host.lastNick = QStringLiteral("flooder");
    host.lastId = 7;
    CPrivTextChatWnd w(&host, nullptr);
    w.AddPartner(host.lastNick, 7);
    // Reading: the messages already opened are drawn, so every one costs a paint.
    w.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), worst = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
        w.History()->viewport()->repaint();
    });
    ticker.start();

    int sent = 0;
    QTimer feeder;
    feeder.setInterval(burst ? 0 : 1);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        const int upTo = burst ? messages : std::min(messages, sent + 1);
        for (; sent < upTo; ++sent) Receive(w, host, sent);
        if (sent >= messages) feeder.stop();
    });
    feeder.start();
    while (sent < messages) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Everything shown once more, and the view settled.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    const double total = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    ticker.stop();

    const CStringQueuePrivateChat* queue = w.History()->Queue();
    if (queue->LineCount() != kPrivateChatCapacity || host.unread.m_nUnreadPrivate != messages) {
        std::fprintf(stderr, "unexpected state: %d lines, %d unread\n", queue->LineCount(),
                     host.unread.m_nUnreadPrivate);
        std::exit(1);
    }
    // Opening them all, one by one.
    QElapsedTimer open;
    open.start();
    while (!w.NoUnread()) {
        w.OpenNextUnread();
        w.History()->LinesToDraw();
    }
    std::printf("  opening all %d one by one: %.1f ms\n", messages, static_cast<double>(open.nsecsElapsed()) / 1e6);
    return {total, static_cast<double>(worst) / 1e6};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int messages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    for (bool burst : {false, true}) {
        std::printf("%d messages, %s:\n", messages, burst ? "in one burst" : "one per millisecond");
        const Result r = Run(messages, burst);
        std::printf("  total %.1f ms, worst stall of the event loop %.1f ms\n", r.totalMs, r.worstStallMs);
    }
    return 0;
}
