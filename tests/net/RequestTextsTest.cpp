// Every request text, byte for byte, and the limits that keep each one
// inside the composition buffer.
#include "MsgCatalog.h"
#include "MsgCodec.h"
#include "MsgTypes.h"
#include "RequestTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A user before registration: TalkId 0 and an empty zip code, which the login text sends as NULL.
UserRecord NewUser() {
    UserRecord r;
    r.TalkId = 0;
    SetRecordText(r.Name, "Ann Smith");
    SetRecordText(r.Nickname, "annie");
    SetRecordText(r.Email, "ann@example.org");
    SetRecordText(r.AgeGroup, "20-25");
    r.Gender = 1;
    SetRecordText(r.ZipCode, "");
    SetRecordText(r.Country, "Canada");
    return r;
}

// Uses EXPECT rather than ASSERT, so a failed compose still returns whatever the buffer holds, and
// the caller's comparison reports it as well.
std::string Composed(const std::function<bool()>& compose) {
    EXPECT_TRUE(compose());
    EXPECT_FALSE(MsgBufferOverflowed());
    return std::string(MsgBufferText());
}

// text is the expected buffer content; type and link select the catalogue entry that the second
// test checks it against.
struct Case {
    const char* what;
    std::function<bool()> compose;
    std::string text;
    int type;
    MsgLink link;
};

// known differs from user only in TalkId 4711, so the avatar request carries a real id while the
// login shows the new-user form.
std::vector<Case> Catalogue() {
    const UserRecord user = NewUser();
    UserRecord known = user;
    known.TalkId = 4711;
    // The expected texts show the conventions: every field ends with '^', an empty reply becomes
    // NULL, the age group goes out as its leading number 20, the floor request does not send the
    // avatar number itself (6 sends 2, 8 sends 4), and leaving a room is type 36 without an id.
    return {
        {"room login", [] { return ComposeRoomLogin(4711); }, "1^4711^", ClientMsg::RoomLogin, MsgLink::Room},
        {"avatar", [=] { return ComposeChooseAvatar(7, known); }, "4^7^4711^annie^ann@example.org^20^1^",
         ClientMsg::ChooseAvatar, MsgLink::Room},
        {"floor, avatar 6", [] { return ComposeRequestTurn(6); }, "7^2^", ClientMsg::RequestTurn, MsgLink::Room},
        {"floor, avatar 1", [] { return ComposeRequestTurn(1); }, "7^1^", ClientMsg::RequestTurn, MsgLink::Room},
        {"floor, avatar 8", [] { return ComposeRequestTurn(8); }, "7^4^", ClientMsg::RequestTurn, MsgLink::Room},
        {"talk on, avatar 6", [] { return ComposeTalkStart(6); }, "8^6^", ClientMsg::TalkStart, MsgLink::Room},
        {"talk off, avatar 6", [] { return ComposeTalkStop(6); }, "9^6^", ClientMsg::TalkStop, MsgLink::Room},
        {"room chat", [] { return ComposeRoomChat("annie : hi all"); }, "13^annie : hi all^", ClientMsg::RoomChat,
         MsgLink::Room},
        {"leave room", [] { return ComposeLeaveRoom(); }, "36^", ClientMsg::Quit, MsgLink::Room},
        {"login, new user", [=] { return ComposeLogin(user); },
         "30^0^Ann Smith^annie^ann@example.org^20-25^1^NULL^Canada^20^cpp", ClientMsg::Login, MsgLink::Lobby},
        {"invite", [] { return ComposeInvite(4711, "annie", "come in", 12, "Lounge"); },
         "31^4711^annie^come in^12^Lounge^", ClientMsg::Invite, MsgLink::Lobby},
        {"accept invitation", [] { return ComposeAcceptInvite(4711, "sure", 12); }, "32^4711^sure^12^",
         ClientMsg::AcceptInvite, MsgLink::Lobby},
        {"join request", [] { return ComposeRequestJoin(4711, "annie", "may I", 13); }, "33^4711^annie^may I^13^",
         ClientMsg::RequestJoin, MsgLink::Lobby},
        {"accept join", [] { return ComposeAcceptJoin(4711, "", 13); }, "34^4711^NULL^13^", ClientMsg::AcceptJoin,
         MsgLink::Lobby},
        {"keep-alive", [] { return ComposeKeepAlive(4711); }, "35^4711^", ClientMsg::KeepAlive, MsgLink::Both},
        {"quit", [] { return ComposeQuit(4711); }, "36^4711^", ClientMsg::Quit, MsgLink::Lobby},
        {"decline invitation, in a room", [] { return ComposeDeclineInvite(4711, "", 12); }, "37^4711^NULL^12^",
         ClientMsg::DeclineInvite, MsgLink::Lobby},
        {"decline join", [] { return ComposeDeclineJoin(4711, "later", 13); }, "38^4711^later^13^",
         ClientMsg::DeclineJoin, MsgLink::Lobby},
        {"busy", [] { return ComposeBusy(12); }, "39^12^", ClientMsg::Busy, MsgLink::Lobby},
        {"private message", [] { return ComposePrivateMessage("annie", 12, "hello", 4711); },
         "77^annie^12^hello^4711^", ClientMsg::PrivateMessage, MsgLink::Lobby},
        {"negative id", [] { return ComposeBusy(-3); }, "39^-3^", ClientMsg::Busy, MsgLink::Lobby},
    };
}

