// The user list without pixels: where new users go, the three sorts, the
// scrolling edges, the selection across inserts and removals, the painted
// texts; and, against a plain model that does everything the slow obvious
// way (linear scans, bubble sort), long random sequences of operations.
#include "CUserList.h"
#include "LobbyIds.h"
#include "LobbyTestSupport.h"

#include <QImage>
#include <QPainter>

#include <cstring>
#include <random>

namespace {

std::vector<std::string> Nicks(const CUserList& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.Count(); ++i) out.push_back(RecordText(list.GetItem(i)->Nickname));
    return out;
}

std::vector<int> Ids(const CUserList& list) {
    std::vector<int> out;
    for (int i = 1; i <= list.Count(); ++i) out.push_back(list.GetItem(i)->TalkId);
    return out;
}

void Fill(CUserList& list, const std::vector<UserRecord>& users) {
    for (const UserRecord& u : users) list.Insert(&u);
}

// Five pixels per character: widths are easy to reckon.
int FixedWidth(const QString& text) { return 5 * static_cast<int>(text.size()); }

}  // namespace

TEST(UserListInsert, NewUsersGoBeforeTheFirstNicknameThatIsNotSmallerInByteOrder) {
    const struct {
        const char* what;
        std::vector<std::string> arriving;
        std::vector<std::string> listed;
    } cases[] = {
        {"alphabetical", {"carol", "alice", "bob"}, {"alice", "bob", "carol"}},
        {"upper case before lower case", {"alice", "Bob", "Zed", "bob"}, {"Bob", "Zed", "alice", "bob"}},
        {"digits and punctuation by byte", {"b", "_x", "9lives", "A"}, {"9lives", "A", "_x", "b"}},
        {"accented letters after ASCII", {"\xE9mile", "zoe", "Eve"}, {"Eve", "zoe", "\xE9mile"}},
        {"prefix before longer", {"annabel", "ann", "anna"}, {"ann", "anna", "annabel"}},
        {"empty nickname first", {"x", "", "a"}, {"", "a", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUserList list;
        int id = 1;
        for (const std::string& n : c.arriving) {
            const UserRecord u = MakeUser(id++, n);
            list.Insert(&u);
        }
        EXPECT_EQ(Nicks(list), c.listed);
        EXPECT_EQ(list.Count(), static_cast<int>(c.listed.size()));
    }
}

TEST(UserListInsert, AnEqualNicknameGoesBeforeTheOneAlreadyListed) {
    CUserList list;
    Fill(list, {MakeUser(1, "sam"), MakeUser(2, "sam"), MakeUser(3, "sam")});
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 2, 1}));
}

TEST(UserListInsert, InAListSortedByIdTheFirstNotSmallerNicknameStillDecides) {
    CUserList list;
    Fill(list, {MakeUser(30, "amy"), MakeUser(10, "zed"), MakeUser(20, "kim")});
    list.Sort(kSortById);
    EXPECT_EQ(Nicks(list), (std::vector<std::string>{"zed", "kim", "amy"}));
    const UserRecord lee = MakeUser(5, "lee");
    list.Insert(&lee);  // "zed" is the first that is not below "lee"
    EXPECT_EQ(Nicks(list), (std::vector<std::string>{"lee", "zed", "kim", "amy"}));
    const UserRecord zz = MakeUser(6, "zz");
    list.Insert(&zz);  // none is: the end
    EXPECT_EQ(Nicks(list).back(), "zz");
}

TEST(UserListInsert, TheSameUserStaysSelected) {
    const struct {
        const char* nick;
        int selectedAfter;
    } cases[] = {
        {"aaron", 3},  // before the selected "bob"
        {"bob", 3},    // equal: goes in front of it
        {"bobby", 2},  // after it
        {"zed", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nick);
        CUserList list;
        Fill(list, {MakeUser(1, "adam"), MakeUser(2, "bob"), MakeUser(3, "carl")});
        list.SetSelected(2);
        const UserRecord u = MakeUser(9, c.nick);
        list.Insert(&u);
        EXPECT_EQ(list.Selected(), c.selectedAfter);
        EXPECT_EQ(list.GetItem(list.Selected())->TalkId, 2);
    }
    CUserList none;
    Fill(none, {MakeUser(1, "b")});
    const UserRecord a = MakeUser(2, "a");
    none.Insert(&a);
    EXPECT_EQ(none.Selected(), 0);  // no selection stays none
}

