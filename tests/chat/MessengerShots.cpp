// Shows the private messenger in one scene and keeps it up until the process
// is ended, so that the display can be photographed. Not a test.
//
//   MessengerShots all|partner|unread
//
// all: every conversation ("Display all"); partner: the conversation with
// one partner selected; unread: two messages arrived, one opened (drawn last)
// and one still waiting (the New message button lit).
#include "CPrivTextChatWnd.h"
#include "CPrivateUnreadState.h"
#include "CQuietMessengerHost.h"
#include "MessengerIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString scene = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("all");
    CQuietMessengerHost host;
    host.lastNick = QStringLiteral("zoe");
    host.lastId = 3;
    CPrivTextChatWnd w(&host, nullptr);
    CMsgHistory* h = w.History();
    const QString from = QString::fromLatin1(kFromPrefix), to = QString::fromLatin1(kToPrefix);
    w.AddPartner(QStringLiteral("zoe"), 3);
    w.AddPartner(QStringLiteral("ben"), 2);
    h->AddMessage(from, QStringLiteral("ben"), QStringLiteral("are you coming to the jazz room tonight?"));
    h->AddMessage(to, QStringLiteral("ben"), QStringLiteral("Yes! Save me a seat, I will bring the new headset."));
    h->AddMessage(from, QStringLiteral("zoe"),
                  QStringLiteral("Did you see the photos from the trip? The one of the lighthouse at dawn "
                                 "came out really well, I want to print it."));
    h->AddMessage(to, QStringLiteral("zoe"), QStringLiteral("Not yet: send them with Send File!"));
    h->AddMessage(from, QStringLiteral("ben"), QStringLiteral("<b>great</b> & see you at 8"));
    if (scene == QLatin1String("unread")) {
        for (const char* text : {"Here they come, three files.", "And one more: the sunset over the harbour."}) {
            host.unread.m_bMarkingUnread = true;
            ++host.unread.m_nUnreadPrivate;
            h->AddMessage(from, QStringLiteral("zoe"), QString::fromLatin1(text));
        }
        h->AddMessage(from, QStringLiteral("ben"), QStringLiteral("(the room is called Jazz)"));
        // The first one opened from the tray: it comes last; one waits.
        host.unread.m_bRevealUnread = true;
        --host.unread.m_nUnreadPrivate;
        w.AddPartner(QStringLiteral("zoe"), 3);
        w.SetNoUnread(false);
        h->Refresh();
    } else if (scene == QLatin1String("partner") || scene == QLatin1String("keyboard")) {
        w.AddPartner(QStringLiteral("zoe"), 3);
        w.Edit()->setPlainText(QStringLiteral("Which one do you like best?"));
    } else {
        w.Partners()->setCurrentIndex(0);
        w.OnPartnerSelected();
    }
    w.move(40, 40);
    w.show();
    if (scene == QLatin1String("keyboard")) {
        // From the input, Tab reaches the painted Send, which shows its focus ring.
        w.BringToFront();
        QTimer::singleShot(100, &w, [&w] {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(w.Edit(), &tab);
        });
    }
    QTimer::singleShot(300, [] {
        std::printf("SHOWN\n");
        std::fflush(stdout);
    });
    return app.exec();
}
