// The client's protocol host: opens the room connection that a room
// assignment names and starts the voice host. Install() makes the
// dispatcher the receiver of every connection's messages.
#pragma once

#include "IProtocolHost.h"

class CVoiceHostLink;
class IServerEvents;

class CProtocolHost : public IProtocolHost {
public:
    explicit CProtocolHost(CVoiceHostLink& voice);
    CProtocolHost();

    bool HasRoomConnection() const override;
    // A connect that fails leaves no room connection behind, so that a later
    // assignment can try again.
    bool OpenRoomConnection(const std::string& host, int portBase) override;
    void StartVoiceHost(const std::string& voiceArg, const std::string& startArg) override;

    // Sets g_pServerEvents and g_pProtocolHost and hands every connection's
    // texts to DispatchMessageText. Null pointers stop the dispatch.
    static void Install(IServerEvents* window, IProtocolHost* host);

private:
    CVoiceHostLink& m_voice;
};
