// The two message tables against the message numbers and the record widths.
#include "MsgCatalog.h"
#include "MsgTypes.h"
#include "UserRecord.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Pointer equality shows that the lookup returns the table's own entry. The expected set is the
// same list of handled types the dispatcher catalogue drives. Absent numbers, including negative
// ones, return nullptr.
TEST(MsgCatalog, ServerTypesAreTheHandledOnesEachOnce) {
    const std::set<int> handled = {2, 5, 6, 8, 9, 11, 13, 14, 15, 39, 60, 61, 62, 63, 64,
                                   65, 66, 67, 68, 69, 70, 71, 72, 74, 75, 76, 77};
    std::set<int> seen;
    for (const MsgSpec& s : ServerMsgCatalog()) {
        EXPECT_TRUE(seen.insert(s.type).second) << s.type;
        EXPECT_EQ(FindServerMsg(s.type), &s);
    }
    EXPECT_EQ(seen, handled);
    for (int t : {0, 1, 3, 4, 7, 10, 12, 16, 38, 40, 59, 73, 78, 300, -1}) EXPECT_EQ(FindServerMsg(t), nullptr) << t;
}

// Ties the 61 field widths to the UserRecord members they fill, so changing a record member
// changes what the dispatcher keeps. Every text field must have a width above one.
TEST(MsgCatalog, UserRecordFieldsHaveTheRecordsWidths) {
    const MsgSpec* user = FindServerMsg(ServerMsg::UserInfo);
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->fields.size(), 11u);
    EXPECT_EQ(user->fields[1].width, sizeof(UserRecord::Name));
    EXPECT_EQ(user->fields[2].width, sizeof(UserRecord::Nickname));
    EXPECT_EQ(user->fields[9].width, sizeof(UserRecord::Address));
    EXPECT_EQ(user->fields[10].width, sizeof(UserRecord::RoomName));
    for (const MsgSpec& s : ServerMsgCatalog()) {
        for (const MsgFieldSpec& f : s.fields) {
            if (f.kind == FieldKind::Text) {
                EXPECT_GT(f.width, 1u) << s.name << " " << f.name;
            }
        }
    }
}

// One number, two specs: on the lobby link the message carries the user id ("36^4711^"), while on
// the room link it carries nothing ("36^"). Keep-alive uses a single spec for both links, and
// login has none for the room.
TEST(MsgCatalog, QuitAndLeaveShareTheirNumberButNotTheirLink) {
    const MsgSpec* quit = FindClientMsg(ClientMsg::Quit, MsgLink::Lobby);
    const MsgSpec* leave = FindClientMsg(ClientMsg::Quit, MsgLink::Room);
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(quit->fields.size(), 1u);
    EXPECT_TRUE(leave->fields.empty());
    EXPECT_EQ(FindClientMsg(ClientMsg::KeepAlive, MsgLink::Room), FindClientMsg(ClientMsg::KeepAlive, MsgLink::Lobby));
    EXPECT_EQ(FindClientMsg(ClientMsg::Login, MsgLink::Room), nullptr);
}

}  // namespace
