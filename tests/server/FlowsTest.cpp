// Invitations, join requests and rooms against the real server: every answer
// the client's catalogue knows (39, 63-74), seats and the talk queue, and
// what a dropped link leaves behind.
#include "CLobbyFixture.h"
#include "CVoiceRelay.h"

#include "MsgCodec.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QUdpSocket>

#include <algorithm>

namespace {

class ServerFlows : public CLobbyFixture {};

std::string N(int id) { return std::to_string(id); }

}  // namespace

TEST_F(ServerFlows, InvitationDeclinedBusyStaleAndOffline) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    const std::string a = N(ann.Id()), b = N(bob.Id());

    // A decline carries the reply and the decliner's id.
    ann.SendLobby("31^" + a + "^Ann^hi^" + b + "^Den^");
    EXPECT_EQ(bob.NextLobby(), "62^" + a + "^Ann^hi^");
    bob.SendLobby("37^" + b + "^not now^" + a + "^");
    EXPECT_EQ(ann.NextLobby(), "70^not now^" + b + "^");

    // An automatic decline has no reply text.
    ann.SendLobby("31^" + a + "^Ann^hi^" + b + "^Den^");
    EXPECT_EQ(bob.NextLobby(), "62^" + a + "^Ann^hi^");
    bob.SendLobby("37^" + b + "^NULL^" + a + "^");
    EXPECT_EQ(ann.NextLobby(), "70^NULL^" + b + "^");

    // Busy goes back to the one who asked.
    ann.SendLobby("31^" + a + "^Ann^hi^" + b + "^Den^");
    EXPECT_EQ(bob.NextLobby(), "62^" + a + "^Ann^hi^");
    bob.SendLobby("39^" + a + "^");
    EXPECT_EQ(ann.NextLobby(), "39^");

    // Accepting what is no longer pending only ends the accepter's wait;
    // answers to nothing, and busy to nobody, are dropped.
    bob.SendLobby("32^" + b + "^late^" + a + "^");
    EXPECT_EQ(bob.NextLobby(), "72^NULL^");
    bob.SendLobby("37^" + b + "^x^" + a + "^");
    bob.SendLobby("38^" + b + "^x^" + a + "^");
    bob.SendLobby("34^" + b + "^x^" + a + "^");
    bob.SendLobby("39^" + a + "^");

    // Inviting someone who is not online is declined at once.
    ann.SendLobby("31^" + a + "^Ann^hi^4242^Den^");
    EXPECT_EQ(ann.NextLobby(), "70^is not online^4242^");
    // Inviting oneself is ignored.
    ann.SendLobby("31^" + a + "^Ann^hi^" + a + "^Den^");
    Synced();
}

TEST_F(ServerFlows, JoinRequestsDeclinedAcceptedAndFull) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient& cid = AddUser("Cid");
    CTestClient& dee = AddUser("Dee");
    CTestClient& eve = AddUser("Eve");
    const std::string a = N(ann.Id()), c = N(cid.Id()), d = N(dee.Id()), e = N(eve.Id());

    // Asking to join someone in the lobby cannot work.
    cid.SendLobby("33^" + c + "^Cid^let me in^" + a + "^");
    EXPECT_EQ(cid.NextLobby(), "74^is not in a room^" + a + "^");

    std::string room = MakeRoom(ann, bob, "Jazz");
    std::string seats = TakeSeat(ann, room, 1, {}, "2^0^0^0^0^");
    seats = TakeSeat(bob, room, 2, {&ann}, "2^1^0^0^0^");

    // Declined, then accepted.
    cid.SendLobby("33^" + c + "^Cid^let me in^" + a + "^");
    EXPECT_EQ(ann.NextLobby(), "67^" + c + "^Cid^let me in^");
    ann.SendLobby("38^" + a + "^full up^" + c + "^");
    EXPECT_EQ(cid.NextLobby(), "74^full up^" + a + "^");
    cid.SendLobby("33^" + c + "^Cid^please^" + a + "^");
    EXPECT_EQ(ann.NextLobby(), "67^" + c + "^Cid^please^");
    ann.SendLobby("34^" + a + "^come in^" + c + "^");
    std::string joined = cid.NextLobby();
    EXPECT_EQ(joined, "68^" + Host() + "^0^" + Host() + ":1710^");
    AllGet("65^" + c + "^Jazz^");
    TakeSeat(cid, joined, 7, {&ann, &bob}, "2^1^2^0^0^");

    // The fourth member fills the room; a fifth is told at once.
    dee.SendLobby("33^" + d + "^Dee^me too^" + a + "^");
    EXPECT_EQ(ann.NextLobby(), "67^" + d + "^Dee^me too^");
    ann.SendLobby("34^" + a + "^ok^" + d + "^");
    EXPECT_EQ(dee.NextLobby(), joined);
    AllGet("65^" + d + "^Jazz^");
    eve.SendLobby("33^" + e + "^Eve^and me^" + a + "^");
    EXPECT_EQ(eve.NextLobby(), "71^");
    Synced();
}

