// A main window that lets every server event pass without effect: the base
// for benchmarks and fuzz targets that care about one or two events and
// override only those.
#pragma once

#include "IServerEvents.h"

// Every override either does nothing or returns false, and none keeps any state, so a derived test
// double only needs to override the events it checks.
class CIgnoringServerEvents : public IServerEvents {
public:
    // Reporting neither room entry nor voice as active keeps callers on their not-in-progress
    // paths.
    bool IsEnteringRoom() const override { return false; }
    bool IsVoiceActive() const override { return false; }
    // The flag is dropped, so IsVoiceActive still answers false after this call.
    void SetVoiceActive(bool) override {}
    void ClearWaitingForReply() override {}
    void StopRequestTimer() override {}
    void ShowAvatarChoice(std::uint8_t) override {}
    void AvatarTaken() override {}
    void UpdateTalkQueue(const TalkQueue&) override {}
    void SetSpeaker(int, bool) override {}
    void SetSeatOccupancy(std::uint8_t) override {}
    void SetSeatNicknames(const std::array<std::string, kSeatCount>&) override {}
    void SetSeatAddresses(const std::array<std::string, kSeatCount>&) override {}
    void UpdateSeatTooltips() override {}
    void ShowRoomChatLine(const std::string&) override {}
    void RoomEntered() override {}
    void BusyNotice() override {}
    void RegistrationConfirmed(std::int32_t) override {}
    // User-list updates, invitations, requests, chat lines, notices and private messages from here
    // to the end are all discarded; none of these overrides opens a window or dialog or forwards
    // anything.
    void ForwardUserListUpdate(const UserListUpdate&) override {}
    void InvitationReceived(std::int32_t, const std::string&, const std::string&) override {}
    void NoFreeRooms() override {}
    void JoinRequestReceived(std::int32_t, const std::string&, const std::string&) override {}
    void InvitationDeclined(std::int32_t, const std::string&) override {}
    void ConferenceFull() override {}
    void RequestAnswered() override {}
    void JoinRequestDeclined(std::int32_t, const std::string&) override {}
    void ServerRedirect(const std::string&) override {}
    void AllServersBusy() override {}
    void ShowNotice(const std::string&) override {}
    void PrivateMessageReceived(const std::string&, const std::string&, std::int32_t) override {}
};
