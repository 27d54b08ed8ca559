// The incoming catalogue: every message text from a server and what the
// dispatcher makes of it, read off the recording fakes.
#include "CIncomingDispatcher.h"
#include "MsgTypes.h"
#include "ProtocolState.h"
#include "RecordingEvents.h"
#include "SeatMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Fixture for tests that send several messages to one dispatcher, such as an assignment and then a
// voice start. One recording fake serves as both receivers the dispatcher is built with.
class Dispatcher : public ::testing::Test {
protected:
    // The user id and the room voice argument are process-wide and outlive each test. Without this
    // reset, a 15 message could see a voice argument that an earlier test's 63 left behind.
    void SetUp() override {
        g_nMyUserId = 0;
        std::memset(g_szRoomVoiceArg, 0, sizeof g_szRoomVoiceArg);
    }
    // Returns only the calls this one message caused. The log is cleared first, but the fake's
    // flags, such as hasRoomConnection, carry over from earlier Run calls in the same test.
    Calls Run(const std::string& text) {
        fake.calls.clear();
        dispatcher.Dispatch(text);
        return fake.calls;
    }

    CRecordingEvents fake;
    // Declared after fake, so it is destroyed before the fake it holds references to.
    CIncomingDispatcher dispatcher{fake, fake};
};

// One table row: the message text, the calls it must cause in order, and the fake's three flags
// before dispatch. The flags default to false, so most rows give only text and calls.
struct Case {
    const char* text;
    Calls expected;
    bool enteringRoom = false;
    bool voiceActive = false;
    bool hasRoomConnection = false;
};

// Each row gets fresh globals, a fresh fake and a fresh dispatcher. This stops a row such as a 63,
// which sets hasRoomConnection, from changing the outcome of later rows. The failing text is
// streamed into the failure message.
void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        g_nMyUserId = 0;
        std::memset(g_szRoomVoiceArg, 0, sizeof g_szRoomVoiceArg);
        CRecordingEvents fake;
        fake.enteringRoom = c.enteringRoom;
        fake.voiceActive = c.voiceActive;
        fake.hasRoomConnection = c.hasRoomConnection;
        CIncomingDispatcher(fake, fake).Dispatch(c.text);
        EXPECT_EQ(fake.calls, c.expected) << "message " << c.text;
    }
}

// In the occupancy and choice masks, avatar n sets bit n-1, so "2^1^6^0^0^" sets bits 0 and 5,
// giving 0x21. A room port field reaches OpenRoomConnection plus ten: 5 gives 15 and 1 gives 11.
// NULL reads as an empty field, as in the seat names and the 70 reason. A 68 also stops the
// request timer before clearing the wait.
TEST(DispatcherCatalogue, EveryHandledTypeCallsItsOperation) {
    RunTable({
        {"2^1^6^0^0^", {"ShowAvatarChoice(0x21)"}},
        {"5^", {"AvatarTaken()"}},
        {"6^1^0^2^3^", {"SetVoiceActive(1)", "UpdateTalkQueue(1,0,2,3)"}},
        {"6^0^1^0^0^", {"UpdateTalkQueue(0,1,0,0)"}, false, true},
        {"8^6^", {"SetSpeaker(6,on)"}},
        {"9^6^", {"SetSpeaker(6,off)"}},
        {"11^1^6^0^0^Ann^Bob^NULL^NULL^10.0.0.1^10.0.0.2^NULL^NULL^",
         {"SetSeatOccupancy(0x21)", "SetSeatNicknames(Ann|Bob||)", "SetSeatAddresses(10.0.0.1|10.0.0.2||)",
          "UpdateSeatTooltips()"}},
        {"13^Ann : hello^", {"ShowRoomChatLine(Ann : hello)"}},
        {"14^", {"RoomEntered()"}},
        {"15^go^", {"StartVoiceHost(,go)"}},
        {"39^", {"BusyNotice()"}},
        {"60^77^", {"RegistrationConfirmed(77)"}},
        {"61^12^Ann Smith^annie^a@b.c^20-25^1^123^Canada^0^10.0.0.7^NULL^", {"ForwardUserListUpdate(Add,12)"}},
        {"62^7^Ann^come talk^", {"InvitationReceived(7,Ann,come talk)"}},
        {"63^10.0.0.9^5^vx^", {"ClearWaitingForReply()", "OpenRoomConnection(10.0.0.9,15)"}},
        {"64^", {"NoFreeRooms()"}},
        {"65^7^Lounge^", {"ForwardUserListUpdate(InRoom,7,Lounge)"}},
        {"66^7^", {"ForwardUserListUpdate(InLobby,7)"}},
        {"67^8^Bob^let me in^", {"JoinRequestReceived(8,Bob,let me in)"}},
        {"68^10.0.0.9^1^vx^", {"StopRequestTimer()", "ClearWaitingForReply()", "OpenRoomConnection(10.0.0.9,11)"}},
        {"69^7^", {"ForwardUserListUpdate(Left,7)"}},
        {"70^NULL^4^", {"InvitationDeclined(4,)"}},
        {"70^not now^4^", {"InvitationDeclined(4,not now)"}},
        {"71^", {"ConferenceFull()"}},
        {"72^whatever^", {"RequestAnswered()"}},
        {"74^no thanks^5^", {"JoinRequestDeclined(5,no thanks)"}},
        {"75^1.2.3.4^", {"ServerRedirect(1.2.3.4)"}},
        {"76^Server restarts at noon^", {"ShowNotice(Server restarts at noon)"}},
        {"77^Ann^hi there^7^", {"PrivateMessageReceived(Ann,hi there,7)"}},
    });
}

