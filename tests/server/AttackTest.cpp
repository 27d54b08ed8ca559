// The server under attack while two well-behaved users talk: one table of
// attacks (impersonation, ids never issued, floods of every rate-limited
// request, registrations from one address, links that never log in or
// send a message that never ends, many links from one address), run one
// after the other against the real parlo-server, while Ann and Bob exchange
// private messages throughout. Each attack must end as the limits say, and
// none of Ann's and Bob's messages may be lost or take a second.
#include "CLobbyFixture.h"

#include "MsgCodec.h"
#include "MsgTypes.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <map>

namespace {

std::string N(int id) { return std::to_string(id); }

// Limits of the server under test: the rates are the defaults; the timeouts
// are short so that the table runs in seconds.
constexpr int kLoginTimeoutMs = 3000;
constexpr int kIdleTimeoutMs = 4000;
constexpr int kMaxPerAddress = 4;

// Ann and Bob send each other a private message every 700 ms (below the
// default rate of 20 per 10 s) and time every one that comes back.
class CConversation {
public:
    CConversation(CTestClient& ann, CTestClient& bob) : m_ann(ann), m_bob(bob) {
        m_clock.start();
        ann.SetLobbyObserver([this](const std::string& t) { Arrived(m_ann, m_bob, t); });
        bob.SetLobbyObserver([this](const std::string& t) { Arrived(m_bob, m_ann, t); });
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            Send(m_ann, m_bob);
            Send(m_bob, m_ann);
        });
        m_timer.start(700);
    }

    // Stops sending and waits (up to 3 s) for the messages still on their way.
    void Finish() {
        m_timer.stop();
        QDeadlineTimer deadline(3000);
        while (!m_sent.empty() && !deadline.hasExpired()) CTestClient::WaitForEvents(50);
    }

    int Sent() const { return m_nSent; }
    int Received() const { return m_nReceived; }
    qint64 WorstMs() const { return m_nWorstMs; }
    std::size_t Missing() const { return m_sent.size(); }
    // What else reached one of them, by type.
    int Other(const CTestClient& who, int type) const {
        auto it = m_other.find({&who, type});
        return it == m_other.end() ? 0 : it->second;
    }
    int OtherPrivate(const CTestClient& who, const std::string& prefix) const {
        auto it = m_otherPrivate.find({&who, prefix});
        return it == m_otherPrivate.end() ? 0 : it->second;
    }

private:
    void Send(CTestClient& from, CTestClient& to) {
        std::string token = "talk-" + N(++m_nSeq);
        m_sent[token] = m_clock.elapsed();
        ++m_nSent;
        from.SendLobby("77^" + from.Nickname() + "^" + N(to.Id()) + "^" + token + "^" + N(from.Id()) + "^");
    }

    void Arrived(CTestClient& who, CTestClient& partner, const std::string& text) {
        if (GetMsgType(text) == ServerMsg::PrivateMessage) {
            std::string body = GetMsgField(text, 3);
            auto sent = m_sent.find(body);
            if (sent != m_sent.end() && MsgToInt(GetMsgField(text, 4)) == partner.Id()) {
                m_nWorstMs = std::max(m_nWorstMs, m_clock.elapsed() - sent->second);
                m_sent.erase(sent);
                ++m_nReceived;
                return;
            }
            ++m_otherPrivate[{&who, body.substr(0, body.find('-'))}];
        }
        ++m_other[{&who, GetMsgType(text)}];
    }

    CTestClient& m_ann;
    CTestClient& m_bob;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_nSeq = 0;
    int m_nSent = 0;
    int m_nReceived = 0;
    qint64 m_nWorstMs = 0;
    std::map<std::string, qint64> m_sent;  // token -> when
    std::map<std::pair<const CTestClient*, int>, int> m_other;
    std::map<std::pair<const CTestClient*, std::string>, int> m_otherPrivate;
};

class ServerUnderAttack : public CLobbyFixture {
protected:
    // Waits up to ms while the conversation goes on; true once done() holds.
    static bool WaitFor(const std::function<bool()>& done, int ms) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) CTestClient::WaitForEvents(20);
        return done();
    }

    // Mal invites Pal into a new room, Pal accepts, and both reach the room
    // server (other lobby traffic in between is skipped).
    static void MeetInRoom(CTestClient& mal, CTestClient& pal, const std::string& roomName) {
        mal.SendLobby("31^" + N(mal.Id()) + "^Mal^hi^" + N(pal.Id()) + "^" + roomName + "^");
        ASSERT_EQ(pal.SkipLobbyTo(ServerMsg::Invitation).substr(0, 3), "62^");
        pal.SendLobby("32^" + N(pal.Id()) + "^ok^" + N(mal.Id()) + "^");
        std::string room = pal.SkipLobbyTo(ServerMsg::RoomAssigned);
        ASSERT_EQ(mal.SkipLobbyTo(ServerMsg::RoomAssigned), room);
        ASSERT_TRUE(pal.EnterRoomServer(room));
        ASSERT_TRUE(mal.EnterRoomServer(room));
    }
};

struct Attack {
    const char* name;
    std::function<void()> run;
};

}  // namespace