TEST_F(ServerFlows, RoomFillsBetweenRequestAndAccept) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient& cid = AddUser("Cid");
    CTestClient& dee = AddUser("Dee");
    CTestClient& eve = AddUser("Eve");
    const std::string a = N(ann.Id()), c = N(cid.Id()), d = N(dee.Id()), e = N(eve.Id());
    MakeRoom(ann, bob, "Jazz");
    for (const auto& [who, id] : {std::pair{&cid, c}, std::pair{&dee, d}, std::pair{&eve, e}}) {
        who->SendLobby("33^" + id + "^" + who->Nickname() + "^hi^" + a + "^");
        EXPECT_EQ(ann.NextLobby(), "67^" + id + "^" + who->Nickname() + "^hi^");
    }
    ann.SendLobby("34^" + a + "^ok^" + c + "^");
    EXPECT_EQ(cid.NextLobby().substr(0, 3), "68^");
    AllGet("65^" + c + "^Jazz^");
    ann.SendLobby("34^" + a + "^ok^" + d + "^");
    EXPECT_EQ(dee.NextLobby().substr(0, 3), "68^");
    AllGet("65^" + d + "^Jazz^");
    ann.SendLobby("34^" + a + "^ok^" + e + "^");
    EXPECT_EQ(eve.NextLobby(), "71^");
    Synced();
}

TEST_F(ServerFlows, InvitationFromInsideARoomBringsTheGuestIn) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient& cid = AddUser("Cid");
    const std::string a = N(ann.Id()), c = N(cid.Id());
    std::string room = MakeRoom(ann, bob, "Jazz");
    TakeSeat(ann, room, 5, {}, "2^0^0^0^0^");

    // From a room the invitation names no new room: the guest comes in here.
    ann.SendLobby("31^" + a + "^Ann^join us^" + c + "^stale name^");
    EXPECT_EQ(cid.NextLobby(), "62^" + a + "^Ann^join us^");
    cid.SendLobby("32^" + c + "^on my way^" + a + "^");
    EXPECT_EQ(cid.NextLobby(), room);
    EXPECT_EQ(ann.NextLobby(), "72^on my way^");
    AllGet("65^" + c + "^Jazz^");
    TakeSeat(cid, room, 3, {&ann}, "2^5^0^0^0^");
    Synced();
}

TEST_F(ServerFlows, NoFreeRoomAnswersBothAndAnUnusedAssignmentLapses) {
    StartServer({QStringLiteral("--max-rooms"), QStringLiteral("1"), QStringLiteral("--reservation-ms"),
                 QStringLiteral("400")});
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient& cid = AddUser("Cid");
    CTestClient& dee = AddUser("Dee");
    const std::string a = N(ann.Id()), b = N(bob.Id()), c = N(cid.Id()), d = N(dee.Id());

    MakeRoom(ann, bob, "Jazz");
    cid.SendLobby("31^" + c + "^Cid^hi^" + d + "^Blues^");
    EXPECT_EQ(dee.NextLobby(), "62^" + c + "^Cid^hi^");
    dee.SendLobby("32^" + d + "^ok^" + c + "^");
    EXPECT_EQ(dee.NextLobby(), "64^");
    EXPECT_EQ(cid.NextLobby(), "64^");

    // Neither Ann nor Bob reaches the room server: their seats lapse, they are
    // back in the lobby, and the room is free again.
    std::string back1 = ann.NextLobby(10000), back2 = ann.NextLobby(10000);
    EXPECT_TRUE((back1 == "66^" + a + "^" && back2 == "66^" + b + "^") ||
                (back1 == "66^" + b + "^" && back2 == "66^" + a + "^"))
        << back1 << " " << back2;
    for (CTestClient* u : {&bob, &cid, &dee}) {
        EXPECT_EQ(u->NextLobby(), back1);
        EXPECT_EQ(u->NextLobby(), back2);
    }
    MakeRoom(cid, dee, "Blues");
    Synced();
}