// Unknown numbers, negative types, empty texts and a text whose type field is empty all leave the
// call log empty. None of them causes even a partial effect.
TEST(DispatcherCatalogue, UnhandledTypesHaveNoEffectAtAll) {
    RunTable({
        {"3^1^2^", {}},
        {"300^1^", {}},
        {"0^", {}},
        {"1^5^", {}},
        {"4^1^", {}},
        {"7^1^", {}},
        {"10^", {}},
        {"12^", {}},
        {"16^", {}},
        {"38^", {}},
        {"40^", {}},
        {"59^", {}},
        {"73^x^", {}},
        {"78^", {}},
        {"-6^1^0^0^0^", {}},
        {"", {}},
        {"^", {}},
        {"61", {}},  // no '^': type 0
        {"^61^1^", {}},
    });
}

// Avatars 1-4 and 5-8 are seats 1-4 of two kinds, so 3 and 7 share seat 3. As a worked example,
// "2^8^5^2^0^" sets bits 7, 4 and 1, giving 0x92. The entering flag drops a choice list but not a
// seat map, and a seat clash drops only the occupancy.
TEST(DispatcherCatalogue, TakenAvatarMasks) {
    RunTable({
        // Seat 3 in both kinds (bits 2 and 6): the choice draws nothing.
        {"2^3^7^0^0^", {}},
        // Four taken leaves no seat to choose: ignored by the choice...
        {"2^1^2^3^4^", {}},
        // ...but a full room is a valid seat map.
        {"11^1^2^3^4^a^b^c^d^1^2^3^4^",
         {"SetSeatOccupancy(0x0F)", "SetSeatNicknames(a|b|c|d)", "SetSeatAddresses(1|2|3|4)",
          "UpdateSeatTooltips()"}},
        // A seat map with a seat in both kinds keeps the seats but still
        // carries nicknames and addresses.
        {"11^3^7^0^0^a^b^c^d^1^2^3^4^",
         {"SetSeatNicknames(a|b|c|d)", "SetSeatAddresses(1|2|3|4)", "UpdateSeatTooltips()"}},
        {"2^0^0^0^0^", {"ShowAvatarChoice(0x00)"}},
        {"2^8^5^2^0^", {"ShowAvatarChoice(0x92)"}},
        // Numbers outside 1-8 set no bit (and never shift out of range).
        {"2^9^-1^300^2147483647^", {"ShowAvatarChoice(0x00)"}},
        // Our own choice is outstanding: a seat list is dropped.
        {"2^1^0^0^0^", {}, true},
        // The entering flag has no say over the seat map in the room.
        {"11^1^0^0^0^a^NULL^NULL^NULL^1^NULL^NULL^NULL^",
         {"SetSeatOccupancy(0x01)", "SetSeatNicknames(a|||)", "SetSeatAddresses(1|||)", "UpdateSeatTooltips()"},
         true},
    });
}