// Catalogue() is rebuilt for each test, so each request is composed afresh into the shared buffer.
TEST(RequestTexts, EveryRequestByteForByte) {
    for (const Case& c : Catalogue()) EXPECT_EQ(Composed(c.compose), c.text) << c.what;
}

TEST(RequestTexts, EveryRequestHasTheFieldsOfItsCatalogueEntry) {
    for (const Case& c : Catalogue()) {
        const std::string text = Composed(c.compose);
        // Looked up by type and link together, because type 36 is used both for leaving the room
        // and for the lobby quit.
        const MsgSpec* spec = FindClientMsg(c.type, c.link);
        ASSERT_NE(spec, nullptr) << c.what;
        EXPECT_EQ(GetMsgType(text), spec->type) << c.what;
        std::size_t separators = 0;
        for (char ch : text) separators += ch == '^';
        const std::size_t fields = 1 + spec->fields.size();
        // Field 1 is the type, so a text has 1 + spec fields fields, each closed by '^' unless the
        // last is unterminated; the new-user login has 11 fields and 10 carets.
        EXPECT_EQ(separators, spec->lastFieldUnterminated ? fields - 1 : fields) << c.what;
        for (std::size_t i = 0; i < spec->fields.size(); ++i) {
            // Spec field i is message field i + 2, because GetMsgField counts from 1 and field 1
            // is the type.
            const std::string field = GetMsgField(text, static_cast<int>(i) + 2);
            if (spec->fields[i].kind != FieldKind::Text) {
                // A numeric field must survive MsgToInt unchanged: "-3" reads as -3 and prints
                // "-3", while "04711" would print "4711" and fail.
                EXPECT_EQ(std::to_string(MsgToInt(field)), field) << c.what << " field " << spec->fields[i].name;
            }
        }
    }
}

TEST(RequestTexts, LoginOfANewUserEndsWithTheVersionAndNoSeparator) {
    const std::string text = Composed([] { return ComposeLogin(NewUser()); });
    ASSERT_GE(text.size(), 7u);
    // The version 20 and the tag cpp form the tail, and the tag has no closing caret.
    EXPECT_EQ(text.substr(text.size() - 7), "^20^cpp");
    EXPECT_EQ(text.find("^NULL^Canada^"), text.find("^NULL^"));  // the zip code is the one NULL
    // The last caret sits four characters from the end, just before "cpp".
    EXPECT_EQ(text.rfind('^'), text.size() - 4);
}

TEST(RequestTexts, TheAccountSecretIsOneMoreFieldAfterTheLoginsTailAndTheRoomLogin) {
    UserRecord known = NewUser();
    known.TalkId = 4711;
    const std::string plain = Composed([&] { return ComposeLogin(known); });
    const std::string secret = "0123456789abcdef0123456789abcdef";
    const std::string login = Composed([&] { return ComposeLogin(known, secret); });
    // The unterminated tail gains the caret it lacked, and the secret follows as one more
    // terminated field.
    EXPECT_EQ(login, plain + "^" + secret + "^");
    // Fields 2 to 11 read as before; the secret is field 12.
    for (int field = 2; field <= 10; ++field) EXPECT_EQ(GetMsgField(login, field), GetMsgField(plain, field));
    // Checked on its own because in the plain login this is the last field and has no closing
    // caret.
    EXPECT_EQ(GetMsgField(login, 11), "cpp");
    EXPECT_EQ(GetMsgField(login, 12), secret);
    // The room login takes the secret the same way, as a third terminated field.
    EXPECT_EQ(Composed([&] { return ComposeRoomLogin(4711, secret); }), "1^4711^" + secret + "^");
}