TEST_F(ServerFlows, SeatsTalkQueueAndLeavingSpeaker) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    std::string room = MakeRoom(ann, bob, "Jazz");
    TakeSeat(ann, room, 2, {}, "2^0^0^0^0^");

    // Seat 2 is Ann's in either kind; Bob is told and may pick again.
    ASSERT_TRUE(bob.EnterRoomServer(room));
    EXPECT_EQ(bob.NextRoom(), "2^0^2^0^0^");
    for (const char* bad : {"4^6^x^", "4^0^", "4^9^", "4^-1^", "4^^"}) bob.SendRoom(bad);
    EXPECT_EQ(bob.NextRoom(), "5^");
    bob.SendRoom("4^8^");
    std::string seats = bob.NextRoom();
    EXPECT_EQ(seats, "11^0^2^0^8^NULL^Ann^NULL^Bob^NULL^" + ann.Address() + "^NULL^" + bob.Address() + "^");
    EXPECT_EQ(bob.NextRoom(), "14^");
    // The voice start argument: room, seat, Vore ID and a key of bob's own,
    // within the field's width.
    const std::string voiceStart = bob.NextRoom();
    const std::string voicePrefix = "15^1.4." + N(bob.Id()) + ".";
    EXPECT_EQ(voiceStart.substr(0, voicePrefix.size()), voicePrefix);
    EXPECT_LE(GetMsgField(voiceStart, 2).size(), 23u);
    EXPECT_GE(GetMsgField(voiceStart, 2).size(), voicePrefix.size() - 3 + 6);
    EXPECT_EQ(bob.NextRoom(), "6^0^0^0^0^");
    EXPECT_EQ(ann.NextRoom(), seats);

    // Asking twice queues once; the queue is per seat; talk without the floor is ignored.
    bob.SendRoom("8^8^");
    bob.SendRoom("7^4^");
    for (CTestClient* u : {&ann, &bob}) EXPECT_EQ(u->NextRoom(), "6^0^0^0^1^");
    bob.SendRoom("7^4^");
    ann.SendRoom("7^2^");
    for (CTestClient* u : {&ann, &bob}) EXPECT_EQ(u->NextRoom(), "6^0^2^0^1^");
    ann.SendRoom("8^2^");
    bob.SendRoom("8^8^");
    for (CTestClient* u : {&ann, &bob}) EXPECT_EQ(u->NextRoom(), "8^8^");

    // The speaker leaves mid-turn: stop, seats, and the floor passes on.
    bob.SendRoom("36^");
    EXPECT_TRUE(bob.WaitRoomClosed());
    bob.CloseRoom();
    EXPECT_EQ(ann.NextRoom(), "9^8^");
    EXPECT_EQ(ann.NextRoom(), "11^0^2^0^0^NULL^Ann^NULL^NULL^NULL^" + ann.Address() + "^NULL^NULL^");
    EXPECT_EQ(ann.NextRoom(), "6^0^1^0^0^");
    AllGet("66^" + N(bob.Id()) + "^");
    Synced();
}

