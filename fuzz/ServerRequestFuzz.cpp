// The server's handling of one client connection, fed whatever the fuzzer
// makes up. A real lobby and a real room server (with the account database
// in a temporary folder) run in this process; each input becomes the bytes
// of one new connection, adopted through a socket pair, which then ends.
// A second user ("Peer", Vore ID 1001) stays logged in throughout, so that
// invitations, join requests and private messages have someone to reach.
//
// Input: the first byte chooses how the rest is used.
//   bit 0  0 = a lobby connection, 1 = a room connection: the room server
//          holds a fresh room with a seat reserved for Vore ID 4242 (whose
//          secret is written "$SECRET" in a text) and one for the peer,
//          who is in the room.
//   bit 1  0 = texts: the rest, split at line feeds, each sent as the
//          text of one message; 1 = raw: the rest is the byte stream.
// Anything is fair; a crash, a sanitizer report, a hang (the link must end
// once the stream does) or a growing server is a finding.
#include "CAccountSecret.h"
#include "CAccountStore.h"
#include "CLobbyServer.h"
#include "CMsg.h"
#include "CRoom.h"
#include "CRoomServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPeerId = 1001;
constexpr int kFuzzUserId = 4242;
const std::string kSecret = "0123456789abcdef0123456789abcdef";

struct World {
    QCoreApplication* app = nullptr;
    QTemporaryDir* dir = nullptr;
    CAccountStore* store = nullptr;
    CRoomServer* roomServer = nullptr;
    CLobbyServer* lobby = nullptr;
    int peerLobby = -1;  // our end of the peer's lobby link
    int nextRoomId = 1000000;
};

// Reads and drops whatever the server sent on fd, so that no link is closed
// for not reading.
void Drain(int fd) {
    char sink[65536];
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

void SendMessage(int fd, const std::string& text) {
    CMsg msg;
    msg.m_strText = text;
    std::string wire = msg.Serialize();
    std::size_t sent = 0;
    while (sent < wire.size()) {
        ssize_t n = ::send(fd, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Runs the event loop until the server holds `links` links again.
void Settle(World& w, CLinkServer& server, int links, int ourEnd) {
    for (int round = 0; server.LinkCount() > links; ++round) {
        if (round > 100000) {
            std::fprintf(stderr, "ServerRequestFuzz: the link never ended\n");
            std::abort();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ourEnd >= 0) Drain(ourEnd);
        Drain(w.peerLobby);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Drain(w.peerLobby);
}

// A connected pair: the server's end is adopted, ours is returned.
int Connect(CLinkServer& server) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    server.Adopt(fds[1]);
    return fds[0];
}

World& TheWorld() {
    static World* world = [] {
        auto* w = new World;
        static int argc = 1;
        static char name[] = "ServerRequestFuzz";
        static char* argv[] = {name, nullptr};
        w->app = new QCoreApplication(argc, argv);
        w->dir = new QTemporaryDir;
        w->store = new CAccountStore;
        QString error;
        if (!w->dir->isValid() || !w->store->Open(w->dir->path(), &error)) {
            std::fprintf(stderr, "ServerRequestFuzz: %s\n", qPrintable(error));
            std::abort();
        }
        LinkLimits limits;
        limits.maxClients = 1000;
        limits.idleTimeoutMs = 60000;
        limits.maxOutboundBytes = 1 << 20;
        // No rates: every input starts afresh, and the limits are tested elsewhere.
        w->roomServer = new CRoomServer(0, 0, 1710, limits, 9000, 60000, RateLimit{});
        LobbySettings settings;
        settings.limits = limits;
        settings.maxRooms = 100;
        w->lobby = new CLobbyServer(settings, w->store, {w->roomServer});
        // The peer registers first, so its Vore ID is 1001.
        w->peerLobby = Connect(*w->lobby);
        SendMessage(w->peerLobby, "30^0^Peer Person^Peer^peer@example.org^20-25^1^12345^France^20^cpp");
        for (int round = 0; round < 100000 && w->lobby->UserCount() == 0; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        Drain(w->peerLobby);
        if (w->lobby->UserCount() != 1) {
            std::fprintf(stderr, "ServerRequestFuzz: the peer did not log in\n");
            std::abort();
        }
        return w;
    }();
    return *world;
}

std::string WithSecret(std::string text) {
    for (std::size_t at = text.find("$SECRET"); at != std::string::npos; at = text.find("$SECRET", at))
        text.replace(at, 7, kSecret);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    World& w = TheWorld();
    const bool room = data[0] & 1;
    const bool raw = data[0] & 2;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    CLinkServer& server = room ? static_cast<CLinkServer&>(*w.roomServer) : static_cast<CLinkServer&>(*w.lobby);
    const int before = server.LinkCount();
    int peerRoom = -1;
    if (room) {
        // A room of the peer and the fuzzed user; the peer is in it already.
        CRoom* r = w.roomServer->CreateRoom(++w.nextRoomId, "Fuzz room");
        w.roomServer->Reserve(r, kPeerId, "Peer", "", {});
        w.roomServer->Reserve(r, kFuzzUserId, "Fuzzer", "", CAccountSecret::Hash(kSecret));
        peerRoom = Connect(*w.roomServer);
        SendMessage(peerRoom, "1^" + std::to_string(kPeerId) + "^");
    }

    const int ours = Connect(server);
    if (raw) {
        std::size_t sent = 0;
        while (sent < rest.size()) {
            ssize_t n = ::send(ours, rest.data() + sent, rest.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            Drain(ours);
        }
    } else {
        std::size_t start = 0;
        while (start <= rest.size()) {
            std::size_t end = rest.find('\n', start);
            if (end == std::string::npos) end = rest.size();
            SendMessage(ours, WithSecret(rest.substr(start, end - start)));
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            Drain(ours);
            start = end + 1;
        }
    }
    // The stream ends: the server must let the link go.
    ::shutdown(ours, SHUT_WR);
    Settle(w, server, before + (room ? 1 : 0), ours);
    ::close(ours);
    if (room) {
        ::close(peerRoom);
        Settle(w, server, before, -1);
        // The peer leaves the room with its link; a reservation nobody took
        // up goes with the room's last member or lapses.
        w.roomServer->Evict(kFuzzUserId);
        w.roomServer->Evict(kPeerId);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