TEST(UserListSort, ByNameIgnoresCaseAndKeepsEqualNamesInTheirOrder) {
    CUserList list;
    Fill(list, {MakeUser(1, "Bob"), MakeUser(2, "alice"), MakeUser(3, "BOB"), MakeUser(4, "carol"),
                MakeUser(5, "bob"), MakeUser(6, "_under"), MakeUser(7, "\xC9lise"), MakeUser(8, "\xE9lan")});
    // Byte order first: BOB Bob _under alice bob carol ...
    list.Sort(kSortByName);
    // '_' (0x5F) sorts before every letter once letters are lower case;
    // the three bobs keep the order they had; E-acute folds to e-acute.
    EXPECT_EQ(Nicks(list), (std::vector<std::string>{"_under", "alice", "BOB", "Bob", "bob", "carol", "\xE9lan",
                                                      "\xC9lise"}));
}

TEST(UserListSort, TheThreeOrdersAreStableAndCompareUnsigned) {
    const struct {
        const char* what;
        int order;
        std::vector<UserRecord> users;  // inserted in this order
        std::vector<int> ids;           // after the sort
    } cases[] = {
        {"by ID, unsigned: negative IDs last", kSortById,
         {MakeUser(7, "a"), MakeUser(-1, "b"), MakeUser(100000, "c"), MakeUser(3, "d")}, {3, 7, 100000, -1}},
        {"by ID, equal IDs keep their order", kSortById,
         {MakeUser(5, "a"), MakeUser(2, "b"), MakeUser(5, "c"), MakeUser(5, "d")}, {2, 5, 5, 5}},
        {"by location: lobby first, stable", kSortByLocation,
         {MakeUser(1, "a", 1, "r"), MakeUser(2, "b"), MakeUser(3, "c", 1, "s"), MakeUser(4, "d")}, {2, 4, 1, 3}},
        {"by location, any other order value", 7,
         {MakeUser(1, "a", 1, "r"), MakeUser(2, "b"), MakeUser(3, "c", -1, "s")}, {2, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUserList list;
        Fill(list, c.users);
        list.Sort(c.order);
        EXPECT_EQ(Ids(list), c.ids);
    }
    // Equal IDs after a name sort keep the name order.
    CUserList list;
    Fill(list, {MakeUser(5, "d"), MakeUser(5, "b"), MakeUser(1, "z"), MakeUser(5, "a")});
    list.Sort(kSortById);
    EXPECT_EQ(Nicks(list), (std::vector<std::string>{"z", "a", "b", "d"}));
}

// The selection stays with the user selected, wherever the sort puts him;
// the first line stays where it was.
TEST(UserListSort, TheSelectedUserStaysSelectedAndTheFirstLineStays) {
    CUserList list;
    for (int i = 0; i < 20; ++i) {
        const UserRecord u = MakeUser(100 - i, "n" + std::to_string(i));
        list.Insert(&u);
    }
    list.SetSelected(4);
    const int selectedId = list.GetItem(4)->TalkId;
    list.SetTopIndex(3);
    list.Sort(kSortById);
    EXPECT_EQ(list.GetItem(list.Selected())->TalkId, selectedId);
    EXPECT_NE(list.Selected(), 4);
    EXPECT_EQ(list.TopIndex(), 3);
}

TEST(UserListScroll, EdgesOfEveryScrollOperation) {
    const struct {
        int count;
        int top;
        int down, up, pageDown, pageUp;  // results
        int topAfterDown, topAfterUp, topAfterPageDown, topAfterPageUp;
    } cases[] = {
        {0, 1, 0, 0, 0, 0, 1, 1, 1, 1},         // empty: nothing moves
        {12, 1, 0, 0, 0, 0, 1, 1, 1, 1},        // exactly one page
        {13, 1, 1, 0, 1, 0, 2, 1, 2, 1},        // one line more: one step
        {13, 2, 0, 1, 0, 1, 2, 1, 2, 1},        // already at the last page
        {40, 1, 1, 0, 1, 0, 2, 1, 12, 1},       // a page is 11 lines
        {40, 25, 1, 1, 1, 1, 26, 24, 29, 14},   // page down stops at the last page
        {40, 29, 0, 1, 0, 1, 29, 28, 29, 18},
        {40, 5, 1, 1, 1, 1, 6, 4, 16, 1},       // page up stops at the top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", top " + std::to_string(c.top));
        const auto make = [&] {
            auto list = std::make_unique<CUserList>();
            for (int i = 0; i < c.count; ++i) {
                const UserRecord u = MakeUser(i + 1, "u" + std::to_string(1000 + i));
                list->Insert(&u);
            }
            list->SetTopIndex(c.top);
            return list;
        };
        auto a = make();
        EXPECT_EQ(a->ScrollDown(), c.down);
        EXPECT_EQ(a->TopIndex(), c.topAfterDown);
        auto b = make();
        EXPECT_EQ(b->ScrollUp(), c.up);
        EXPECT_EQ(b->TopIndex(), c.topAfterUp);
        auto d = make();
        EXPECT_EQ(d->PageDown(), c.pageDown);
        EXPECT_EQ(d->TopIndex(), c.topAfterPageDown);
        auto e = make();
        EXPECT_EQ(e->PageUp(), c.pageUp);
        EXPECT_EQ(e->TopIndex(), c.topAfterPageUp);
    }
}

TEST(UserListScroll, ThirteenUsersScrollOnceThenStop) {
    CUserList list;
    for (int i = 0; i < 13; ++i) {
        const UserRecord u = MakeUser(i, "u" + std::to_string(10 + i));
        list.Insert(&u);
    }
    EXPECT_EQ(list.ScrollDown(), 1);
    EXPECT_EQ(list.ScrollDown(), 0);
    EXPECT_EQ(list.ScrollUp(), 1);
    EXPECT_EQ(list.ScrollUp(), 0);
}

TEST(UserListRemove, RemovalsKeepTheSelectionOnItsUserOrOnNobody) {
    CUserList list;
    Fill(list, {MakeUser(1, "a"), MakeUser(2, "b"), MakeUser(3, "c")});
    list.SetSelected(2);
    list.RemoveById(1);  // above the selected user: he stays selected
    EXPECT_EQ(list.Selected(), 1);
    EXPECT_EQ(list.GetItem(1)->TalkId, 2);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3}));
    list.RemoveById(77);  // not listed: nothing
    EXPECT_EQ(list.Count(), 2);

    EXPECT_EQ(list.RemoveSelected(), 1);
    EXPECT_EQ(Ids(list), (std::vector<int>{3}));
    EXPECT_EQ(list.Selected(), 0);        // nobody else inherits the selection
    EXPECT_EQ(list.RemoveSelected(), 0);  // nothing selected
    EXPECT_EQ(list.Count(), 1);

    list.SetSelected(1);
    list.RemoveById(3);  // the selected user leaves
    EXPECT_EQ(list.Selected(), 0);
    const UserRecord back = MakeUser(4, "b");
    list.Insert(&back);
    EXPECT_EQ(list.Selected(), 0);
}

