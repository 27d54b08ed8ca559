// Shows one of the shell's windows and keeps it up until the process is
// ended, so that a screenshot of the display can be taken. Not a test.
//
//   ShellShots registration|profile|waiting|thankyou|about
//   ShellShots main-room OUTDIR [HOLD_MS]
//
// main-room runs the real main window against lobby and room server
// stand-ins on 127.64.0.1 and leads it through a room visit with the
// server's messages (seats, talk queue, speakers, chat lines) and the
// user's space bar. For each scene it saves OUTDIR/main-room-<scene>-widget.png
// (the window as it paints itself), prints "showing <scene>" and keeps the
// scene up for HOLD_MS so that the screen can be taken.
#include "CIncomingDispatcher.h"
#include "CInputPrivateDataDlg.h"
#include "CProtocolHost.h"
#include "CQuilloClientDlg.h"
#include "CQuilloVersionDlg.h"
#include "CTextChatDlg.h"
#include "CThankYouDlg.h"
#include "CUserDataFile.h"
#include "CWaveSound.h"
#include "LoopbackServer.h"
#include "RoomIds.h"
#include "ShellIds.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Space(QWidget* window, bool down) {
    QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(window, &key);
}

int MainRoom(const QString& dir, int holdMs) {
    QDir().mkpath(dir);
    QTemporaryDir data;
    QDir::setCurrent(data.path());
    UserRecord record;
    record.TalkId = 1001;
    SetRecordText(record.Name, "Annie Ames");
    SetRecordText(record.Nickname, "annie");
    SetRecordText(record.Email, "annie@example.org");
    SetRecordText(record.AgeGroup, "20-25");
    record.Gender = 1;
    SetRecordText(record.ZipCode, "12345");
    SetRecordText(record.Country, "Algeria");
    CUserDataFile().SaveUserData(record);

    const char* host = "127.64.0.1";
    CLoopbackServer lobby(QHostAddress(QString::fromLatin1(host)), 1702);
    CLoopbackServer roomServer(QHostAddress(QString::fromLatin1(host)), 1711);
    if (!lobby.IsListening() || !roomServer.IsListening()) {
        std::fprintf(stderr, "%s:1702 or :1711 is taken\n", host);
        return 1;
    }
    CWaveSound::SetOutputEnabled(false);
    CQuilloClientApp::Options options;
    options.m_strServer = QString::fromLatin1(host);
    options.m_strWebBase = QStringLiteral("http://127.64.0.9:9");
    CQuilloClientDlg dlg(options);
    CProtocolHost protocol;
    CProtocolHost::Install(&dlg, &protocol);
    if (!dlg.OnInitDialog()) return 1;
    dlg.Timers().Kill(TIMER_AFTER_START);

    auto dispatch = [](const std::string& text) { DispatchMessageText(text); };
    auto shoot = [&](const char* scene) {
        dlg.update();
        Wait(400);
        dlg.grab().save(dir + QStringLiteral("/main-room-%1-widget.png").arg(QLatin1String(scene)));
        std::printf("showing %s\n", scene);
        std::fflush(stdout);
        Wait(holdMs);
    };

    // The lobby sends us to a room; Bo sits on seat 1.
    dispatch(std::string("63^") + host + "^1^voice^");
    dispatch("2^1^0^0^0^");
    shoot("choose");

    // We take seat 2 (a female user: avatar 6); Cyrus and Dana come too.
    SendWindowMessage(&dlg, WM_CLIENT_AVATAR_CHOSEN, 2, 0);
    dispatch("11^1^6^3^8^bo^annie^cyrus^dana^127.0.0.3^127.0.0.2^127.0.0.4^127.0.0.5^");
    dispatch("14^");
    dlg.activateWindow();

    // Cyrus speaks, Dana waits first, we second: the red light.
    Space(&dlg, true);
    Space(&dlg, false);
    dispatch("6^0^3^1^2^");
    dispatch("8^3^");
    dlg.Room().Timers()->Fire(RoomTimer::Speaking);
    shoot("waiting");

    // Cyrus and Dana are done: our green light.
    dispatch("9^3^");
    dispatch("6^0^1^0^0^");
    shoot("green");

    // We hold the space bar: our mouth moves, the others turn to us; Bo
    // asks for the next turn.
    Space(&dlg, true);
    dispatch("6^2^1^0^0^");
    dlg.Room().Timers()->Fire(RoomTimer::Speaking);
    shoot("speaking");

    // The room chat opens with the first line and docks below the window.
    dispatch("13^bo : hi annie, can you hear us?^");
    dispatch("13^cyrus : loud and clear. The new room looks great, doesn't it? I like the chairs.^");
    dispatch("13^dana : :-)^");
    if (CTextChatDlg* chat = dlg.Room().Chat()) {
        chat->Input()->SetText(QStringLiteral("yes, all of you"));
        chat->SendInput();
        chat->Input()->SetText(QStringLiteral("typing..."));
    }
    dlg.Room().Timers()->Fire(RoomTimer::Speaking);
    shoot("chat");
    Space(&dlg, false);

    CProtocolHost::Install(nullptr, nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("registration");
    if (which == QLatin1String("main-room"))
        return MainRoom(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath(),
                        argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0);
    UserRecord record;
    SetRecordText(record.Nickname, "ada");
    SetRecordText(record.Email, "ada@example.org");
    SetRecordText(record.AgeGroup, "20-25");
    record.Gender = 1;
    SetRecordText(record.ZipCode, "12345");
    SetRecordText(record.Country, "Algeria");

    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("registration") || which == QLatin1String("profile")) {
        auto form = std::make_unique<CInputPrivateDataDlg>(&record, which == QLatin1String("profile"));
        form->SetTalkId(1001);
        form->SetLocationText("LOBBY");
        window = std::move(form);
        window->show();
    } else if (which == QLatin1String("waiting") || which == QLatin1String("thankyou")) {
        auto dlg = std::make_unique<CThankYouDlg>(QStringLiteral("ada"), 1001,
                                                  which == QLatin1String("waiting") ? kWaitingForm : kThankYouForm);
        dlg->ShowModeless();
        dlg->Timers().KillAll();  // stays up for the picture
        window = std::move(dlg);
    } else if (which == QLatin1String("about")) {
        window = std::make_unique<CQuilloVersionDlg>();
        window->show();
    } else {
        std::fprintf(stderr, "unknown window %s\n", argv[1]);
        return 2;
    }
    QTimer::singleShot(200, [] {
        std::puts("SHOWN");
        std::fflush(stdout);
    });
    return app.exec();
}