// Avatar and queue numbers wrap to a byte: 264 becomes 8, -1 becomes 255 and 257 becomes 1. A
// missing fourth queue entry reads as 0.
TEST(DispatcherCatalogue, SpeakerAndQueueValuesAreBytes) {
    RunTable({
        // Avatar 0: the speaker changes (timer 101 runs) but no seat is drawn.
        {"8^0^", {"SetSpeaker(0,on)"}},
        {"8^264^", {"SetSpeaker(8,on)"}},
        {"9^-1^", {"SetSpeaker(255,off)"}},
        {"6^257^-1^2^", {"SetVoiceActive(1)", "UpdateTalkQueue(1,255,2,0)"}},
    });
}

TEST(DispatcherCatalogue, RedirectAddresses) {
    RunTable({
        {"75^0.0.0.0^", {"AllServersBusy()"}},
        {"75^10.1.1.1^", {"ServerRedirect(10.1.1.1)"}},
        {"75^chat.example.org^", {"ServerRedirect(chat.example.org)"}},
        // No closing '^': the address reads empty; there is nowhere to go.
        {"75^1.2.3.4", {}},
        {"75^NULL^", {}},
    });
}

// A 61 maps its eleven fields in order: id, name, nickname, e-mail, age group, gender, zip code,
// country, in-room flag, address and room name. Here the NULL room name becomes an empty RoomName.
TEST_F(Dispatcher, UserRecordFromTheLobbyHasAnEmptyRoomWhenInTheLobby) {
    Run("61^12^Ann Smith^annie^a@b.c^20-25^1^12345^Canada^0^10.0.0.7^NULL^");
    ASSERT_EQ(fake.userUpdates.size(), 1u);
    const UserListUpdate& u = fake.userUpdates[0];
    EXPECT_EQ(u.kind, UserListUpdateKind::Add);
    EXPECT_EQ(u.userId, 12);
    const UserRecord& r = u.record;
    EXPECT_EQ(r.TalkId, 12);
    EXPECT_EQ(RecordText(r.Name), "Ann Smith");
    EXPECT_EQ(RecordText(r.Nickname), "annie");
    EXPECT_EQ(RecordText(r.Email), "a@b.c");
    EXPECT_EQ(RecordText(r.AgeGroup), "20-25");
    EXPECT_EQ(r.Gender, 1);
    EXPECT_EQ(RecordText(r.ZipCode), "12345");
    EXPECT_EQ(RecordText(r.Country), "Canada");
    EXPECT_EQ(r.InRoom, 0);
    EXPECT_EQ(RecordText(r.Address), "10.0.0.7");
    EXPECT_EQ(RecordText(r.RoomName), "");
}

// NULL reads as empty in any text field, here the zip code, not only in the room name.
TEST_F(Dispatcher, UserRecordInARoomKeepsTheRoomName) {
    Run("61^13^Bob^bobby^b@c.d^30-35^0^NULL^Peru^1^10.0.0.8^Lounge^");
    ASSERT_EQ(fake.userUpdates.size(), 1u);
    EXPECT_EQ(fake.userUpdates[0].record.InRoom, 1);
    EXPECT_EQ(RecordText(fake.userUpdates[0].record.RoomName), "Lounge");
    EXPECT_EQ(RecordText(fake.userUpdates[0].record.ZipCode), "");
}