TEST_F(ServerFlows, DroppedLinksFreeSeatsAndUsers) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient& cid = AddUser("Cid");
    const std::string a = N(ann.Id()), b = N(bob.Id());
    std::string room = MakeRoom(ann, bob, "Jazz");
    TakeSeat(ann, room, 1, {}, "2^0^0^0^0^");
    TakeSeat(bob, room, 2, {&ann}, "2^1^0^0^0^");

    // Bob's room link breaks without a farewell: like leaving.
    bob.CloseRoom();
    EXPECT_EQ(ann.NextRoom(), "11^1^0^0^0^Ann^NULL^NULL^NULL^" + ann.Address() + "^NULL^NULL^NULL^");
    AllGet("66^" + b + "^");

    // Ann's lobby link breaks while she is in the room: she is gone, and so
    // is her room link.
    ann.CloseLobby();
    EXPECT_EQ(bob.NextLobby(), "69^" + a + "^");
    EXPECT_EQ(cid.NextLobby(), "69^" + a + "^");
    EXPECT_TRUE(ann.WaitRoomClosed());
    ann.CloseRoom();

    // The room was freed with its last member: Bob and Cid get a new one.
    MakeRoom(bob, cid, "Jazz");
    Synced();
}

TEST_F(ServerFlows, SecondLoginWithTheSameIdTakesOver) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient again(*m_pServer, 9, "Ann");
    again.SetId(ann.Id());
    again.SetSecret(ann.Secret());
    ASSERT_TRUE(again.Connect());
    again.Login(ann.Id());
    EXPECT_EQ(bob.NextLobby(), "69^" + N(ann.Id()) + "^");
    EXPECT_EQ(bob.NextLobby(), again.ExpectedInfo());
    // The list is in Vore ID order.
    EXPECT_EQ(again.NextLobby(), again.ExpectedInfo());
    EXPECT_EQ(again.NextLobby(), bob.ExpectedInfo());
    EXPECT_TRUE(ann.WaitLobbyClosed());
    ann.CloseLobby();
    EXPECT_TRUE(again.LobbySync());
    Synced();
}

TEST_F(ServerFlows, RoomLoginNeedsAnAssignmentFromTheSameAddress) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient& cid = AddUser("Cid");
    std::string room = MakeRoom(ann, bob, "Jazz");

    // Cid was not assigned; and Bob's id from Cid's address is not Bob.
    const int cidId = cid.Id();
    ASSERT_TRUE(cid.EnterRoomServer(room));
    EXPECT_TRUE(cid.WaitRoomClosed());
    EXPECT_EQ(cid.PendingRoom(), 0u);
    cid.CloseRoom();
    cid.SetId(bob.Id());
    ASSERT_TRUE(cid.EnterRoomServer(room));
    EXPECT_TRUE(cid.WaitRoomClosed());
    EXPECT_EQ(cid.PendingRoom(), 0u);
    cid.CloseRoom();
    cid.SetId(cidId);

    // Bob himself gets in.
    TakeSeat(bob, room, 2, {}, "2^0^0^0^0^");
    Synced();
}

namespace {

// The next datagram that reaches socket, or "" when none comes.
QByteArray NextDatagram(QUdpSocket& socket, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!socket.hasPendingDatagrams() && !deadline.hasExpired())
        CTestClient::WaitForEvents(static_cast<int>(std::min<qint64>(50, deadline.remainingTime())));
    return socket.hasPendingDatagrams() ? socket.receiveDatagram().data() : QByteArray();
}

// One voice frame as a voice host sends it: "ROOM.SEAT.VOREID.KEY\n", kind 1,
// a 16-bit sequence number, the payload.
QByteArray VoiceFrame(const std::string& speaker, int seq, const QByteArray& payload) {
    QByteArray d = QByteArray::fromStdString(speaker) + '\n';
    d += char(1);
    d += char(seq >> 8);
    d += char(seq & 0xFF);
    return d + payload;
}

// What the relay passes on: the speaker without the key, then the body.
QByteArray Relayed(const std::string& speaker, int seq, const QByteArray& payload) {
    std::string plain = speaker.substr(0, speaker.rfind('.'));
    return VoiceFrame(plain, seq, payload);
}

}  // namespace

