/*
 * Carries out the steps the flow tests share against one server and the users in m_users. Each
 * helper reads from every affected client's queues exactly the texts its step should produce, in
 * the order the server sends them, and checks each one. This keeps all queues lined up for the
 * next step, so Synced() at the end can treat any leftover text as unexpected. Users get client
 * address indexes from their position in m_users: the first user takes ClientAddress(1), the
 * second ClientAddress(2), and so on.
 */
#include "CLobbyFixture.h"

#include "MsgCodec.h"

// On failure the server's stderr so far is printed with the assertion.
void CLobbyFixture::StartServer(QStringList args) {
    m_pServer = std::make_unique<CServerProcess>(args);
    ASSERT_TRUE(m_pServer->Start()) << m_pServer->StdErr().toStdString();
}

// The users already present must each have the newcomer's record (61) as their next lobby text.
// The newcomer is pushed only afterwards, so it is not checked against itself.
CTestClient& CLobbyFixture::AddUser(const std::string& nickname) {
    auto user = std::make_unique<CTestClient>(*m_pServer, static_cast<int>(m_users.size()) + 1, nickname);
    EXPECT_TRUE(user->LoginAndWait(0)) << nickname;
    for (auto& other : m_users) EXPECT_EQ(other->NextLobby(), user->ExpectedInfo()) << other->Nickname();
    m_users.push_back(std::move(user));
    return *m_users.back();
}

// Users whose lobby link was closed with CloseLobby() have no link and are skipped.
void CLobbyFixture::AllGet(const std::string& text, const CTestClient* skip) {
    for (auto& u : m_users) {
        if (u.get() == skip || !u->Lobby()) continue;
        EXPECT_EQ(u->NextLobby(), text) << u->Nickname();
    }
}

// The invite text is "31^a^nick^hi^b^room^", for example "31^1^Obs^hi^2^R^". The invitee then gets
// the assignment (63) first, the inviter gets it second, and all users, both included, get a 65
// for a and then one for b.
std::string CLobbyFixture::MakeRoom(CTestClient& inviter, CTestClient& invitee, const std::string& room) {
    std::string a = std::to_string(inviter.Id()), b = std::to_string(invitee.Id());
    inviter.SendLobby("31^" + a + "^" + inviter.Nickname() + "^hi^" + b + "^" + room + "^");
    EXPECT_EQ(invitee.NextLobby(), "62^" + a + "^" + inviter.Nickname() + "^hi^");
    invitee.SendLobby("32^" + b + "^ok^" + a + "^");
    std::string assignment = invitee.NextLobby();
    EXPECT_EQ(assignment.substr(0, 3), "63^");
    EXPECT_EQ(inviter.NextLobby(), assignment);
    EXPECT_EQ(inviter.NextLobby(), "72^ok^");
    AllGet("65^" + a + "^" + room + "^");
    AllGet("65^" + b + "^" + room + "^");
    return assignment;
}

std::string CLobbyFixture::TakeSeat(CTestClient& user, const std::string& assignment, int avatar,
                                    const std::vector<CTestClient*>& seated, const std::string& taken) {
    EXPECT_TRUE(user.EnterRoomServer(assignment));
    EXPECT_EQ(user.NextRoom(), taken);
    user.SendRoom("4^" + std::to_string(avatar) + "^" + std::to_string(user.Id()) + "^" + user.Nickname() + "^x@y^20^1^");
    std::string seats = user.NextRoom();
    EXPECT_EQ(seats.substr(0, 3), "11^");
    EXPECT_EQ(user.NextRoom(), "14^");
    std::string voiceStart = user.NextRoom();
    EXPECT_EQ(voiceStart.substr(0, 3), "15^");
    m_voiceArgs[user.Id()] = GetMsgField(voiceStart, 2);
    EXPECT_EQ(user.NextRoom().substr(0, 2), "6^");
    for (CTestClient* other : seated) EXPECT_EQ(other->NextRoom(), seats) << other->Nickname();
    return seats;
}

// Room queues are not synced: only texts already queued on a room link are checked.
void CLobbyFixture::Synced() {
    for (auto& u : m_users) {
        if (!u->Lobby()) continue;
        std::string extra;
        EXPECT_TRUE(u->LobbySync(&extra)) << u->Nickname() << " also received:\n" << extra;
        EXPECT_EQ(u->PendingRoom(), 0u) << u->Nickname();
    }
}
