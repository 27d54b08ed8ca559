// Shows the room as a user sees it and saves pictures of it, for people to
// look at (not a test, not installed):
//   RoomShots OUTDIR [HOLD_MS]
// Scenes: four seated avatars with the queue and the red light; the green
// light; our avatar speaking with the others turned to us; and the room chat
// docked below the window. For each it saves OUTDIR/room-<scene>-widget.png
// (the main window as it paints itself), prints "showing <scene>" and keeps
// the scene up for HOLD_MS so that an outside tool can take the screen.
#include "CDockingManager.h"
#include "CRoomView.h"
#include "CTextChatDlg.h"
#include "FakeRoomHost.h"
#include "RoomIds.h"
#include "StandInMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The demo's main window docks the chat where the real one does.
class CDemoHost : public CFakeRoomHost {
public:
    QWidget* window = nullptr;
    void PlaceRoomChat(QWidget* dialog) override {
        CFakeRoomHost::PlaceRoomChat(dialog);
        if (window) dialog->move(window->mapToGlobal(CDockingManager::Offset(CDockingManager::TextChat)));
    }
};

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = args.size() > 1 ? args.at(1) : QDir::currentPath();
    const int holdMs = args.size() > 2 ? args.at(2).toInt() : 0;
    QDir().mkpath(dir);

    CDemoHost host;
    host.nickname = QStringLiteral("annie");
    CStandInMainWindow window(&host);
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.move(40, 30);
    host.window = &window;
    CRoomView& view = window.view;

    auto shoot = [&](const char* scene) {
        window.update();
        Wait(300);
        window.grab().save(dir + QStringLiteral("/room-%1-widget.png").arg(QLatin1String(scene)));
        std::printf("showing %s\n", scene);
        std::fflush(stdout);
        Wait(holdMs);
    };

    window.show();
    // Four people sit down; we are avatar 6 (seat 2, female).
    host.startupStage = 4;
    view.ShowAvatarChoiceSeats(0x01 | 0x04 | 0x80);
    view.AvatarChosen(6);
    view.SetSeatOccupancy(0x01 | 0x20 | 0x04 | 0x80);
    view.SetSeatNicknames({"bo", "annie", "cyrus", "dana"});
    view.SetSeatAddresses({"127.0.0.3", "127.0.0.2", "127.0.0.4", "127.0.0.5"});
    view.UpdateSeatTooltips();
    view.RoomEntered();
    host.voiceActive = true;

    // Cyrus speaks, Dana waits first, we wait second: the red light.
    view.OnSpaceDown();
    view.UpdateTalkQueue({0, 3, 1, 2});
    view.SetSpeaker(3, true);
    view.Timers()->Fire(RoomTimer::Speaking);
    shoot("waiting");

    // Cyrus and Dana are done: our green light.
    view.SetSpeaker(3, false);
    view.UpdateTalkQueue({0, 1, 0, 0});
    shoot("green");

    // We hold the space bar: our mouth moves, the others turn to us; Bo
    // asks for the next turn.
    view.OnSpaceDown();
    view.UpdateTalkQueue({2, 1, 0, 0});
    view.Timers()->Fire(RoomTimer::Speaking);
    shoot("speaking");

    // The room chat, docked below the window.
    view.ShowRoomChatLine(QStringLiteral("bo : hi annie, can you hear us?"));
    view.ShowRoomChatLine(QStringLiteral("cyrus : loud and clear. The new room looks great, doesn't it? "
                                         "I like the chairs and the little table in the middle."));
    view.ShowRoomChatLine(QStringLiteral("dana : :-)"));
    view.Chat()->Input()->SetText(QStringLiteral("yes, all of you"));
    view.Chat()->SendInput();
    view.Chat()->Input()->SetText(QStringLiteral("typing..."));
    view.Timers()->Fire(RoomTimer::Speaking);
    shoot("chat");
    view.Chat()->grab().save(dir + QStringLiteral("/room-chat-dialog-widget.png"));
    return 0;
}