TEST_F(ServerFlows, VoiceRelayCarriesOnlyTheFloorHoldersVoice) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient& cid = AddUser("Cid");
    std::string room = MakeRoom(ann, bob, "Jazz");
    TakeSeat(ann, room, 1, {}, "2^0^0^0^0^");
    TakeSeat(bob, room, 2, {&ann}, "2^1^0^0^0^");

    // The voice channel named in the assignment: the room server's host and port.
    const QString voice = QString::fromStdString(GetMsgField(room, 4));
    const QHostAddress relay(voice.section(QLatin1Char(':'), 0, 0));
    const quint16 relayPort = static_cast<quint16>(voice.section(QLatin1Char(':'), 1, 1).toInt());
    EXPECT_EQ(relay.toString().toStdString(), Host());
    QUdpSocket annVoice, bobVoice, cidVoice, annOther;
    ASSERT_TRUE(annVoice.bind(QHostAddress(QString::fromStdString(ann.Address())), 0));
    ASSERT_TRUE(bobVoice.bind(QHostAddress(QString::fromStdString(bob.Address())), 0));
    ASSERT_TRUE(cidVoice.bind(QHostAddress(QString::fromStdString(cid.Address())), 0));
    ASSERT_TRUE(annOther.bind(QHostAddress(QString::fromStdString(ann.Address())), 0));
    const std::string annArg = VoiceArg(ann), bobArg = VoiceArg(bob);
    ASSERT_EQ(annArg.substr(0, annArg.rfind('.')), "1.1." + std::to_string(ann.Id()));
    annVoice.writeDatagram(QByteArray::fromStdString(annArg) + '\n', relay, relayPort);
    bobVoice.writeDatagram(QByteArray::fromStdString(bobArg) + '\n', relay, relayPort);

    // Without the floor nothing is passed on; with it, the frame goes to the
    // other seated member, without Ann's key.
    annVoice.writeDatagram(VoiceFrame(annArg, 1, "before the floor"), relay, relayPort);
    ann.SendRoom("7^1^");
    for (CTestClient* u : {&ann, &bob}) EXPECT_EQ(u->NextRoom(), "6^1^0^0^0^");
    annVoice.writeDatagram(VoiceFrame(annArg, 2, "hello"), relay, relayPort);
    EXPECT_EQ(NextDatagram(bobVoice), Relayed(annArg, 2, "hello"));

    // Claims that do not hold are dropped: Ann's seat from another member's
    // address (with and without her key), a guessed key, the key of another
    // member, a member who does not have the floor, malformed datagrams.
    const std::string annPlain = annArg.substr(0, annArg.rfind('.'));
    const std::string bobKey = bobArg.substr(bobArg.rfind('.') + 1);
    cidVoice.writeDatagram(VoiceFrame(annArg, 3, "forged"), relay, relayPort);
    cidVoice.writeDatagram(VoiceFrame(annPlain, 3, "forged"), relay, relayPort);
    annOther.writeDatagram(VoiceFrame(annPlain + ".guess1", 3, "guessed"), relay, relayPort);
    annOther.writeDatagram(VoiceFrame(annPlain + "." + bobKey, 3, "borrowed"), relay, relayPort);
    annOther.writeDatagram(VoiceFrame(annPlain, 3, "no key"), relay, relayPort);
    bobVoice.writeDatagram(VoiceFrame(bobArg, 1, "interrupting"), relay, relayPort);
    bobVoice.writeDatagram("1.1.x\nbad", relay, relayPort);
    bobVoice.writeDatagram(QByteArray(4000, 'v'), relay, relayPort);
    annVoice.writeDatagram(QByteArray::fromStdString(annArg) + "\n\x01", relay, relayPort);  // truncated
    annVoice.writeDatagram(QByteArray::fromStdString(annArg) + "\n\x07\x00\x01zz", relay, relayPort);
    annVoice.writeDatagram(VoiceFrame(annArg, 4, "again"), relay, relayPort);
    EXPECT_EQ(NextDatagram(bobVoice), Relayed(annArg, 4, "again"));

    // The floor passes to Bob: now his voice reaches Ann, and hers stops.
    bob.SendRoom("7^2^");
    for (CTestClient* u : {&ann, &bob}) EXPECT_EQ(u->NextRoom(), "6^1^2^0^0^");
    ann.SendRoom("9^1^");
    for (CTestClient* u : {&ann, &bob}) {
        EXPECT_EQ(u->NextRoom(), "9^1^");
        EXPECT_EQ(u->NextRoom(), "6^0^1^0^0^");
    }
    annVoice.writeDatagram(VoiceFrame(annArg, 5, "too late"), relay, relayPort);
    bobVoice.writeDatagram(VoiceFrame(bobArg, 2, "my turn"), relay, relayPort);
    EXPECT_EQ(NextDatagram(annVoice), Relayed(bobArg, 2, "my turn"));
    EXPECT_FALSE(bobVoice.hasPendingDatagrams());
    EXPECT_FALSE(cidVoice.hasPendingDatagrams());
    EXPECT_FALSE(annOther.hasPendingDatagrams());
    Synced();
}

