// The main window as the room view sees it: flags the test sets, and a
// record of everything the view asked for.
#pragma once

#include "IRoomHost.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class CFakeRoomHost : public IRoomHost {
public:
    bool inRoom = false;
    int startupStage = 1;
    bool voiceActive = false;
    QString nickname = QStringLiteral("annie");
    bool listening = true;

    QStringList statuses;             // every status text set, in order
    QStringList messages;             // every OK box shown
    QStringList questions;            // every Yes/No question asked
    bool answerYes = true;
    std::vector<int> commands;        // RunCommand ids
    int leaveRoomCalls = 0;
    std::vector<QWidget*> placedChats;
    int chatClosedCalls = 0;
    std::vector<std::pair<QString, QString>> transfers;  // address, path
    QString transferFailure;          // what StartFileTransfer answers
    bool transferThrows = false;
    // Users the online-users window knows, by (address, nickname).
    std::map<std::pair<QString, QString>, UserRecord> users;
    // Runs inside a box, as its own event loop would let things happen.
    std::function<void()> whileBoxShown;
    std::function<void()> onLeaveRoom;

    QString Status() const { return statuses.isEmpty() ? QString() : statuses.last(); }

    bool IsInRoom() const override { return inRoom; }
    void SetInRoom(bool value) override { inRoom = value; }
    int StartupStage() const override { return startupStage; }
    bool IsVoiceActive() const override { return voiceActive; }
    void SetStatusText(const QString& text) override {
        if (!text.isEmpty()) statuses << text;
    }
    QString MyNickname() const override { return nickname; }
    std::optional<UserRecord> FindUserByAddressAndNick(const QString& address,
                                                      const QString& nick) const override {
        auto it = users.find({address, nick});
        if (it == users.end()) return std::nullopt;
        return it->second;
    }
    void ShowMessage(const QString& text) override {
        messages << text;
        if (whileBoxShown) whileBoxShown();
    }
    bool AskYesNo(const QString& text) override {
        questions << text;
        if (whileBoxShown) whileBoxShown();
        return answerYes;
    }
    void LeaveRoom() override {
        ++leaveRoomCalls;
        inRoom = false;
        startupStage = 1;
        if (onLeaveRoom) onLeaveRoom();
    }
    void RunCommand(int id) override { commands.push_back(id); }
    void PlaceRoomChat(QWidget* dialog) override { placedChats.push_back(dialog); }
    void RoomChatClosed() override { ++chatClosedCalls; }
    bool HasFileTransferListener() const override { return listening; }
    QString StartFileTransfer(const QString& address, const QString& path) override {
        transfers.emplace_back(address, path);
        if (transferThrows) throw 42;
        return transferFailure;
    }
};