TEST(UserListRemove, AFirstLinePastTheEndComesBackToTheLastPage) {
    CUserList list;
    for (int i = 0; i < 40; ++i) {
        const UserRecord u = MakeUser(i, "u" + std::to_string(100 + i));
        list.Insert(&u);
    }
    list.SetTopIndex(29);  // the last page
    for (int i = 39; i >= 3; --i) {
        list.RemoveById(i);
        // Never a first line past the end: some user is always in view.
        ASSERT_LE(list.TopIndex(), list.Count());
        ASSERT_NE(list.GetItem(list.TopIndex()), nullptr);
    }
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.TopIndex(), 1);
    // A first line still inside the list stays where the user put it.
    CUserList other;
    for (int i = 0; i < 30; ++i) {
        const UserRecord u = MakeUser(i, "u" + std::to_string(100 + i));
        other.Insert(&u);
    }
    other.SetTopIndex(10);
    other.RemoveById(29);
    other.RemoveById(0);
    EXPECT_EQ(other.TopIndex(), 10);
}

TEST(UserListLookup, ByIdAddressNicknameAndRoomName) {
    CUserList list;
    Fill(list, {MakeUser(1, "ann", 0, "", "10.0.0.1"), MakeUser(2, "Ann", 1, "Jazz", "10.0.0.1"),
                MakeUser(3, "bo", 1, "jazz ", "10.0.0.2")});
    EXPECT_EQ(list.FindById(2)->TalkId, 2);
    EXPECT_EQ(list.FindById(9), nullptr);
    EXPECT_EQ(list.IndexOfId(3), 3);
    EXPECT_EQ(list.IndexOfId(9), 0);
    EXPECT_EQ(list.FindByAddressAndNick("10.0.0.1", "ann")->TalkId, 1);
    EXPECT_EQ(list.FindByAddressAndNick("10.0.0.1", "Ann")->TalkId, 2);
    EXPECT_EQ(list.FindByAddressAndNick("10.0.0.2", "ann"), nullptr);
    EXPECT_TRUE(list.HasRoomName("Jazz"));
    EXPECT_FALSE(list.HasRoomName("jazz"));  // case counts
    EXPECT_TRUE(list.HasRoomName("jazz "));  // exactly as it is
    EXPECT_FALSE(list.HasRoomName("Blues"));
}