// Every text field keeps a fixed number of characters however long the input is, for example 31
// for the name.
TEST_F(Dispatcher, FieldsAreCutToTheirWidthWhateverTheServerSends) {
    const std::string big(500, 'w');
    std::string msg61 = "61^5^";
    // The 61 layout is id, then four texts, then gender 1, zip code, country, in-room 1, address
    // and room name.
    for (int i = 0; i < 4; ++i) msg61 += big + "^";  // name, nickname, e-mail, age group
    msg61 += "1^" + big + "^" + big + "^1^" + big + "^" + big + "^";
    Run(msg61);
    ASSERT_EQ(fake.userUpdates.size(), 1u);
    const UserRecord& r = fake.userUpdates[0].record;
    EXPECT_EQ(RecordText(r.Name).size(), 31u);
    EXPECT_EQ(RecordText(r.Nickname).size(), 14u);
    EXPECT_EQ(RecordText(r.Email).size(), 63u);
    EXPECT_EQ(RecordText(r.AgeGroup).size(), 6u);
    EXPECT_EQ(RecordText(r.ZipCode).size(), 9u);
    EXPECT_EQ(RecordText(r.Country).size(), 63u);
    EXPECT_EQ(RecordText(r.Address).size(), 29u);
    EXPECT_EQ(RecordText(r.RoomName).size(), 27u);
    EXPECT_EQ(r.Gender, 1);
    EXPECT_EQ(r.InRoom, 1);

    // The invitation nickname keeps 14 characters, like the record's nickname. The invitation text
    // keeps 503 characters and a private message 499.
    EXPECT_EQ(Run("62^7^" + big + "^" + std::string(900, 'w') + "^"),
              Calls{"InvitationReceived(7," + std::string(14, 'w') + "," + std::string(503, 'w') + ")"});
    EXPECT_EQ(Run("77^" + big + "^" + std::string(900, 'p') + "^7^"),
              Calls{"PrivateMessageReceived(" + std::string(14, 'w') + "," + std::string(499, 'p') + ",7)"});
    EXPECT_EQ(Run("65^7^" + big + "^"), Calls{"ForwardUserListUpdate(InRoom,7," + std::string(27, 'w') + ")"});
    EXPECT_EQ(Run("75^" + std::string(5000, '1') + "^"), Calls{"ServerRedirect(" + std::string(255, '1') + ")"});
    EXPECT_EQ(Run("13^" + std::string(100000, 'c') + "^"), Calls{"ShowRoomChatLine(" + std::string(503, 'c') + ")"});

    // Seat-map nicknames keep 15 characters and addresses 25, which differs from the user record's
    // 14 and 29. Index 0 is the occupancy call and index 3 the tooltip update.
    Calls seats = Run("11^1^0^0^0^" + big + "^x^x^x^" + big + "^y^y^y^");
    ASSERT_EQ(seats.size(), 4u);
    EXPECT_EQ(seats[1], "SetSeatNicknames(" + std::string(15, 'w') + "|x|x|x)");
    EXPECT_EQ(seats[2], "SetSeatAddresses(" + std::string(25, 'w') + "|y|y|y)");
}

// Fields past the end of the text read as empty text or zero, so the operation still runs: a bare
// "62^" invites from id 0, and "61^" yields one Add with TalkId 0.
TEST_F(Dispatcher, MissingFieldsReadAsEmptyOrZero) {
    EXPECT_EQ(Run("62^"), Calls{"InvitationReceived(0,,)"});
    EXPECT_EQ(Run("77^Ann^"), Calls{"PrivateMessageReceived(Ann,,0)"});
    Run("61^");
    ASSERT_EQ(fake.userUpdates.size(), 1u);
    EXPECT_EQ(fake.userUpdates[0].record.TalkId, 0);
    EXPECT_EQ(RecordText(fake.userUpdates[0].record.Nickname), "");
}

TEST_F(Dispatcher, RegistrationSetsTheProtocolIdOnlyAfterTheWindowRan) {
    g_nMyUserId = 0;
    std::int32_t seenDuringCall = -1;
    // duringCall runs inside the fake's operation, so it sees the state the window saw. Here it
    // shows that the id is stored only after RegistrationConfirmed ran.
    fake.duringCall = [&](const std::string&) { seenDuringCall = g_nMyUserId; };
    Run("60^4711^");
    EXPECT_EQ(seenDuringCall, 0);
    EXPECT_EQ(g_nMyUserId, 4711);
}