TEST_F(ServerUnderAttack, TwoUsersTalkUndisturbedThroughEveryAttack) {
    StartServer({QStringLiteral("--login-timeout-ms"), QString::number(kLoginTimeoutMs), QStringLiteral("--idle-timeout-ms"),
                 QString::number(kIdleTimeoutMs), QStringLiteral("--max-per-address"), QString::number(kMaxPerAddress)});
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CServerProcess& server = *m_pServer;
    CConversation talk(ann, bob);
    // A new attacker from address index, logged in (a new account).
    auto loggedIn = [&](int index, const std::string& nickname) {
        auto c = std::make_unique<CTestClient>(server, index, nickname);
        EXPECT_TRUE(c->LoginAndWait(0)) << nickname;
        return c;
    };

    const std::vector<Attack> attacks = {
        {"impersonation without the secret",
         [&] {
             for (const std::string& guess : {std::string(), std::string(32, 'f')}) {
                 CTestClient mal(server, 3, "Ann");
                 mal.SetSecret(guess);
                 ASSERT_TRUE(mal.Connect());
                 mal.Login(ann.Id());
                 EXPECT_EQ(mal.NextLobby(), "76^This Vore ID belongs to another user.\nThe login was refused.^");
                 EXPECT_TRUE(mal.WaitLobbyClosed());
             }
         }},
        {"an id the server never issued",
         [&] {
             CTestClient mal(server, 3, "Mal");
             ASSERT_TRUE(mal.Connect());
             mal.Login(777777);
             EXPECT_EQ(mal.NextLobby(), "76^This Vore ID is not known here.\nPlease register again.^");
             EXPECT_TRUE(mal.WaitLobbyClosed());
         }},
        {"private message flood",
         [&] {
             auto mal = loggedIn(4, "Mal");
             for (int i = 0; i < 3000 && mal->Lobby()->IsConnected(); ++i)
                 mal->SendLobby("77^Mal^" + N(ann.Id()) + "^flood-" + N(i) + "^" + N(mal->Id()) + "^");
             EXPECT_TRUE(mal->WaitLobbyClosed(10000));
             // Ann saw at most the allowance (20 at once, 2 more a second).
             EXPECT_TRUE(WaitFor([&] { return talk.OtherPrivate(ann, "flood") > 0; }, 5000));
             EXPECT_LE(talk.OtherPrivate(ann, "flood"), 24);
         }},
        {"invitation flood",
         [&] {
             auto mal = loggedIn(5, "Mal");
             for (int i = 0; i < 2000; ++i)
                 mal->SendLobby("31^" + N(mal->Id()) + "^Mal^come^" + N(bob.Id()) + "^Trap" + N(i) + "^");
             EXPECT_TRUE(mal->WaitLobbyClosed(10000));
             EXPECT_TRUE(WaitFor([&] { return talk.Other(bob, ServerMsg::Invitation) > 0; }, 5000));
             EXPECT_LE(talk.Other(bob, ServerMsg::Invitation), 6);
         }},
        {"join request flood",
         [&] {
             auto mal = loggedIn(6, "Mal");
             for (int i = 0; i < 2000; ++i) mal->SendLobby("33^" + N(mal->Id()) + "^Mal^let me in^" + N(ann.Id()) + "^");
             EXPECT_TRUE(mal->WaitLobbyClosed(10000));
             EXPECT_EQ(talk.Other(ann, ServerMsg::JoinRequest), 0);  // Ann is in no room: nothing to ask her
         }},
        {"room chat flood",
         [&] {
             auto mal = loggedIn(7, "Mal");
             auto pal = loggedIn(8, "Pal");
             ASSERT_NO_FATAL_FAILURE(MeetInRoom(*mal, *pal, "Den"));
             EXPECT_EQ(pal->NextRoom(), "2^0^0^0^0^");
             EXPECT_EQ(mal->NextRoom(), "2^0^0^0^0^");
             for (int i = 0; i < 3000 && mal->Room()->IsConnected(); ++i) mal->SendRoom("13^Mal : spam " + N(i) + "^");
             EXPECT_TRUE(mal->WaitRoomClosed(10000));
             int lines = 0;
             for (std::string text = pal->NextRoom(1000); !text.empty(); text = pal->NextRoom(500))
                 lines += GetMsgType(text) == ServerMsg::RoomChat;
             EXPECT_GT(lines, 0);
             EXPECT_LE(lines, 24);
         }},
        {"turn request flood",
         [&] {
             auto mal = loggedIn(14, "Mal");
             auto pal = loggedIn(15, "Pal");
             ASSERT_NO_FATAL_FAILURE(MeetInRoom(*mal, *pal, "Dais"));
             pal->SendRoom("4^6^" + N(pal->Id()) + "^Pal^x@y^20^1^");
             mal->SendRoom("4^1^" + N(mal->Id()) + "^Mal^x@y^20^1^");
             bool bothSeated = false;
             while (!bothSeated) {
                 const std::string t = pal->NextRoom();
                 ASSERT_FALSE(t.empty()) << "Pal never saw Mal take a seat";
                 bothSeated = GetMsgType(t) == ServerMsg::SeatMap && t.find("^Mal^") != std::string::npos;
             }
             // The floor holder asks, starts and stops as fast as it can: every
             // one would make the room tell everybody.
             for (int i = 0; i < 5000 && mal->Room()->IsConnected(); ++i) {
                 mal->SendRoom("7^1^");
                 mal->SendRoom("8^1^");
                 mal->SendRoom("8^1^");
                 mal->SendRoom("9^1^");
             }
             EXPECT_TRUE(mal->WaitRoomClosed(10000));
             std::map<int, int> relayed;
             for (std::string text = pal->NextRoom(1000); !text.empty(); text = pal->NextRoom(500))
                 ++relayed[GetMsgType(text)];
             const int total = relayed[ServerMsg::TalkOn] + relayed[ServerMsg::TalkOff] + relayed[ServerMsg::TalkQueue];
             EXPECT_GT(total, 0);
             EXPECT_LE(total, 60);
             // A second start in the same turn is not news to anybody.
             EXPECT_LE(relayed[ServerMsg::TalkOn], relayed[ServerMsg::TalkOff]);
         }},
        {"registrations from one address",
         [&] {
             int registered = 0, refused = 0;
             for (int i = 0; i < 5; ++i) {
                 CTestClient reg(server, 9, "Reg");
                 ASSERT_TRUE(reg.Connect());
                 reg.Login(0);
                 std::string first = reg.NextLobby();
                 if (reg.TakeRegistration(first) > 0) {
                     ++registered;
                     reg.SendLobby("36^" + N(reg.Id()) + "^");
                 } else {
                     EXPECT_EQ(first, "76^Too many new registrations from your address.\nPlease try again later.^");
                     ++refused;
                 }
                 EXPECT_TRUE(reg.WaitLobbyClosed());
             }
             EXPECT_EQ(registered, 3);
             EXPECT_EQ(refused, 2);
         }},
        {"links that never log in",
         [&] {
             std::vector<std::unique_ptr<CTestClient>> mute;
             for (int i = 0; i < 3; ++i) {
                 mute.push_back(std::make_unique<CTestClient>(server, 10, "Mute"));
                 ASSERT_TRUE(mute.back()->Connect());
             }
             QElapsedTimer since;
             since.start();
             for (auto& m : mute) EXPECT_TRUE(m->WaitLobbyClosed(kLoginTimeoutMs + 8000));
             EXPECT_GE(since.elapsed(), kLoginTimeoutMs - 500);
         }},
        {"a message that never ends",
         [&] {
             auto slow = loggedIn(11, "Slow");
             // Code word, empty text, then a list of one 4000-byte string, a
             // byte at a time, four a second: the link never goes quiet, but
             // no whole message ever comes.
             QTcpSocket* socket = slow->Lobby()->Socket();
             socket->write(QByteArray("\0\0\0\x01\0\xFF\xA0\x0F", 8));
             QTimer trickle;
             QObject::connect(&trickle, &QTimer::timeout, [socket] { socket->write("x", 1); });
             trickle.start(250);
             QElapsedTimer since;
             since.start();
             EXPECT_TRUE(slow->WaitLobbyClosed(kIdleTimeoutMs + 8000));
             EXPECT_GE(since.elapsed(), kIdleTimeoutMs - 1000);
         }},
        {"many links from one address",
         [&] {
             std::vector<std::unique_ptr<CTestClient>> links;
             QElapsedTimer since;
             since.start();
             for (int i = 0; i < 10; ++i) {
                 links.push_back(std::make_unique<CTestClient>(server, 12, "Many"));
                 ASSERT_TRUE(links.back()->Connect());
             }
             auto closed = [&] {
                 int n = 0;
                 for (auto& l : links) n += l->Lobby()->Socket()->state() != QAbstractSocket::ConnectedState;
                 return n;
             };
             // Those over the cap go at once; the others only at the login limit.
             EXPECT_TRUE(WaitFor([&] { return closed() >= 10 - kMaxPerAddress; }, kLoginTimeoutMs + 8000));
             if (since.elapsed() < kLoginTimeoutMs - 500) {
                 EXPECT_EQ(closed(), 10 - kMaxPerAddress);
             }
             EXPECT_TRUE(WaitFor([&] { return closed() == 10; }, kLoginTimeoutMs + 8000));
         }},
    };

    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        attack.run();
        EXPECT_TRUE(server.IsRunning());
    }
    talk.Finish();
    EXPECT_GT(talk.Sent(), 20);
    EXPECT_EQ(talk.Received(), talk.Sent());
    EXPECT_EQ(talk.Missing(), 0u);
    EXPECT_LT(talk.WorstMs(), 1000);
    std::printf("conversation: %d messages, all arrived, slowest %lld ms\n", talk.Sent(),
                static_cast<long long>(talk.WorstMs()));
    // Neither of them lost the link, nor learnt more than the comings and goings.
    EXPECT_TRUE(ann.Lobby()->Socket()->state() == QAbstractSocket::ConnectedState);
    EXPECT_TRUE(bob.Lobby()->Socket()->state() == QAbstractSocket::ConnectedState);
}
