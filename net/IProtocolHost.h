// What the dispatcher does itself rather than through the main window: the
// room connection and the voice host. The client's implementation is
// CProtocolHost; tests record the calls.
#pragma once

#include <string>

class IProtocolHost {
public:
    virtual ~IProtocolHost() = default;

    // Whether a room connection exists (connected or still connecting).
    virtual bool HasRoomConnection() const = 0;
    // Opens the room connection to host at TCP port portBase + 1700 and, once
    // open, sends the room login. False when it could not be opened.
    virtual bool OpenRoomConnection(const std::string& host, int portBase) = 0;
    // Ends a running voice host and starts a new one with the two arguments.
    virtual void StartVoiceHost(const std::string& voiceArg, const std::string& startArg) = 0;
};