TEST(UserListLookup, SetLocationKindsAndLongRoomNames) {
    CUserList list;
    Fill(list, {MakeUser(1, "a"), MakeUser(2, "b", 1, "Old")});
    list.SetLocation(1, 1, "Blues");
    EXPECT_EQ(list.FindById(1)->InRoom, 1);
    EXPECT_EQ(RecordText(list.FindById(1)->RoomName), "Blues");
    EXPECT_TRUE(list.HasRoomName("Blues"));
    list.SetLocation(2, 2, nullptr);
    EXPECT_EQ(list.FindById(2)->InRoom, 0);
    EXPECT_EQ(RecordText(list.FindById(2)->RoomName), "");
    EXPECT_FALSE(list.HasRoomName("Old"));
    list.SetLocation(3, 1, "Other");  // other kinds change nothing
    EXPECT_EQ(RecordText(list.FindById(1)->RoomName), "Blues");
    list.SetLocation(1, 1, std::string(40, 'r').c_str());  // cut to 27 characters
    EXPECT_EQ(RecordText(list.FindById(1)->RoomName), std::string(27, 'r'));

    // A record whose texts fill their slots without a terminator is kept
    // terminated.
    UserRecord odd = MakeUser(5, "x");
    std::memset(odd.Nickname, 'n', sizeof(odd.Nickname));
    std::memset(odd.RoomName, 'q', sizeof(odd.RoomName));
    odd.InRoom = 1;
    list.Insert(&odd);
    EXPECT_EQ(RecordText(list.FindById(5)->Nickname), std::string(14, 'n'));
    EXPECT_EQ(RecordText(list.FindById(5)->RoomName), std::string(27, 'q'));
}