TEST(RequestTexts, AvatarSendsTheAgeGroupAsItsLeadingNumber) {
    UserRecord u = NewUser();
    SetRecordText(u.AgeGroup, "55+");
    // "55+" goes out as 55, and TalkId 0 from NewUser appears as the third field.
    EXPECT_EQ(Composed([&] { return ComposeChooseAvatar(3, u); }), "4^3^0^annie^ann@example.org^55^1^");
}

TEST(RequestTexts, FloorWithoutASeatIsNotComposed) {
    // -1, 0 and 9 are all refused, and the buffer is left empty rather than holding the previous
    // text.
    for (int avatar : {-1, 0, 9}) {
        EXPECT_FALSE(ComposeRequestTurn(avatar)) << avatar;
        EXPECT_TRUE(MsgBufferText().empty());
    }
}

TEST(RequestTexts, ACaretInATextCannotShiftTheFieldsAfterIt) {
    const std::string text = Composed([] { return ComposePrivateMessage("annie", 12, "hi^99^", 4711); });
    // Each '^' in the text becomes the byte 0x88, so the number of fields stays the same and the
    // id 4711 is still field 5.
    EXPECT_EQ(text, "77^annie^12^hi\x88" "99\x88^4711^");
    EXPECT_EQ(MsgToInt(GetMsgField(text, 5)), 4711);
    EXPECT_EQ(Composed([] { return ComposeRoomChat("^_^"); }), "13^\x88_\x88^");
}

TEST(RequestTexts, APrivateMessageOf499CharactersDoesNotFit) {
    const std::string text(499, 'm');
    // With this nickname and these ids at most 470 characters fit, so 499 overflows.
    EXPECT_FALSE(ComposePrivateMessage("abcdefghijklmn", 123456, text, 654321));
    EXPECT_TRUE(MsgBufferOverflowed());
    // Nothing past the buffer, and what is there is no message to send.
    EXPECT_LE(MsgBufferText().size(), kMsgBufferSize - 1);
}

TEST(RequestTexts, MaxTextLengthIsExactlyWhatFits) {
    struct Limit {
        const char* what;
        std::size_t max;
        std::function<bool(const std::string&)> compose;
    };
    // Each limit is computed from the other fields of its request, so long ids leave less room:
    // -2147483647 takes 11 characters where 123456 takes 6.
    const std::vector<Limit> limits = {
        {"private message", MaxPrivateMessageText("abcdefghijklmn", 123456, 654321),
         [](const std::string& t) { return ComposePrivateMessage("abcdefghijklmn", 123456, t, 654321); }},
        {"private message, long ids", MaxPrivateMessageText("a", -2147483647, -2147483647),
         [](const std::string& t) { return ComposePrivateMessage("a", -2147483647, t, -2147483647); }},
        {"invitation", MaxInviteText(4711, "annie", 12, "Lounge"),
         [](const std::string& t) { return ComposeInvite(4711, "annie", t, 12, "Lounge"); }},
        {"join request", MaxJoinRequestText(4711, "annie", 13),
         [](const std::string& t) { return ComposeRequestJoin(4711, "annie", t, 13); }},
        {"reply", MaxReplyText(4711, 12), [](const std::string& t) { return ComposeDeclineJoin(4711, t, 12); }},
        {"room chat line", MaxRoomChatLine(), [](const std::string& t) { return ComposeRoomChat(t); }},
        {"room chat text", MaxRoomChatText("annie"),
         [](const std::string& t) { return ComposeRoomChat("annie : " + t); }},
    };
    for (const Limit& l : limits) {
        // A zero limit would make the fitting text empty and the one-more check meaningless.
        ASSERT_GT(l.max, 0u) << l.what;
        const std::string fits(l.max, 't');
        EXPECT_TRUE(l.compose(fits)) << l.what;
        // A text of exactly max characters fills the buffer to its last usable byte, leaving room
        // only for the terminator.
        EXPECT_EQ(MsgBufferText().size(), kMsgBufferSize - 1) << l.what;
        EXPECT_FALSE(l.compose(fits + "t")) << l.what;
    }
    // 77, 14-character nickname, six-digit ids: 503 - 3 - 15 - 7 - 1 - 7 = 470.
    EXPECT_EQ(MaxPrivateMessageText("abcdefghijklmn", 123456, 654321), 470u);
    // A chat line has only "13^" before it and one caret after it: 499 + 4 = 503, the same full
    // length as the private-message sum above.
    EXPECT_EQ(MaxRoomChatLine(), 499u);
}

}  // namespace
