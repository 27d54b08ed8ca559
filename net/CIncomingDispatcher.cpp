/*
 * Decodes each incoming server message text into typed field values, as its catalogue entry
 * describes, and routes it by type through a table of member handlers. Most types go to
 * HandleEvent and then OnServerEvent, which checks the type and field count again and calls that
 * type's main-window operation from kEventOps. Six types go through their own handlers, which also
 * change globals (account secret, own user id, room voice argument), the waiting and timer state
 * of IServerEvents, or the room connection and voice host through IProtocolHost.
 * DispatchMessageText builds a short-lived dispatcher for each text over the two process-wide
 * receivers, so both must be installed before any text arrives.
 */
#include "CIncomingDispatcher.h"

#include "IProtocolHost.h"
#include "IServerEvents.h"
#include "MsgCodec.h"
#include "MsgTypes.h"
#include "ProtocolState.h"
#include "SeatMap.h"

#include <array>
#include <cstdint>

// Set together with g_pProtocolHost by CProtocolHost::Install; while either is null,
// DispatchMessageText drops every text.
IServerEvents* g_pServerEvents = nullptr;
IProtocolHost* g_pProtocolHost = nullptr;

namespace {

// "0.0.0.0" in a redirect: every server is busy.
constexpr std::string_view kNoServerAddress = "0.0.0.0";

// Both tables have kMaxType + 1 entries, so kMaxType itself is a valid index; Dispatch and
// OnServerEvent drop any type above it.
constexpr int kMaxType = 77;

// Reads fields 0 to 3, one number per seat, and packs them with AvatarMask; the caller must pass
// at least four values.
std::uint8_t MaskOf(const MsgValues& v) {
    const int avatars[kSeatCount] = {v[0].number, v[1].number, v[2].number, v[3].number};
    return AvatarMask(avatars);
}

using EventOp = void (*)(IServerEvents&, const MsgValues&);

// The main-window operation of each type (indexed by type; null = none).
constexpr std::array<EventOp, kMaxType + 1> MakeEventOps() {
    // Value-initialised, so every type not assigned below stays null, which OnServerEvent reads as
    // "no main-window effect".
    std::array<EventOp, kMaxType + 1> ops{};
    ops[ServerMsg::AvatarsTaken] = [](IServerEvents& w, const MsgValues& v) {
        const std::uint8_t mask = MaskOf(v);
        // A mask that fails IsSeatMaskAccepted with kMaxTakenForChoice is dropped without any call
        // to the window.
        if (IsSeatMaskAccepted(mask, kMaxTakenForChoice)) w.ShowAvatarChoice(mask);
    };
    ops[ServerMsg::AvatarTaken] = [](IServerEvents& w, const MsgValues&) { w.AvatarTaken(); };
    ops[ServerMsg::TalkQueue] = [](IServerEvents& w, const MsgValues& v) {
        TalkQueue queue{};
        // Reads as many fields as TalkQueue has entries and keeps only the low 8 bits of each, so
        // the catalogue entry must supply at least that many fields.
        for (std::size_t i = 0; i < queue.size(); ++i) queue[i] = static_cast<std::uint8_t>(v[i].number);
        w.UpdateTalkQueue(queue);
    };
    ops[ServerMsg::TalkOn] = [](IServerEvents& w, const MsgValues& v) { w.SetSpeaker(v[0].number, true); };
    ops[ServerMsg::TalkOff] = [](IServerEvents& w, const MsgValues& v) { w.SetSpeaker(v[0].number, false); };
    // The layout is four seats three times over: fields 0 to 3 are numbers forming the mask, 4 to
    // 7 the nicknames and 8 to 11 the addresses, with seat i at i, 4 + i and 8 + i. A rejected
    // mask only skips the occupancy; names, addresses and tooltips are still updated.
    ops[ServerMsg::SeatMap] = [](IServerEvents& w, const MsgValues& v) {
        const std::uint8_t mask = MaskOf(v);
        if (IsSeatMaskAccepted(mask, kMaxTakenInRoom)) w.SetSeatOccupancy(mask);
        std::array<std::string, kSeatCount> nicknames;
        std::array<std::string, kSeatCount> addresses;
        for (std::size_t i = 0; i < kSeatCount; ++i) {
            nicknames[i] = v[4 + i].text;
            addresses[i] = v[8 + i].text;
        }
        w.SetSeatNicknames(nicknames);
        w.SetSeatAddresses(addresses);
        // Comes after both setters, so the tooltips are built from this message's names and
        // addresses.
        w.UpdateSeatTooltips();
    };
    ops[ServerMsg::RoomChat] = [](IServerEvents& w, const MsgValues& v) { w.ShowRoomChatLine(v[0].text); };
    ops[ServerMsg::RoomEntered] = [](IServerEvents& w, const MsgValues&) { w.RoomEntered(); };
    ops[ServerMsg::Busy] = [](IServerEvents& w, const MsgValues&) { w.BusyNotice(); };
    ops[ServerMsg::Registered] = [](IServerEvents& w, const MsgValues& v) {
        w.RegistrationConfirmed(v[0].number);
    };
    ops[ServerMsg::UserInfo] = [](IServerEvents& w, const MsgValues& v) {
        // Fields 0 to 10 fill the record in wire order, text fields through SetRecordText and
        // numbers directly.
        UserListUpdate u;
        u.kind = UserListUpdateKind::Add;
        UserRecord& r = u.record;  // RoomName starts empty
        r.TalkId = v[0].number;
        SetRecordText(r.Name, v[1].text);
        SetRecordText(r.Nickname, v[2].text);
        SetRecordText(r.Email, v[3].text);
        SetRecordText(r.AgeGroup, v[4].text);
        r.Gender = v[5].number;
        SetRecordText(r.ZipCode, v[6].text);
        SetRecordText(r.Country, v[7].text);
        r.InRoom = v[8].number;
        SetRecordText(r.Address, v[9].text);
        SetRecordText(r.RoomName, v[10].text);
        // The list update is keyed by the same id the record carries.
        u.userId = r.TalkId;
        w.ForwardUserListUpdate(u);
    };
    ops[ServerMsg::Invitation] = [](IServerEvents& w, const MsgValues& v) {
        w.InvitationReceived(v[0].number, v[1].text, v[2].text);
    };
    ops[ServerMsg::NoFreeRooms] = [](IServerEvents& w, const MsgValues&) { w.NoFreeRooms(); };
    ops[ServerMsg::UserInRoom] = [](IServerEvents& w, const MsgValues& v) {
        UserListUpdate u;
        u.kind = UserListUpdateKind::InRoom;
        u.userId = v[0].number;
        u.roomName = v[1].text;
        w.ForwardUserListUpdate(u);
    };
    ops[ServerMsg::UserInLobby] = [](IServerEvents& w, const MsgValues& v) {
        UserListUpdate u;
        u.kind = UserListUpdateKind::InLobby;
        u.userId = v[0].number;
        w.ForwardUserListUpdate(u);
    };
    ops[ServerMsg::JoinRequest] = [](IServerEvents& w, const MsgValues& v) {
        w.JoinRequestReceived(v[0].number, v[1].text, v[2].text);
    };
    ops[ServerMsg::UserLeft] = [](IServerEvents& w, const MsgValues& v) {
        UserListUpdate u;
        u.kind = UserListUpdateKind::Left;
        u.userId = v[0].number;
        w.ForwardUserListUpdate(u);
    };
    ops[ServerMsg::InvitationDeclined] = [](IServerEvents& w, const MsgValues& v) {
        // Here the text is field 0 and the number is field 1, the reverse of the argument order,
        // so the indices are crossed on purpose.
        w.InvitationDeclined(v[1].number, v[0].text);
    };
    ops[ServerMsg::ConferenceFull] = [](IServerEvents& w, const MsgValues&) { w.ConferenceFull(); };
    ops[ServerMsg::RequestAnswered] = [](IServerEvents& w, const MsgValues&) { w.RequestAnswered(); };
    ops[ServerMsg::JoinDeclined] = [](IServerEvents& w, const MsgValues& v) {
        // Same crossed field order as InvitationDeclined.
        w.JoinRequestDeclined(v[1].number, v[0].text);
    };
    ops[ServerMsg::Redirect] = [](IServerEvents& w, const MsgValues& v) {
        const std::string& address = v[0].text;
        // Only an exact match with kNoServerAddress reports all servers busy. An empty text, which
        // is also what a missing field yields, calls nothing.
        if (address == kNoServerAddress)
            w.AllServersBusy();
        else if (!address.empty())  // nowhere to go: stay on this server
            w.ServerRedirect(address);
    };
    ops[ServerMsg::Notice] = [](IServerEvents& w, const MsgValues& v) { w.ShowNotice(v[0].text); };
    ops[ServerMsg::PrivateMessage] = [](IServerEvents& w, const MsgValues& v) {
        w.PrivateMessageReceived(v[0].text, v[1].text, v[2].number);
    };
    return ops;
}

// Built at compile time, so the table is constant and needs no initialisation at run time.
constexpr std::array<EventOp, kMaxType + 1> kEventOps = MakeEventOps();

}  // namespace