// The secret is stored before the window runs, and only when it is well formed. An absent, short,
// long or non-alphanumeric secret keeps the old value, and the confirmation is still reported.
TEST_F(Dispatcher, RegistrationKeepsAWellFormedSecretBeforeTheWindowRuns) {
    const std::string secret = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string text;
        std::string kept;  // the secret afterwards
    } cases[] = {
        {"60^4711^" + secret + "^", secret},
        {"60^4711^", "old0123456789abc"},                    // none given: the old one stays
        {"60^4711^short^", "old0123456789abc"},               // too short
        {"60^4711^" + std::string(65, 'a') + "^", "old0123456789abc"},  // too long
        {"60^4711^0123456789abcdef 123^", "old0123456789abc"},  // not letters and digits
        {"60^4711^0123456789abcdef\n^", "old0123456789abc"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same old secret, so a secret kept by one case cannot pass as
        // the next case's result.
        g_strAccountSecret = "old0123456789abc";
        std::string seenDuringCall;
        fake.duringCall = [&](const std::string&) { seenDuringCall = g_strAccountSecret; };
        EXPECT_EQ(Run(c.text), Calls{"RegistrationConfirmed(4711)"}) << c.text;
        EXPECT_EQ(seenDuringCall, c.kept) << c.text;
        EXPECT_EQ(g_strAccountSecret, c.kept) << c.text;
    }
    // Clears the secret so later tests in this process do not start with it.
    g_strAccountSecret.clear();
}

// The 63's fourth field is stored in g_szRoomVoiceArg. A later 15 passes that stored value as the
// first argument, ahead of its own field.
TEST_F(Dispatcher, RoomAssignmentKeepsTheVoiceArgumentForTheVoiceHost) {
    EXPECT_EQ(Run("63^10.0.0.9^5^room-voice^"), (Calls{"ClearWaitingForReply()", "OpenRoomConnection(10.0.0.9,15)"}));
    EXPECT_STREQ(g_szRoomVoiceArg, "room-voice");
    EXPECT_EQ(Run("15^start-arg^"), Calls{"StartVoiceHost(room-voice,start-arg)"});
}

// Once the first assignment set hasRoomConnection, later 63 and 68 messages only clear the wait or
// stop the timer. They neither reconnect nor overwrite "first".
TEST_F(Dispatcher, SecondAssignmentWhileInARoomOpensNothingAndKeepsTheVoiceArgument) {
    Run("63^10.0.0.9^5^first^");
    ASSERT_TRUE(fake.hasRoomConnection);
    EXPECT_EQ(Run("63^10.0.0.10^6^second^"), Calls{"ClearWaitingForReply()"});
    EXPECT_EQ(Run("68^10.0.0.11^7^third^"), (Calls{"StopRequestTimer()", "ClearWaitingForReply()"}));
    EXPECT_STREQ(g_szRoomVoiceArg, "first");
}

// With openSucceeds false, the connection stays unset. The next 68 therefore opens on port 6+10=16
// and replaces the voice argument with "second".
TEST_F(Dispatcher, AFailedRoomConnectLetsALaterAssignmentTryAgain) {
    fake.openSucceeds = false;
    Run("63^10.0.0.9^5^first^");
    EXPECT_FALSE(fake.hasRoomConnection);
    fake.openSucceeds = true;
    EXPECT_EQ(Run("68^10.0.0.9^6^second^"),
              (Calls{"StopRequestTimer()", "ClearWaitingForReply()", "OpenRoomConnection(10.0.0.9,16)"}));
    EXPECT_STREQ(g_szRoomVoiceArg, "second");
}

TEST_F(Dispatcher, VoiceArgumentIsCutToItsBuffer) {
    Run("63^h^1^" + std::string(100, 'v') + "^");
    // A 100-character argument keeps 23 characters in the buffer.
    EXPECT_EQ(std::string(g_szRoomVoiceArg), std::string(23, 'v'));
}

TEST_F(Dispatcher, AssignmentWithoutAUsablePortOrHostOpensNothing) {
    // Port base field + 1710 must be a TCP port.
    EXPECT_EQ(Run("63^h^2147483647^v^"), Calls{"ClearWaitingForReply()"});
    // Field plus 1710 must fall in 0-65535. Here -1711 gives -1 and is refused, 63825 gives
    // exactly 65535 and is opened, and 2147483647 cannot become a port. A NULL host opens nothing
    // either.
    EXPECT_EQ(Run("63^h^-1711^v^"), Calls{"ClearWaitingForReply()"});
    EXPECT_EQ(Run("63^NULL^5^v^"), Calls{"ClearWaitingForReply()"});
    EXPECT_EQ(Run("63^h^63825^v^"), (Calls{"ClearWaitingForReply()", "OpenRoomConnection(h,63835)"}));
}

