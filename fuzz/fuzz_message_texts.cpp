// Message texts through the dispatcher's field decoding and the type table,
// with a main window and a protocol host that accept every call. The first
// byte sets the window's flags; the rest is one message text, or several
// separated by newlines (a text never holds one on the wire).
#include "CIncomingDispatcher.h"
#include "IProtocolHost.h"
#include "CIgnoringServerEvents.h"
#include "MsgCodec.h"

#include <cstdint>
#include <string_view>

namespace {

class AcceptingEvents : public CIgnoringServerEvents {
public:
    std::uint8_t flags = 0;
    bool voice = false;

    bool IsEnteringRoom() const override { return flags & 1; }
    bool IsVoiceActive() const override { return voice; }
    void SetVoiceActive(bool active) override { voice = active; }
    void ForwardUserListUpdate(const UserListUpdate& u) override {
        // Every text slot of a record must end inside its width.
        if (u.record.Name[sizeof u.record.Name - 1] || u.record.Nickname[sizeof u.record.Nickname - 1] ||
            u.record.Address[sizeof u.record.Address - 1] || u.record.RoomName[sizeof u.record.RoomName - 1])
            __builtin_trap();
    }
};

class AcceptingHost : public IProtocolHost {
public:
    bool room = false;
    bool HasRoomConnection() const override { return room; }
    bool OpenRoomConnection(const std::string&, int) override { return room = true; }
    void StartVoiceHost(const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    AcceptingEvents events;
    events.flags = data[0];
    events.voice = data[0] & 2;
    AcceptingHost host;
    host.room = data[0] & 4;
    CIncomingDispatcher dispatcher(events, host);

    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view text = rest.substr(0, end);
        dispatcher.Dispatch(text);
        // The codec's own reading of the same text.
        GetMsgType(text);
        for (int i = 0; i <= 13; ++i) MsgToInt(GetMsgField(text, i));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}