// Field i is read from GetMsgField position i + 2. There is one value per catalogue field, so a
// text with fewer fields still yields a full-size vector of defaults.
MsgValues DecodeMsgFields(const MsgSpec& spec, std::string_view text) {
    MsgValues values(spec.fields.size());
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        const MsgFieldSpec& field = spec.fields[i];
        std::string raw = GetMsgField(text, static_cast<int>(i) + 2);
        switch (field.kind) {
            case FieldKind::Number:
                values[i].number = MsgToInt(raw);
                break;
            case FieldKind::Byte:
                // Keeps only the low 8 bits; for example 300 becomes 44 and -1 becomes 255.
                values[i].number = static_cast<std::uint8_t>(MsgToInt(raw));
                break;
            case FieldKind::Text:
                // The width counts a terminator, so at most width - 1 characters are kept; for
                // example width 16 and a 20-character text keep the first 15. A width of 0 means
                // no limit.
                if (field.width > 0 && raw.size() > field.width - 1) raw.resize(field.width - 1);
                values[i].text = std::move(raw);
                break;
        }
    }
    return values;
}

// The table is a function-local static, built once on first use. Every slot defaults to
// HandleEvent, and the index must lie in 0..kMaxType.
CIncomingDispatcher::Handler CIncomingDispatcher::HandlerFor(int type) {
    // Most types go straight to the main window; these also act on the
    // dispatcher's own state, the connections or the voice host.
    static const std::array<Handler, kMaxType + 1> table = [] {
        std::array<Handler, kMaxType + 1> t;
        t.fill(&CIncomingDispatcher::HandleEvent);
        t[ServerMsg::AvatarsTaken] = &CIncomingDispatcher::HandleAvatarsTaken;
        t[ServerMsg::TalkQueue] = &CIncomingDispatcher::HandleTalkQueue;
        t[ServerMsg::StartVoice] = &CIncomingDispatcher::HandleStartVoice;
        t[ServerMsg::Registered] = &CIncomingDispatcher::HandleRegistered;
        t[ServerMsg::RoomAssigned] = &CIncomingDispatcher::HandleRoomAssigned;
        t[ServerMsg::JoinAccepted] = &CIncomingDispatcher::HandleJoinAccepted;
        return t;
    }();
    return table[static_cast<std::size_t>(type)];
}

