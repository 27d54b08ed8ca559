// Fakes of the main window and the protocol host that write every call they
// receive, in order, into one shared list, so a test reads exactly what the
// dispatcher did.
#pragma once

#include "IProtocolHost.h"
#include "IServerEvents.h"

#include <functional>
#include <string>
#include <vector>

// Implements both interfaces on one object, so the dispatcher's window calls and host calls land
// in a single ordered log. The queries IsEnteringRoom, IsVoiceActive and HasRoomConnection only
// return the public flags and are never logged, so calls holds operations alone.
class CRecordingEvents : public IServerEvents, public IProtocolHost {
public:
    // One formatted string per operation, in call order, such as SetSpeaker(3,on) or
    // SetSeatOccupancy(0x05); tests compare against these exact texts.
    std::vector<std::string> calls;
    // The update records themselves are kept beside their text form, for fields the text leaves
    // out; the room name is printed only for InRoom.
    std::vector<UserListUpdate> userUpdates;

    bool enteringRoom = false;
    bool voiceActive = false;
    bool hasRoomConnection = false;
    // The result OpenRoomConnection reports, which it also copies into hasRoomConnection; set it
    // false to make opening fail.
    bool openSucceeds = true;
    // Runs inside an operation, as a modal loop would (name of the operation).
    std::function<void(const std::string&)> duringCall;

    bool IsEnteringRoom() const override { return enteringRoom; }
    bool IsVoiceActive() const override { return voiceActive; }
    // The flag changes before the call is logged, so a duringCall hook already sees the new
    // IsVoiceActive value.
    void SetVoiceActive(bool active) override {
        voiceActive = active;
        Add("SetVoiceActive(" + Flag(active) + ")");
    }
    void ClearWaitingForReply() override { Add("ClearWaitingForReply()"); }
    void StopRequestTimer() override { Add("StopRequestTimer()"); }

    void ShowAvatarChoice(std::uint8_t mask) override { Add("ShowAvatarChoice(" + Hex(mask) + ")"); }
    void AvatarTaken() override { Add("AvatarTaken()"); }
    // Prints the first four queue entries in index order, e.g. UpdateTalkQueue(6,0,0,0).
    void UpdateTalkQueue(const TalkQueue& q) override {
        Add("UpdateTalkQueue(" + std::to_string(q[0]) + "," + std::to_string(q[1]) + "," +
            std::to_string(q[2]) + "," + std::to_string(q[3]) + ")");
    }
    void SetSpeaker(int avatar, bool talking) override {
        Add("SetSpeaker(" + std::to_string(avatar) + "," + (talking ? "on" : "off") + ")");
    }
    void SetSeatOccupancy(std::uint8_t mask) override { Add("SetSeatOccupancy(" + Hex(mask) + ")"); }
    // Joins slots 0 to 3 with '|', so an empty nickname shows as two adjacent bars.
    void SetSeatNicknames(const std::array<std::string, kSeatCount>& n) override {
        Add("SetSeatNicknames(" + n[0] + "|" + n[1] + "|" + n[2] + "|" + n[3] + ")");
    }
    void SetSeatAddresses(const std::array<std::string, kSeatCount>& a) override {
        Add("SetSeatAddresses(" + a[0] + "|" + a[1] + "|" + a[2] + "|" + a[3] + ")");
    }
    void UpdateSeatTooltips() override { Add("UpdateSeatTooltips()"); }
    void ShowRoomChatLine(const std::string& line) override { Add("ShowRoomChatLine(" + line + ")"); }
    void RoomEntered() override { Add("RoomEntered()"); }
    void BusyNotice() override { Add("BusyNotice()"); }
    void RegistrationConfirmed(std::int32_t id) override {
        Add("RegistrationConfirmed(" + std::to_string(id) + ")");
    }
    void ForwardUserListUpdate(const UserListUpdate& u) override {
        // Indexed by the integer value of UserListUpdateKind, so these names are read in the order
        // of that enum's values.
        static const char* const kinds[] = {"Add", "InRoom", "InLobby", "Left"};
        userUpdates.push_back(u);
        std::string call = std::string("ForwardUserListUpdate(") + kinds[static_cast<int>(u.kind)] + "," +
                           std::to_string(u.userId);
        if (u.kind == UserListUpdateKind::InRoom) call += "," + u.roomName;
        Add(call + ")");
    }
    void InvitationReceived(std::int32_t id, const std::string& nick, const std::string& text) override {
        Add("InvitationReceived(" + std::to_string(id) + "," + nick + "," + text + ")");
    }
    void NoFreeRooms() override { Add("NoFreeRooms()"); }
    void JoinRequestReceived(std::int32_t id, const std::string& nick, const std::string& text) override {
        Add("JoinRequestReceived(" + std::to_string(id) + "," + nick + "," + text + ")");
    }
    void InvitationDeclined(std::int32_t id, const std::string& reply) override {
        Add("InvitationDeclined(" + std::to_string(id) + "," + reply + ")");
    }
    void ConferenceFull() override { Add("ConferenceFull()"); }
    void RequestAnswered() override { Add("RequestAnswered()"); }
    void JoinRequestDeclined(std::int32_t id, const std::string& reply) override {
        Add("JoinRequestDeclined(" + std::to_string(id) + "," + reply + ")");
    }
    void ServerRedirect(const std::string& address) override { Add("ServerRedirect(" + address + ")"); }
    void AllServersBusy() override { Add("AllServersBusy()"); }
    void ShowNotice(const std::string& text) override { Add("ShowNotice(" + text + ")"); }
    void PrivateMessageReceived(const std::string& nick, const std::string& text, std::int32_t id) override {
        Add("PrivateMessageReceived(" + nick + "," + text + "," + std::to_string(id) + ")");
    }

    bool HasRoomConnection() const override { return hasRoomConnection; }
    // The attempt is logged even when it fails, and hasRoomConnection takes the openSucceeds
    // value, so after a failed open HasRoomConnection reports false.
    bool OpenRoomConnection(const std::string& host, int portBase) override {
        Add("OpenRoomConnection(" + host + "," + std::to_string(portBase) + ")");
        hasRoomConnection = openSucceeds;
        return openSucceeds;
    }
    void StartVoiceHost(const std::string& voiceArg, const std::string& startArg) override {
        Add("StartVoiceHost(" + voiceArg + "," + startArg + ")");
    }

private:
    static std::string Flag(bool b) { return b ? "1" : "0"; }
    // Two uppercase hex digits from the high and low nibble: 15 gives "0x0F" and 160 gives "0xA0".
    static std::string Hex(std::uint8_t v) {
        static const char digits[] = "0123456789ABCDEF";
        return std::string("0x") + digits[v >> 4] + digits[v & 15];
    }
    // The hook runs after the call is recorded, so anything it triggers is logged after this
    // entry, nested the way a modal loop would nest it.
    void Add(const std::string& call) {
        calls.push_back(call);
        if (duringCall) duringCall(call);
    }
};
