// Takes every incoming message text apart and hands it on: fields are
// converted by the server catalogue (numbers read, bytes kept to 8 bits,
// texts cut to their buffer's width whatever the server sends), then a table
// from type to handler calls the main window (IServerEvents) or, for the
// room connection and the voice host, the protocol host. Types that the
// catalogue does not hold are dropped without a trace. Standard library only.
#pragma once

#include "MsgCatalog.h"

#include <string>
#include <string_view>
#include <vector>

class IServerEvents;
class IProtocolHost;

// One converted field: numbers and bytes in number, texts in text.
struct MsgValue {
    int number = 0;
    std::string text;
};
using MsgValues = std::vector<MsgValue>;

// The fields after the type, each converted as its catalogue entry says;
// missing fields read as empty text or 0.
MsgValues DecodeMsgFields(const MsgSpec& spec, std::string_view text);

class CIncomingDispatcher {
public:
    CIncomingDispatcher(IServerEvents& events, IProtocolHost& host) : m_events(events), m_host(host) {}

    // Handles one message text from either server.
    void Dispatch(std::string_view text);

    // Calls the main-window operation of one decoded event; types without a
    // main-window effect do nothing.
    void OnServerEvent(int type, const MsgValues& values);

private:
    void HandleEvent(int type, const MsgValues& values);
    void HandleAvatarsTaken(int type, const MsgValues& values);
    void HandleTalkQueue(int type, const MsgValues& values);
    void HandleStartVoice(int type, const MsgValues& values);
    void HandleRegistered(int type, const MsgValues& values);
    void HandleRoomAssigned(int type, const MsgValues& values);
    void HandleJoinAccepted(int type, const MsgValues& values);
    void OpenRoomConnection(const MsgValues& values);

    using Handler = void (CIncomingDispatcher::*)(int, const MsgValues&);
    static Handler HandlerFor(int type);

    IServerEvents& m_events;
    IProtocolHost& m_host;
};

// The process-wide receivers, set by the application before the first
// connection opens.
extern IServerEvents* g_pServerEvents;
extern IProtocolHost* g_pProtocolHost;

// Every text read by a connection comes here (CConnection's default
// handler). Does nothing until both receivers are set.
void DispatchMessageText(const std::string& text);