void CIncomingDispatcher::Dispatch(std::string_view text) {
    const int type = GetMsgType(text);
    const MsgSpec* spec = FindServerMsg(type);
    // The catalogue lookup comes first, then the range check; a type failing either is dropped
    // before any decoding.
    if (!spec || type > kMaxType) return;
    // Every field is converted before anything is called, so a handler that
    // runs a modal loop works on its own copy whatever arrives meanwhile.
    const MsgValues values = DecodeMsgFields(*spec, text);
    (this->*HandlerFor(type))(type, values);
}

void CIncomingDispatcher::OnServerEvent(int type, const MsgValues& values) {
    // Beyond the range and null checks, the value count must equal the catalogue's field count.
    // The operations index fields at fixed positions and rely on that count, so a vector built any
    // other way is ignored.
    if (type < 0 || type > kMaxType || !kEventOps[static_cast<std::size_t>(type)]) return;
    const MsgSpec* spec = FindServerMsg(type);
    if (!spec || values.size() != spec->fields.size()) return;
    kEventOps[static_cast<std::size_t>(type)](m_events, values);
}

// The default for every type without its own handler.
void CIncomingDispatcher::HandleEvent(int type, const MsgValues& values) { OnServerEvent(type, values); }

void CIncomingDispatcher::HandleAvatarsTaken(int type, const MsgValues& values) {
    // Our own choice is on its way to the server; a seat map from before it
    // would only reopen the choice.
    if (m_events.IsEnteringRoom()) return;
    OnServerEvent(type, values);
}

