// Two clients against the real parlo-server over real sockets: register, see
// each other, invite, accept, enter the room, take seats, chat, take turns,
// exchange a private message, leave and quit. Every text each link receives
// is checked, in order.
#include "CServerProcess.h"
#include "CTestClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(ServerEndToEnd, TwoUsersMeetTalkAndLeave) {
    CServerProcess server({QStringLiteral("--turn-ms"), QStringLiteral("1500")});
    ASSERT_TRUE(server.Start()) << server.StdErr().toStdString();
    const std::string host = server.Address().toStdString();
    const std::string roomField = "0";  // the first room server: 1710 + 0
    const std::string voice = host + ":1710";

    // Registration: each new user gets an id (60), then everyone connected,
    // the user included (61); the first user hears of the second.
    CTestClient ann(server, 1, "Ann");
    ASSERT_TRUE(ann.Connect());
    ann.Login(0);
    EXPECT_EQ(ann.TakeRegistration(ann.NextLobby()), 1001);
    EXPECT_EQ(ann.NextLobby(), ann.ExpectedInfo());
    EXPECT_EQ(ann.ExpectedInfo(),
              "61^1001^Ann Tester^Ann^Ann@example.org^20-25^1^75001^France^0^" + ann.Address() + "^NULL^");

    CTestClient bob(server, 2, "Bob");
    ASSERT_TRUE(bob.Connect());
    bob.Login(0);
    EXPECT_EQ(bob.TakeRegistration(bob.NextLobby()), 1002);
    EXPECT_EQ(bob.NextLobby(), ann.ExpectedInfo());
    EXPECT_EQ(bob.NextLobby(), bob.ExpectedInfo());
    EXPECT_EQ(ann.NextLobby(), bob.ExpectedInfo());
    EXPECT_NE(ann.Address(), bob.Address());

    // Invitation into a new room and its acceptance.
    ann.SendLobby("31^1001^Ann^Come and talk^1002^Blue room^");
    EXPECT_EQ(bob.NextLobby(), "62^1001^Ann^Come and talk^");
    bob.SendLobby("32^1002^Gladly^1001^");
    const std::string assigned = "63^" + host + "^" + roomField + "^" + voice + "^";
    EXPECT_EQ(bob.NextLobby(), assigned);
    EXPECT_EQ(ann.NextLobby(), assigned);
    EXPECT_EQ(ann.NextLobby(), "72^Gladly^");
    for (CTestClient* c : {&ann, &bob}) {
        EXPECT_EQ(c->NextLobby(), "65^1001^Blue room^");
        EXPECT_EQ(c->NextLobby(), "65^1002^Blue room^");
    }

    // Ann enters: room login, taken avatars, a seat.
    ASSERT_TRUE(ann.EnterRoomServer(assigned));
    EXPECT_EQ(ann.NextRoom(), "2^0^0^0^0^");
    ann.SendRoom("4^1^1001^Ann^Ann@example.org^20^1^");
    const std::string annSeated = "11^1^0^0^0^Ann^NULL^NULL^NULL^" + ann.Address() + "^NULL^NULL^NULL^";
    EXPECT_EQ(ann.NextRoom(), annSeated);
    EXPECT_EQ(ann.NextRoom(), "14^");
    // The voice start argument carries a key of the member's own after the Vore ID.
    EXPECT_THAT(ann.NextRoom(), ::testing::MatchesRegex("15\\^1\\.1\\.1001\\.[0-9A-Za-z]{12}\\^"));
    EXPECT_EQ(ann.NextRoom(), "6^0^0^0^0^");

    // Bob enters and picks avatar 6 (seat 2, second kind).
    ASSERT_TRUE(bob.EnterRoomServer(assigned));
    EXPECT_EQ(bob.NextRoom(), "2^1^0^0^0^");
    bob.SendRoom("4^6^1002^Bob^Bob@example.org^20^1^");
    const std::string bothSeated =
        "11^1^6^0^0^Ann^Bob^NULL^NULL^" + ann.Address() + "^" + bob.Address() + "^NULL^NULL^";
    EXPECT_EQ(ann.NextRoom(), bothSeated);
    EXPECT_EQ(bob.NextRoom(), bothSeated);
    EXPECT_EQ(bob.NextRoom(), "14^");
    EXPECT_THAT(bob.NextRoom(), ::testing::MatchesRegex("15\\^1\\.2\\.1002\\.[0-9A-Za-z]{12}\\^"));
    EXPECT_EQ(bob.NextRoom(), "6^0^0^0^0^");

    // Room chat reaches the others only.
    ann.SendRoom("13^Ann : hello Bob^");
    EXPECT_EQ(bob.NextRoom(), "13^Ann : hello Bob^");
    bob.SendRoom("13^Bob : hi Ann^");
    EXPECT_EQ(ann.NextRoom(), "13^Bob : hi Ann^");

    // Turns: Ann asks first and gets the floor, Bob waits behind her.
    ann.SendRoom("7^1^");
    for (CTestClient* c : {&ann, &bob}) EXPECT_EQ(c->NextRoom(), "6^1^0^0^0^");
    bob.SendRoom("7^2^");
    for (CTestClient* c : {&ann, &bob}) EXPECT_EQ(c->NextRoom(), "6^1^2^0^0^");
    ann.SendRoom("8^1^");
    for (CTestClient* c : {&ann, &bob}) EXPECT_EQ(c->NextRoom(), "8^1^");
    ann.SendRoom("9^1^");
    for (CTestClient* c : {&ann, &bob}) {
        EXPECT_EQ(c->NextRoom(), "9^1^");
        EXPECT_EQ(c->NextRoom(), "6^0^1^0^0^");
    }
    // Bob starts talking but never stops: the server ends his turn.
    bob.SendRoom("8^6^");
    for (CTestClient* c : {&ann, &bob}) EXPECT_EQ(c->NextRoom(), "8^6^");
    for (CTestClient* c : {&ann, &bob}) {
        EXPECT_EQ(c->NextRoom(10000), "9^6^");
        EXPECT_EQ(c->NextRoom(), "6^0^0^0^0^");
    }

    // A private message carries the sender's nickname and id, whatever the
    // request claimed.
    ann.SendLobby("77^Ann^1002^See you in the lobby^1001^");
    EXPECT_EQ(bob.NextLobby(), "77^Ann^See you in the lobby^1001^");

    // Bob leaves the room: Ann's seats change, everybody sees him back in the lobby.
    bob.SendRoom("36^");
    EXPECT_TRUE(bob.WaitRoomClosed());
    bob.CloseRoom();
    EXPECT_EQ(ann.NextRoom(), annSeated);
    for (CTestClient* c : {&ann, &bob}) EXPECT_EQ(c->NextLobby(), "66^1002^");

    // Ann leaves too; the empty room is freed.
    ann.SendRoom("36^");
    EXPECT_TRUE(ann.WaitRoomClosed());
    ann.CloseRoom();
    for (CTestClient* c : {&ann, &bob}) EXPECT_EQ(c->NextLobby(), "66^1001^");
    EXPECT_EQ(ann.PendingRoom(), 0u);
    EXPECT_EQ(bob.PendingRoom(), 0u);

    // Nothing else reached either lobby link.
    std::string extra;
    EXPECT_TRUE(ann.LobbySync(&extra)) << extra;
    EXPECT_TRUE(bob.LobbySync(&extra)) << extra;

    // Bob quits: Ann is told; then Ann quits.
    bob.SendLobby("36^1002^");
    EXPECT_TRUE(bob.WaitLobbyClosed());
    EXPECT_EQ(ann.NextLobby(), "69^1002^");
    EXPECT_TRUE(ann.LobbySync(&extra)) << extra;
    ann.SendLobby("36^1001^");
    EXPECT_TRUE(ann.WaitLobbyClosed());

    // A newcomer now finds an empty lobby but for itself.
    CTestClient cid(server, 3, "Cid");
    ASSERT_TRUE(cid.Connect());
    cid.Login(0);
    EXPECT_EQ(cid.TakeRegistration(cid.NextLobby()), 1003);
    EXPECT_EQ(cid.NextLobby(), cid.ExpectedInfo());
    EXPECT_TRUE(cid.LobbySync(&extra)) << extra;

    EXPECT_EQ(server.Stop(), 0) << server.StdErr().toStdString();
}