TEST_F(ServerFlows, AVoiceFloodFromOneAddressIsCutToItsBudgetAndOtherRoomsGoOn) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    CTestClient& cid = AddUser("Cid");
    CTestClient& dan = AddUser("Dan");
    std::string jazz = MakeRoom(ann, bob, "Jazz");
    TakeSeat(ann, jazz, 1, {}, "2^0^0^0^0^");
    TakeSeat(bob, jazz, 2, {&ann}, "2^1^0^0^0^");
    std::string rock = MakeRoom(cid, dan, "Rock");
    TakeSeat(cid, rock, 1, {}, "2^0^0^0^0^");
    TakeSeat(dan, rock, 2, {&cid}, "2^1^0^0^0^");
    ann.SendRoom("7^1^");
    for (CTestClient* u : {&ann, &bob}) EXPECT_EQ(u->NextRoom(), "6^1^0^0^0^");
    cid.SendRoom("7^1^");
    for (CTestClient* u : {&cid, &dan}) EXPECT_EQ(u->NextRoom(), "6^1^0^0^0^");

    const QString voice = QString::fromStdString(GetMsgField(jazz, 4));
    const QHostAddress relay(voice.section(QLatin1Char(':'), 0, 0));
    const quint16 relayPort = static_cast<quint16>(voice.section(QLatin1Char(':'), 1, 1).toInt());
    QUdpSocket annVoice, bobVoice, cidVoice, danVoice;
    ASSERT_TRUE(annVoice.bind(QHostAddress(QString::fromStdString(ann.Address())), 0));
    ASSERT_TRUE(bobVoice.bind(QHostAddress(QString::fromStdString(bob.Address())), 0));
    ASSERT_TRUE(cidVoice.bind(QHostAddress(QString::fromStdString(cid.Address())), 0));
    ASSERT_TRUE(danVoice.bind(QHostAddress(QString::fromStdString(dan.Address())), 0));
    bobVoice.writeDatagram(QByteArray::fromStdString(VoiceArg(bob)) + '\n', relay, relayPort);
    danVoice.writeDatagram(QByteArray::fromStdString(VoiceArg(dan)) + '\n', relay, relayPort);
    const std::string annArg = VoiceArg(ann), cidArg = VoiceArg(cid);
    annVoice.writeDatagram(VoiceFrame(annArg, 0, "first"), relay, relayPort);
    ASSERT_EQ(NextDatagram(bobVoice), Relayed(annArg, 0, "first"));

    // Cid holds the floor in his room and sends forty times what a voice
    // host sends, in bursts; Ann speaks at her pace in the other room.
    QElapsedTimer elapsed;
    elapsed.start();
    int heard = 0, flood = 0, danGot = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        for (int i = 0; i < 50; ++i) cidVoice.writeDatagram(VoiceFrame(cidArg, ++flood, "flood"), relay, relayPort);
        annVoice.writeDatagram(VoiceFrame(annArg, frame, "voice"), relay, relayPort);
        heard += NextDatagram(bobVoice, 2000) == Relayed(annArg, frame, "voice") ? 1 : 0;
        while (danVoice.hasPendingDatagrams()) danGot += danVoice.receiveDatagram().data().endsWith("flood") ? 1 : 0;
    }
    CTestClient::WaitForEvents(100);
    while (danVoice.hasPendingDatagrams()) danGot += danVoice.receiveDatagram().data().endsWith("flood") ? 1 : 0;
    // Ann's voice went through (a datagram or two lost on a busy machine is
    // the network's right); of Cid's flood, at most his budget was passed on.
    EXPECT_GE(heard, 38);
    const double budget = CVoiceRelay::kBurst + CVoiceRelay::kRatePerSecond * elapsed.elapsed() / 1000.0;
    EXPECT_LE(danGot, budget + 10) << "of " << flood;
    EXPECT_GT(danGot, 0);
    Synced();
}