TEST_F(Dispatcher, AHandlerRunningAModalLoopMaySeeFurtherMessages) {
    // While the first invitation's popup is up, a second message arrives.
    bool nested = false;
    // Re-enters Dispatch once from inside the first handler, as a modal popup's event loop would.
    // The expected log shows the outer call recorded first and the nested message handled in full.
    fake.duringCall = [&](const std::string& call) {
        if (!nested && call.rfind("InvitationReceived", 0) == 0) {
            nested = true;
            dispatcher.Dispatch("77^Bob^meanwhile^8^");
        }
    };
    Run("62^7^Ann^first^");
    EXPECT_EQ(fake.calls,
              (Calls{"InvitationReceived(7,Ann,first)", "PrivateMessageReceived(Bob,meanwhile,8)"}));
}

// DispatchMessageText goes through g_pServerEvents and g_pProtocolHost; while both are null,
// nothing is dispatched. They are reset afterwards so no later test dispatches into this fixture's
// destroyed fake.
TEST_F(Dispatcher, ProcessWideEntryDispatchesOnlyOnceBothReceiversAreSet) {
    g_pServerEvents = nullptr;
    g_pProtocolHost = nullptr;
    DispatchMessageText("14^");
    EXPECT_TRUE(fake.calls.empty());
    g_pServerEvents = &fake;
    g_pProtocolHost = &fake;
    DispatchMessageText("14^");
    EXPECT_EQ(fake.calls, Calls{"RoomEntered()"});
    g_pServerEvents = nullptr;
    g_pProtocolHost = nullptr;
}

TEST(SeatMap, SeatsOfAvatars) {
    // Avatars 1-4 map to seats 1-4, avatars 5-8 map again to seats 1-4, and 0, 9 and anything
    // outside that range map to seat 0.
    const int seats[] = {0, 1, 2, 3, 4, 1, 2, 3, 4, 0};
    for (int avatar = 0; avatar <= 9; ++avatar) EXPECT_EQ(SeatOfAvatar(avatar), seats[avatar]) << avatar;
    EXPECT_EQ(SeatOfAvatar(-1), 0);
    EXPECT_EQ(SeatOfAvatar(2147483647), 0);
}

TEST(SeatMap, MaskAcceptance) {
    // 0x44 (avatars 3 and 7) and 0x11 (avatars 1 and 5) put one seat in both kinds, so both checks
    // reject them. 0x0F and 0xF0 have four taken, which the room accepts but the choice does not.
    // 0x07 has three taken and passes both.
    struct { std::uint8_t mask; bool choice; bool room; } cases[] = {
        {0x00, true, true},  {0x44, false, false}, {0x11, false, false}, {0x0F, false, true},
        {0x1F, false, false}, {0xF0, false, true},  {0x21, true, true},  {0x07, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSeatMaskAccepted(c.mask, kMaxTakenForChoice), c.choice) << int(c.mask);
        EXPECT_EQ(IsSeatMaskAccepted(c.mask, kMaxTakenInRoom), c.room) << int(c.mask);
    }
}

TEST(SeatMap, OwnQueuePositionWithoutASeatIsZero) {
    // The result is the queue entry at the avatar's seat minus one. Avatar 6 is seat 2, so
    // queue[1] = 1; avatar 5 is seat 1, so queue[0] = 3.
    const TalkQueue queue = {3, 1, 2, 4};
    EXPECT_EQ(OwnQueuePosition(queue, 6), 1);  // second kind, seat 2
    EXPECT_EQ(OwnQueuePosition(queue, 4), 4);
    EXPECT_EQ(OwnQueuePosition(queue, 5), 3);
    // Outside 1-8 no own seat can be read, whatever the queue holds.
    for (int avatar : {-1, 0, 9, 255, 1000}) EXPECT_EQ(OwnQueuePosition(queue, avatar), 0) << avatar;
}

}  // namespace
