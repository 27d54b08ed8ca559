// Hostile and broken clients against the real server: each case either costs
// the offender its link (at once, not after the idle limit) or is ignored,
// and in every case the other users notice nothing but the offender's
// arrival or departure.
#include "CLobbyFixture.h"

#include "CMsg.h"
#include "MsgCodec.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>

#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string N(int id) { return std::to_string(id); }

QByteArray Wire(const std::string& text) {
    CMsg msg;
    msg.m_strText = text;
    std::string w = msg.Serialize();
    return QByteArray(w.data(), static_cast<qsizetype>(w.size()));
}

QByteArray Wires(std::initializer_list<std::string> texts) {
    QByteArray out;
    for (const std::string& t : texts) out += Wire(t);
    return out;
}

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

enum class Outcome { Dropped, Ignored };

struct BadInputCase {
    const char* name;
    bool afterLogin;
    QByteArray bytes;
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& os, const BadInputCase& c) { return os << c.name; }

QByteArray ListInsteadOfText() {
    CMsg msg;
    msg.m_lstTexts = {"77^x^1001^smuggled^1^", "31^1^x^y^1001^r^"};
    std::string w = msg.Serialize();
    return QByteArray(w.data(), static_cast<qsizetype>(w.size()));
}

const BadInputCase kCases[] = {
    // The declared sizes alone give the stream away: no waiting for the bytes.
    {"TextLengthOverTheCap", false, Hex("0000ffffff00001000"), Outcome::Dropped},
    {"ListCountOverTheCap", false, Hex("000000ffff00001000"), Outcome::Dropped},
    {"WideTextOverTheCap", false, Hex("0000fffeffffffff00000100"), Outcome::Dropped},
    {"WideMarkerTwice", false, Hex("0000fffefffffeff"), Outcome::Dropped},
    {"GarbageBytes", false, QByteArray(64, '\xff'), Outcome::Dropped},
    {"GarbageAfterLogin", true, QByteArray(64, '\xff'), Outcome::Dropped},
    // Whole messages that mean nothing are ignored.
    {"UnknownTypesAndOddTexts", false,
     Wires({"999^x^", "0^", "^^^", "", "abc", "-5^", "99999999999^", "3^", "61^1^evil^", "1^1001^", "4^1^",
            std::string(5000, 'x')}),
     Outcome::Ignored},
    {"RequestsBeforeLogin", false,
     Wires({"31^1^x^y^1001^r^", "77^x^1001^hi^1^", "33^1^x^y^1001^", "35^1^", "36^1^"}), Outcome::Ignored},
    {"MissingFieldsAfterLogin", true,
     Wires({"31^", "32^", "33^", "34^", "37^", "38^", "39^", "77^", "30^", "13^", "36", "31^1^x^hi^^r^",
            "77^x^^^^"}),
     Outcome::Ignored},
    {"TextsInTheListAreNotRequests", true, ListInsteadOfText(), Outcome::Ignored},
};

class ServerBadInput : public CLobbyFixture, public ::testing::WithParamInterface<BadInputCase> {};

}  // namespace

