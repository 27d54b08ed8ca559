// Who may log in as whom: the account secret that comes with a Vore ID,
// accounts from before secrets, and the room login of two users behind one
// address.
#include "CLobbyFixture.h"

#include "MsgCodec.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

class ServerAccounts : public CLobbyFixture {};

const std::string kRefusedOwner = "76^This Vore ID belongs to another user.\nThe login was refused.^";

// One value from the server's database, read beside the running server.
QVariant Stored(const QString& dataDir, const QString& sql) {
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(dataDir + QStringLiteral("/accounts.sqlite"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return value;
}

}  // namespace

TEST_F(ServerAccounts, ALoginWithoutTheOwnersSecretIsRefusedAndChangesNothing) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    AddUser("Bob");  // must not see Ann leave or a stranger arrive
    const QString dir = m_pServer->DataDir();
    const QString nickname = QStringLiteral("SELECT nickname || last_login FROM accounts WHERE id = %1").arg(ann.Id());
    const QVariant before = Stored(dir, nickname);
    ASSERT_TRUE(before.isValid());

    // Mallory claims Ann's id: with no secret, a wrong one, a longer one,
    // Ann's hash; and from Ann's own address too.
    const std::vector<std::pair<int, std::string>> attempts = {
        {7, ""}, {7, std::string(32, '0')}, {7, ann.Secret() + "0"}, {7, ann.Secret().substr(0, 31)},
        {1, ""}, {1, "NULL"}};
    for (const auto& [address, secret] : attempts) {
        CTestClient mallory(*m_pServer, address, "Mal");
        mallory.SetSecret(secret);
        ASSERT_TRUE(mallory.Connect());
        mallory.Login(ann.Id());
        EXPECT_EQ(mallory.NextLobby(), kRefusedOwner) << secret;
        EXPECT_TRUE(mallory.WaitLobbyClosed()) << secret;
        EXPECT_EQ(mallory.PendingLobby(), 0u);
    }
    // Ann was never cut off, nobody saw her leave or a stranger arrive, and
    // her stored profile is as it was.
    Synced();
    EXPECT_EQ(Stored(dir, nickname), before);
}

TEST(ServerAccountsUpgrade, AnAccountFromBeforeSecretsGetsOneAtItsNextLogin) {
    // A database as the server kept it before secrets existed.
    QTemporaryDir data;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(data.path() + QStringLiteral("/accounts.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT NOT NULL, nickname TEXT NOT NULL,"
              " email TEXT NOT NULL, age_group TEXT NOT NULL, gender INTEGER NOT NULL, zip_code TEXT NOT NULL,"
              " country TEXT NOT NULL, created INTEGER NOT NULL, last_login INTEGER NOT NULL)",
              "CREATE TABLE id_sequence (next_id INTEGER NOT NULL)",
              "INSERT INTO id_sequence VALUES (1001)",
              "INSERT INTO accounts VALUES (1001, 'Old Timer', 'Old', 'o@t', '20-25', 0, '1', 'X', 1, 1)",
              // Ids an older server let clients bring along: a run above the sequence.
              "INSERT INTO accounts VALUES (1002, 'B', 'B', 'b@b', '20-25', 0, '1', 'X', 1, 1)",
              "INSERT INTO accounts VALUES (1003, 'C', 'C', 'c@c', '20-25', 0, '1', 'X', 1, 1)"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    CServerProcess server({}, data.path());
    ASSERT_TRUE(server.Start()) << server.StdErr().toStdString();
    std::string secret;
    {
        CTestClient old(server, 1, "Old");
        ASSERT_TRUE(old.Connect());
        old.Login(1001);
        EXPECT_EQ(old.TakeRegistration(old.NextLobby()), 1001);
        secret = old.Secret();
        EXPECT_EQ(old.NextLobby(), old.ExpectedInfo());
        EXPECT_TRUE(old.LobbySync());
        old.SendLobby("36^1001^");
        EXPECT_TRUE(old.WaitLobbyClosed());
    }
    {
        // From now on the secret is needed.
        CTestClient thief(server, 2, "Old");
        ASSERT_TRUE(thief.Connect());
        thief.Login(1001);
        EXPECT_EQ(thief.NextLobby(), kRefusedOwner);
        EXPECT_TRUE(thief.WaitLobbyClosed());
    }
    {
        CTestClient old(server, 1, "Old");
        old.SetId(1001);
        old.SetSecret(secret);
        ASSERT_TRUE(old.Connect());
        old.Login(1001);
        EXPECT_EQ(old.NextLobby(), old.ExpectedInfo());  // no second secret
        EXPECT_TRUE(old.LobbySync());
        old.SendLobby("36^1001^");
        EXPECT_TRUE(old.WaitLobbyClosed());
    }
    // A newcomer's id goes around the taken run.
    CTestClient dee(server, 3, "Dee");
    ASSERT_TRUE(dee.LoginAndWait(0));
    EXPECT_EQ(dee.Id(), 1004);
}

TEST_F(ServerAccounts, ASecondUserBehindTheSameAddressCannotTakeASeat) {
    StartServer();
    CTestClient& ann = AddUser("Ann");
    CTestClient& bob = AddUser("Bob");
    std::string room = MakeRoom(ann, bob, "Jazz");

    // Mallory shares Bob's address (index 2) and knows his id, not his secret.
    for (const std::string& secret : {std::string(), std::string(32, 'a')}) {
        CTestClient mallory(*m_pServer, 2, "Mal");
        mallory.SetId(bob.Id());
        mallory.SetSecret(secret);
        ASSERT_TRUE(mallory.EnterRoomServer(room));
        EXPECT_TRUE(mallory.WaitRoomClosed()) << secret;
        EXPECT_EQ(mallory.PendingRoom(), 0u);
    }
    // Bob's seat is still his.
    TakeSeat(bob, room, 2, {}, "2^0^0^0^0^");
    // And a room login by Mallory now does not replace Bob's link.
    CTestClient mallory(*m_pServer, 2, "Mal");
    mallory.SetId(bob.Id());
    ASSERT_TRUE(mallory.EnterRoomServer(room));
    EXPECT_TRUE(mallory.WaitRoomClosed());
    bob.SendRoom("13^Bob : still here^");
    TakeSeat(ann, room, 1, {&bob}, "2^0^2^0^0^");
    Synced();
}