TEST(UserListPaint, ColumnTexts) {
    CUserList list;
    list.SetMeasurer(FixedWidth);
    Fill(list, {MakeUser(99999, "abcdef"), MakeUser(100000, "abcdefg", 1, "   "), MakeUser(-5, "b", 1, "  Jazz  "),
                MakeUser(7, "c", 1, "Rhythm and blues"), MakeUser(8, "d", 1, "abcde")});
    const struct {
        int index;
        const char* nick;
        const char* id;
        const char* location;
    } cases[] = {
        {1, "abcdef", "99999", "Lobby"},       // 30 pixels: fits
        {2, "abcdef..", "...", "Room"},        // 35 pixels: one character goes; a blank room
        {3, "b", "...", "Jazz"},               // a negative ID compares unsigned; trimmed
        {4, "c", "7", "Rhyth.."},              // longer than 29 pixels: 25 is the most that fits
        {5, "d", "8", "abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const CUserList::LineTexts t = list.DisplayTexts(c.index);
        EXPECT_EQ(t.nickname, QString::fromLatin1(c.nick));
        EXPECT_EQ(t.id, QString::fromLatin1(c.id));
        EXPECT_EQ(t.location, QString::fromLatin1(c.location));
    }
    EXPECT_EQ(list.DisplayTexts(6).nickname, QString());
    EXPECT_EQ(CUserList::ShortenToWidth(QStringLiteral("wide"), 3, FixedWidth), QStringLiteral(".."));
}

TEST(UserListPaint, DrawsOnePageFromTheFirstLineWithTheSelectionInRed) {
    CUserList list;
    for (int i = 0; i < 14; ++i) {
        const UserRecord u = MakeUser(i + 1, "user" + std::to_string(10 + i));
        list.Insert(&u);
    }
    list.SetTopIndex(2);
    list.SetSelected(4);  // the third visible line
    QImage image(200, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        list.Draw(p);
    }
    // Which lines got text, and in which colour.
    const QRect r = list.ListRect();
    std::vector<char> colours;
    for (int line = 0; line < 14; ++line) {
        bool red = false, blue = false;
        for (int y = r.top() + line * 12; y < r.top() + (line + 1) * 12 && y < image.height(); ++y)
            for (int x = r.left(); x < 160; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.blue() < 100 && c.green() < 100) red = true;
                if (c.blue() > 200 && c.red() < 100 && c.green() < 100) blue = true;
            }
        colours.push_back(red && !blue ? 'r' : blue && !red ? 'b' : red ? '?' : '.');
    }
    EXPECT_EQ(std::string(colours.begin(), colours.end()), "bbrbbbbbbbbb..");

    // An empty list paints nothing.
    CUserList empty;
    QImage blank(200, 240, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QImage white = blank;
    {
        QPainter p(&blank);
        empty.Draw(p);
    }
    EXPECT_EQ(blank, white);
}

// ---------------------------------------------------------------------------
// Against the obvious model

namespace {

// The list done the slow, obvious way.
struct PlainList {
    std::vector<UserRecord> items;
    int selected = 0;
    int top = 1;

    // The swap test of the bubble sort; name keys are the folded nicknames.
    static bool Greater(int order, const std::string& ka, const std::string& kb, const UserRecord& a,
                        const UserRecord& b) {
        if (order == 0) return std::strcmp(ka.c_str(), kb.c_str()) > 0;
        if (order == 1) return static_cast<std::uint32_t>(a.TalkId) > static_cast<std::uint32_t>(b.TalkId);
        return static_cast<std::uint32_t>(a.InRoom) > static_cast<std::uint32_t>(b.InRoom);
    }
    void Insert(const UserRecord& r) {
        std::size_t i = 0;
        while (i < items.size() && std::strcmp(items[i].Nickname, r.Nickname) < 0) ++i;
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), r);
        if (static_cast<int>(i) < selected) ++selected;
    }
    void BubbleSort(int order) {
        std::vector<std::string> keys;
        for (const UserRecord& r : items) keys.push_back(CUserSequence::FoldedNickname(r.Nickname));
        const std::size_t n = items.size();
        for (std::size_t end = n - 1; n > 1 && end >= 1; --end)
            for (std::size_t j = 0; j < end; ++j)
                if (Greater(order, keys[j], keys[j + 1], items[j], items[j + 1])) {
                    std::swap(items[j], items[j + 1]);
                    std::swap(keys[j], keys[j + 1]);
                    // The selection goes with its user.
                    if (selected == static_cast<int>(j) + 1)
                        ++selected;
                    else if (selected == static_cast<int>(j) + 2)
                        --selected;
                }
    }
    void RemoveById(int id) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].TalkId == id) {
                Erase(i);
                return;
            }
    }
    void Erase(std::size_t i) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        if (static_cast<int>(i) + 1 == selected)
            selected = 0;
        else if (static_cast<int>(i) + 1 < selected)
            --selected;
    }
};

}  // namespace