TEST_P(ServerBadInput, OffenderAloneIsAffected) {
    const BadInputCase& c = GetParam();
    StartServer();
    CTestClient& observer = AddUser("Obs");
    CTestClient offender(*m_pServer, 7, "Bad");
    ASSERT_TRUE(offender.Connect());
    if (c.afterLogin) {
        offender.Login(0);
        EXPECT_GT(offender.TakeRegistration(offender.NextLobby()), 0);
        EXPECT_EQ(offender.NextLobby(), observer.ExpectedInfo());
        EXPECT_EQ(offender.NextLobby(), offender.ExpectedInfo());
        EXPECT_EQ(observer.NextLobby(), offender.ExpectedInfo());
    }
    offender.Lobby()->Socket()->write(c.bytes);

    if (c.outcome == Outcome::Dropped) {
        // Well before the 60 s idle limit.
        EXPECT_TRUE(offender.WaitLobbyClosed(5000));
        if (c.afterLogin) {
            EXPECT_EQ(observer.NextLobby(), "69^" + N(offender.Id()) + "^");
        }
    } else {
        if (!c.afterLogin) {
            offender.Login(0);
            EXPECT_GT(offender.TakeRegistration(offender.NextLobby()), 0);
            EXPECT_EQ(offender.NextLobby(), observer.ExpectedInfo());
            EXPECT_EQ(offender.NextLobby(), offender.ExpectedInfo());
            EXPECT_EQ(observer.NextLobby(), offender.ExpectedInfo());
        }
        std::string extra;
        EXPECT_TRUE(offender.LobbySync(&extra)) << extra;
    }
    Synced();
    EXPECT_TRUE(m_pServer->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerBadInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

namespace {
class ServerLimits : public CLobbyFixture {};
}  // namespace

TEST_F(ServerLimits, SilentClientsAreDroppedAfterTheIdleLimit) {
    StartServer({QStringLiteral("--idle-timeout-ms"), QStringLiteral("400")});
    CTestClient& keeper = AddUser("Keep");
    CTestClient& quiet = AddUser("Quiet");
    // The keeper sends its keep-alive as the client does, only faster.
    QTimer keepAlive;
    QObject::connect(&keepAlive, &QTimer::timeout, [&] { keeper.SendLobby("35^" + N(keeper.Id()) + "^"); });
    keepAlive.start(100);

    // Connected and silent; connected with half a message.
    CTestClient mute(*m_pServer, 5, "Mute");
    ASSERT_TRUE(mute.Connect());
    CTestClient half(*m_pServer, 6, "Half");
    ASSERT_TRUE(half.Connect());
    half.Lobby()->Socket()->write(Wire(half.LoginText(0)).left(12));

    EXPECT_TRUE(mute.WaitLobbyClosed(5000));
    EXPECT_TRUE(half.WaitLobbyClosed(5000));
    EXPECT_EQ(keeper.NextLobby(), "69^" + N(quiet.Id()) + "^");
    EXPECT_TRUE(quiet.WaitLobbyClosed(5000));
    quiet.CloseLobby();
    // The keeper outlived several idle periods.
    std::string extra;
    EXPECT_TRUE(keeper.LobbySync(&extra)) << extra;
    EXPECT_TRUE(keeper.Lobby()->Socket()->state() == QAbstractSocket::ConnectedState);
}

TEST_F(ServerLimits, ClientThatDoesNotReadIsDropped) {
    // No rate on private messages: the flood must reach the link that does not read.
    StartServer({QStringLiteral("--max-outbound-bytes"), QStringLiteral("65536"), QStringLiteral("--rate-private"),
                 QStringLiteral("0")});
    CTestClient& sender = AddUser("Send");

    // A plain socket that logs in and then never reads, with a small window.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in local{}, remote{};
    local.sin_family = remote.sin_family = AF_INET;
    ::inet_pton(AF_INET, m_pServer->ClientAddress(8).toLatin1().constData(), &local.sin_addr);
    ::inet_pton(AF_INET, m_pServer->Address().toLatin1().constData(), &remote.sin_addr);
    remote.sin_port = htons(1702);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0);
    QByteArray login = Wire("30^0^Deaf Ear^Deaf^d@e^20-25^0^1^X^20^cpp");
    ASSERT_EQ(::send(fd, login.constData(), static_cast<size_t>(login.size()), 0), login.size());
    std::string info = sender.NextLobby();
    ASSERT_EQ(GetMsgType(info), 61);
    const std::string deaf = GetMsgField(info, 2);

    // Flood it with private messages until the server gives up on it.
    const std::string body(400, 'z');
    std::string gone;
    for (int batch = 0; batch < 200 && gone.empty(); ++batch) {
        for (int i = 0; i < 200; ++i) sender.SendLobby("77^Send^" + deaf + "^" + body + "^1^");
        QCoreApplication::processEvents();
        if (sender.PendingLobby() > 0) gone = sender.NextLobby(1);
    }
    if (gone.empty()) gone = sender.NextLobby(5000);
    EXPECT_EQ(gone, "69^" + deaf + "^");
    ::close(fd);
    Synced();
    EXPECT_TRUE(m_pServer->IsRunning());
}

TEST_F(ServerLimits, TextsAreCutToTheirFieldsAndNeverCarryASeparator) {
    StartServer();
    CTestClient& obs = AddUser("Obs");
    CTestClient& bob = AddUser("Bob");

    // A profile far wider than the record: each field is cut to its width,
    // control characters become blanks.
    m_users.push_back(std::make_unique<CTestClient>(*m_pServer, 5, "W"));
    CTestClient& wide = *m_users.back();
    ASSERT_TRUE(wide.Connect());
    wide.SendLobby("30^0^" + std::string(40, 'n') + "^Nick\tName-Too-Long^" + std::string(80, 'e') + "^1234567890^1^" +
                   std::string(12, '9') + "^" + std::string(70, 'c') + "^20^cpp");
    std::string id = GetMsgField(wide.NextLobby(), 2);
    std::string expected = "61^" + id + "^" + std::string(31, 'n') + "^Nick Name-Too-^" + std::string(63, 'e') +
                           "^123456^1^" + std::string(9, '9') + "^" + std::string(63, 'c') + "^0^" + wide.Address() +
                           "^NULL^";
    EXPECT_EQ(obs.NextLobby(), expected);
    EXPECT_EQ(bob.NextLobby(), expected);
    wide.SetId(MsgToInt(id));
    EXPECT_EQ(wide.SkipLobbyTo(61, 5000).substr(0, 3), "61^");  // Obs
    wide.SkipLobbyTo(61, 5000);                                  // Bob
    wide.SkipLobbyTo(61, 5000);                                  // itself

    // A private message: cut to 499 characters; line breaks kept, NUL blanked;
    // a '^' in the request ends the text field there.
    std::string text = "line one\r\nline two";
    text += '\0';
    text += std::string(600, 'p');
    obs.SendLobby("77^Obs^" + N(bob.Id()) + "^" + text + "^" + N(obs.Id()) + "^");
    std::string cut = "line one\r\nline two " + std::string(499 - 19, 'p');
    EXPECT_EQ(bob.NextLobby(), "77^Obs^" + cut + "^" + N(obs.Id()) + "^");
    obs.SendLobby("77^Obs^" + N(bob.Id()) + "^hello^world^" + N(obs.Id()) + "^");
    EXPECT_EQ(bob.NextLobby(), "77^Obs^hello^" + N(obs.Id()) + "^");

    // Room name and popup texts: cut to 27 and 30 characters.
    obs.SendLobby("31^" + N(obs.Id()) + "^Obs^" + std::string(50, 'i') + "^" + N(bob.Id()) + "^" +
                  std::string(40, 'r') + "^");
    EXPECT_EQ(bob.NextLobby(), "62^" + N(obs.Id()) + "^Obs^" + std::string(30, 'i') + "^");
    bob.SendLobby("32^" + N(bob.Id()) + "^" + std::string(45, 'y') + "^" + N(obs.Id()) + "^");
    std::string room = bob.NextLobby();
    EXPECT_EQ(obs.NextLobby(), room);
    EXPECT_EQ(obs.NextLobby(), "72^" + std::string(30, 'y') + "^");
    for (CTestClient* u : {&obs, &bob, &wide}) {
        EXPECT_EQ(u->NextLobby(), "65^" + N(obs.Id()) + "^" + std::string(27, 'r') + "^");
        EXPECT_EQ(u->NextLobby(), "65^" + N(bob.Id()) + "^" + std::string(27, 'r') + "^");
    }

    // A room chat line: at most a nickname, " : " and 256 characters, one line.
    TakeSeat(obs, room, 1, {}, "2^0^0^0^0^");
    TakeSeat(bob, room, 2, {&obs}, "2^1^0^0^0^");
    obs.SendRoom("13^Obs : " + std::string(400, 'c') + "\n^tail^");
    EXPECT_EQ(bob.NextRoom(), "13^Obs : " + std::string(273 - 6, 'c') + "^");
    Synced();
}