void CIncomingDispatcher::HandleTalkQueue(int type, const MsgValues& values) {
    // Voice is marked active before the queue is shown, so the window already treats voice as on
    // when it updates the queue.
    if (!m_events.IsVoiceActive()) m_events.SetVoiceActive(true);
    OnServerEvent(type, values);
}

// StartVoice has no main-window operation. It pairs field 0 with the voice argument stored by the
// last OpenRoomConnection; before any assignment, that buffer holds whatever it held before.
void CIncomingDispatcher::HandleStartVoice(int, const MsgValues& values) {
    m_host.StartVoiceHost(RecordText(g_szRoomVoiceArg), values[0].text);
}

void CIncomingDispatcher::HandleRegistered(int type, const MsgValues& values) {
    // The secret first, so that the main window keeps it with the id.
    if (IsWellFormedAccountSecret(values[1].text)) g_strAccountSecret = values[1].text;
    OnServerEvent(type, values);
    // Assigned only after the window has handled the message, so during that call g_nMyUserId
    // still holds the previous id.
    g_nMyUserId = values[0].number;
}

void CIncomingDispatcher::HandleRoomAssigned(int type, const MsgValues& values) {
    // The window sees the assignment first, the waiting flag is cleared next, and only then is the
    // room connection attempted.
    OnServerEvent(type, values);
    m_events.ClearWaitingForReply();
    OpenRoomConnection(values);
}

void CIncomingDispatcher::HandleJoinAccepted(int, const MsgValues& values) {
    // JoinAccepted has no entry in kEventOps, so this handler never calls OnServerEvent; it only
    // stops the request timer, clears the wait and connects.
    m_events.StopRequestTimer();
    m_events.ClearWaitingForReply();
    OpenRoomConnection(values);
}

// Fields used: 0 is the host, 1 the port number, 2 the voice argument.
void CIncomingDispatcher::OpenRoomConnection(const MsgValues& values) {
    // One room at a time: a further assignment while a room connection
    // exists changes neither the connection nor the voice argument.
    if (m_host.HasRoomConnection()) return;
    SetRecordText(g_szRoomVoiceArg, values[2].text);
    // Computed in long long, so adding the offsets to any int field cannot overflow. The range
    // check applies to portBase + kPortOffset, but portBase is what gets passed on.
    const long long portBase = static_cast<long long>(values[1].number) + kRoomPortBaseAdd;
    const long long port = portBase + kPortOffset;
    // By this point the voice argument has already been stored, even when the host is empty or the
    // port is out of range.
    if (values[0].text.empty() || port < 1 || port > 65535) return;  // nowhere to connect
    m_host.OpenRoomConnection(values[0].text, static_cast<int>(portBase));
}

void DispatchMessageText(const std::string& text) {
    if (!g_pServerEvents || !g_pProtocolHost) return;
    // A temporary dispatcher holding only references is built per text; it keeps no state between
    // messages.
    CIncomingDispatcher(*g_pServerEvents, *g_pProtocolHost).Dispatch(text);
}