TEST(UserListModel, LongRandomRunsMatchTheObviousList) {
    // Enough users for many chunks, splits and merges; few distinct
    // nicknames and IDs, so that ties and duplicates are common.
    std::mt19937 rng(20240611);
    const char* syllables[] = {"an", "Bo", "ka", "Li", "mo", "_", "ze", "\xE9", "Z", "a"};
    const auto randomNick = [&] {
        std::string n;
        const int parts = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < parts; ++i) n += syllables[rng() % 10];
        return n.substr(0, 14);
    };
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        CUserList list;
        PlainList plain;
        int nextId = 1;
        for (int step = 0; step < 4000; ++step) {
            const unsigned op = rng() % 100;
            if (op < 68 || plain.items.empty()) {
                const int id = rng() % 7 == 0 ? static_cast<int>(rng() % 50) - 10 : nextId++;
                const UserRecord u = MakeUser(id, randomNick(), static_cast<int>(rng() % 3), "r");
                list.Insert(&u);
                plain.Insert(u);
            } else if (op < 86) {
                const int id = plain.items[rng() % plain.items.size()].TalkId;
                list.RemoveById(id);
                plain.RemoveById(id);
            } else if (op < 90) {
                const int sel = 1 + static_cast<int>(rng() % plain.items.size());
                list.SetSelected(sel);
                plain.selected = sel;
                EXPECT_EQ(list.RemoveSelected(), 1);
                plain.Erase(static_cast<std::size_t>(sel - 1));
            } else if (op < 91) {
                const int order = static_cast<int>(rng() % 3);
                list.Sort(order == 2 ? 3 : order);
                plain.BubbleSort(order);
            } else if (op < 96) {
                const int id = plain.items[rng() % plain.items.size()].TalkId;
                list.SetLocation(1, id, "moved");
                for (UserRecord& r : plain.items)
                    if (r.TalkId == id) {
                        r.InRoom = 1;
                        SetRecordText(r.RoomName, "moved");
                    }
            } else {
                const int sel = static_cast<int>(rng() % (plain.items.size() + 1));
                list.SetSelected(sel);
                plain.selected = sel;
            }
            ASSERT_EQ(list.Count(), static_cast<int>(plain.items.size())) << "step " << step;
            ASSERT_EQ(list.Selected(), plain.selected) << "step " << step;
            if (step % 97 == 0 || step > 3900) {
                for (std::size_t i = 0; i < plain.items.size(); ++i) {
                    const UserRecord* got = list.GetItem(static_cast<int>(i) + 1);
                    ASSERT_NE(got, nullptr);
                    ASSERT_EQ(got->TalkId, plain.items[i].TalkId) << "step " << step << " at " << i;
                    ASSERT_STREQ(got->Nickname, plain.items[i].Nickname);
                }
                // Lookups agree with a linear scan.
                const int probe = plain.items[rng() % plain.items.size()].TalkId;
                int first = 0;
                for (std::size_t i = 0; i < plain.items.size() && !first; ++i)
                    if (plain.items[i].TalkId == probe) first = static_cast<int>(i) + 1;
                ASSERT_EQ(list.IndexOfId(probe), first);
            }
        }
        // Most users leave: chunks shrink and merge, inserts still land
        // where the obvious list puts them.
        while (plain.items.size() > 40) {
            const int id = plain.items[rng() % plain.items.size()].TalkId;
            list.RemoveById(id);
            plain.RemoveById(id);
            if (rng() % 8 == 0) {
                const UserRecord u = MakeUser(nextId++, randomNick());
                list.Insert(&u);
                plain.Insert(u);
            }
            ASSERT_EQ(list.Selected(), plain.selected);
            ASSERT_EQ(list.IndexOfId(plain.items.front().TalkId), 1);
        }
        for (std::size_t i = 0; i < plain.items.size(); ++i)
            ASSERT_EQ(list.GetItem(static_cast<int>(i) + 1)->TalkId, plain.items[i].TalkId);
        for (int i = 0; i < 2000; ++i) {
            const UserRecord u = MakeUser(nextId++, randomNick());
            list.Insert(&u);
            plain.Insert(u);
        }
        // Sorting a long list by each key gives the bubble sort's order.
        for (int order : {0, 1, 3}) {
            list.Sort(order);
            plain.BubbleSort(order == 3 ? 2 : order);
            for (std::size_t i = 0; i < plain.items.size(); ++i)
                ASSERT_EQ(list.GetItem(static_cast<int>(i) + 1)->TalkId, plain.items[i].TalkId);
        }
    }
}

// The search keeps the users whose nickname or country contains the text
// (any case, Windows-1252 letters included) or whose Vore ID starts with it.
TEST(UserListFilter, KeepsNicknamesCountriesAndVoreIdsThatMatch) {
    const auto user = [](int id, const char* nick, const char* country) {
        UserRecord u = MakeUser(id, nick);
        std::snprintf(u.Country, sizeof u.Country, "%s", country);
        return u;
    };
    const std::vector<UserRecord> users = {
        user(1001, "Anna", "Sweden"),        user(2002, "hannah", "Germany"), user(3003, "Bob", "Canada"),
        user(4100, "\xC9lodie", "France"),   user(100, "zed", "United Kingdom"), user(-5, "neg", "Nowhere"),
    };
    const struct {
        const char* typed;
        std::vector<int> ids;  // in list order (by nickname bytes)
    } cases[] = {
        {"", {1001, 3003, 2002, -5, 100, 4100}},
        {"   ", {1001, 3003, 2002, -5, 100, 4100}},
        {"ann", {1001, 2002}},
        {"ANN", {1001, 2002}},
        {" ann ", {1001, 2002}},
        {"sweden", {1001}},
        {"an", {1001, 3003, 2002, 4100}},         // Anna, Canada, hannah, France
        {"king", {100}},
        {"10", {1001, 100}},                      // Vore IDs from the start
        {"100", {1001, 100}},
        {"001", {}},                              // not inside an ID
        {"-5", {}},                               // not digits: names and countries only
        {"\xE9lo", {4100}},                       // e-acute matches E-acute
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        CUserList list;
        for (const UserRecord& u : users) list.Insert(&u);
        list.SetFilter(QString::fromLatin1(c.typed));
        EXPECT_EQ(Ids(list), c.ids);
        EXPECT_EQ(list.Count(), static_cast<int>(c.ids.size()));
        EXPECT_EQ(list.Total(), static_cast<int>(users.size()));
    }
    // A text the code page cannot hold (Cyrillic) finds nobody rather than
    // every name with a '?'.
    CUserList list;
    UserRecord q = user(7, "a?b", "x");
    list.Insert(&q);
    list.SetFilter(QStringLiteral("\u0430"));
    EXPECT_EQ(list.Count(), 0);
}

TEST(UserListFilter, IndexesCountTheMatchesAndTheSelectionFollowsItsUser) {
    CUserList list;
    for (int i = 0; i < 30; ++i) {
        const UserRecord u = MakeUser(i + 1, (i % 3 == 0 ? "ann" : "bob") + std::to_string(10 + i));
        list.Insert(&u);
    }
    list.SetSelected(list.IndexOfId(13));  // ann22
    list.SetFilter(QStringLiteral("ann"));
    ASSERT_EQ(list.Count(), 10);
    EXPECT_EQ(list.GetItem(list.Selected())->TalkId, 13);
    EXPECT_EQ(list.IndexOfId(2), 0);        // a bob: hidden
    EXPECT_TRUE(list.HasId(2));
    EXPECT_NE(list.FindById(2), nullptr);   // lookups still see everyone
    EXPECT_EQ(list.GetItem(11), nullptr);
    // Hidden by the search: nobody to act on; shown again: selected again.
    list.SetFilter(QStringLiteral("bob"));
    EXPECT_EQ(list.Selected(), 0);
    list.SetFilter(QString());
    EXPECT_EQ(list.GetItem(list.Selected())->TalkId, 13);
    // Arrivals and departures while filtering count among the matches.
    list.SetFilter(QStringLiteral("ann"));
    const UserRecord early = MakeUser(99, "ann00");
    list.Insert(&early);
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.GetItem(1)->TalkId, 99);
    EXPECT_EQ(list.GetItem(list.Selected())->TalkId, 13);
    list.RemoveById(99);
    EXPECT_EQ(list.GetItem(list.Selected())->TalkId, 13);
    EXPECT_EQ(list.RemoveSelected(), 1);
    EXPECT_EQ(list.Count(), 9);
    EXPECT_EQ(list.Total(), 29);
}

TEST(UserListSelection, TheArrowsMoveTheSelectionAndKeepItInView) {
    const struct {
        int count, top, selected;
        int delta;
        bool moved;
        int selectedAfter, topAfter;
    } cases[] = {
        {0, 1, 0, 1, false, 0, 1},     // empty
        {5, 1, 0, 1, true, 1, 1},      // nobody selected: the first line shown
        {30, 7, 0, -1, true, 7, 7},
        {5, 1, 2, 1, true, 3, 1},
        {5, 1, 5, 1, false, 5, 1},     // at the end
        {5, 1, 1, -1, false, 1, 1},    // at the start
        {30, 1, 12, 1, true, 13, 2},   // past the page: the view follows
        {30, 10, 10, -1, true, 9, 9},
        {30, 1, 1, 11, true, 12, 1},   // a page down
        {30, 1, 5, 30, true, 30, 19},  // End
        {30, 19, 30, -30, true, 1, 1}, // Home
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " selected " + std::to_string(c.selected) + " delta " +
                     std::to_string(c.delta));
        CUserList list;
        for (int i = 0; i < c.count; ++i) {
            const UserRecord u = MakeUser(i + 1, "u" + std::to_string(100 + i));
            list.Insert(&u);
        }
        list.SetTopIndex(c.top);
        list.SetSelected(c.selected);
        EXPECT_EQ(list.MoveSelection(c.delta), c.moved);
        EXPECT_EQ(list.Selected(), c.selectedAfter);
        EXPECT_EQ(list.TopIndex(), c.topAfter);
    }
}
