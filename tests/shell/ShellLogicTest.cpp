// The main window's logic without pixels: the keep-alive count, the hot
// regions and hot spots, and the docking of child windows.
#include "CDockingManager.h"
#include "CHotRegions.h"
#include "CKeepAlive.h"
#include "CQuilloClientApp.h"
#include "CScreenWatch.h"
#include "ShellIds.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- keep-alive ----------------------------------------------------------

struct KeepAliveCase {
    const char* name;
    std::string ticks;  // 'o' sent, 'x' a send failed
    int lostAtTick;     // 1-based tick that reports the loss, 0 for none
};

class KeepAliveTicks : public ::testing::TestWithParam<KeepAliveCase> {};

TEST_P(KeepAliveTicks, EightFailuresInARowLoseTheLink) {
    CKeepAlive keepAlive(kKeepAliveMs, kKeepAliveLostMs);
    int lostAt = 0;
    for (std::size_t i = 0; i < GetParam().ticks.size() && lostAt == 0; ++i)
        if (keepAlive.Tick(GetParam().ticks[i] == 'o')) lostAt = static_cast<int>(i) + 1;
    EXPECT_EQ(lostAt, GetParam().lostAtTick);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeepAliveTicks,
    ::testing::Values(KeepAliveCase{"all_sent", "oooooooooooo", 0},
                      KeepAliveCase{"seven_failures_keep_running", "xxxxxxx", 0},
                      KeepAliveCase{"the_eighth_ends", "xxxxxxxx", 8},
                      KeepAliveCase{"one_success_resets", "xxxxxxxoxxxxxxx", 0},
                      KeepAliveCase{"reset_then_eight_more", "xxxxxxxoxxxxxxxx", 16},
                      KeepAliveCase{"success_first_then_eight", "ooxxxxxxxx", 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeepAlive, FailureTimeGrowsByTheIntervalAndResets) {
    CKeepAlive keepAlive(kKeepAliveMs, kKeepAliveLostMs);
    keepAlive.Tick(false);
    keepAlive.Tick(false);
    EXPECT_EQ(keepAlive.FailureMs(), 10000);
    keepAlive.Tick(true);
    EXPECT_EQ(keepAlive.FailureMs(), 0);
}

// ---- hot regions ---------------------------------------------------------

struct HitCase {
    QPoint point;
    int region;
};

class HotRegionHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(HotRegionHits, FirstRegionHoldingThePoint) {
    EXPECT_EQ(CHotRegions::HitTest(GetParam().point), GetParam().region);
}

INSTANTIATE_TEST_SUITE_P(Points, HotRegionHits,
                         ::testing::Values(HitCase{{95, 370}, CHotRegions::kTalk},       // the "Ask to talk" pill
                                           HitCase{{125, 390}, CHotRegions::kLight},     // the light's right half
                                           HitCase{{178, 439}, CHotRegions::kTextChat},  // round chat button
                                           HitCase{{525, 14}, CHotRegions::kExit},       // the close button
                                           HitCase{{300, 300}, CHotRegions::kNone},
                                           HitCase{{52, 362}, CHotRegions::kNone},  // the pill's rounded corner
                                           HitCase{{516, 5}, CHotRegions::kNone}));

TEST(HotRegions, AClickIsAPressAndAReleaseInTheSameRegion) {
    CHotRegions regions;
    EXPECT_EQ(regions.Press({95, 370}), CHotRegions::kTalk);
    EXPECT_EQ(regions.Release({96, 371}), CHotRegions::kTalk);

    // Pressed in one region, released in another or outside: no click.
    regions.Press({95, 370});
    EXPECT_EQ(regions.Release({525, 14}), CHotRegions::kNone);
    regions.Press({525, 14});
    EXPECT_EQ(regions.Release({300, 300}), CHotRegions::kNone);
    // Pressed outside, released inside.
    regions.Press({300, 300});
    EXPECT_EQ(regions.Release({525, 14}), CHotRegions::kNone);
    // Every release clears the counters.
    EXPECT_EQ(regions.Counter(CHotRegions::kExit), 0);
    EXPECT_EQ(regions.Counter(CHotRegions::kTalk), 0);
}

struct SpotCase {
    QPoint point;
    CHotRegions::HotSpot spot;
};

class HotSpots : public ::testing::TestWithParam<SpotCase> {};

TEST_P(HotSpots, ByPositionBoundsIncluded) { EXPECT_EQ(CHotRegions::HotSpotAt(GetParam().point), GetParam().spot); }

using Spot = CHotRegions::HotSpot;
INSTANTIATE_TEST_SUITE_P(
    Points, HotSpots,
    ::testing::Values(SpotCase{{485, 6}, Spot::Minimize}, SpotCase{{510, 28}, Spot::Minimize},
                      SpotCase{{511, 28}, Spot::None}, SpotCase{{5, 154}, Spot::OnlineUsers},
                      SpotCase{{18, 223}, Spot::OnlineUsers}, SpotCase{{4, 190}, Spot::None},
                      SpotCase{{559, 131}, Spot::Sound}, SpotCase{{570, 189}, Spot::Sound},
                      SpotCase{{171, 434}, Spot::TextChat}, SpotCase{{238, 441}, Spot::TextChat},
                      SpotCase{{239, 441}, Spot::None}, SpotCase{{50, 385}, Spot::Light},
                      SpotCase{{142, 414}, Spot::Light}, SpotCase{{143, 414}, Spot::None},
                      SpotCase{{300, 300}, Spot::None}));

// ---- docking -------------------------------------------------------------

TEST(Docking, PlacedAtItsOffsetOnFirstShowThenMovesWithTheOwner) {
    CDockingManager docking;
    QWidget users;
    QWidget sound;
    docking.Attach(CDockingManager::OnlineUsers, &users);
    docking.Attach(CDockingManager::Sound, &sound);

    docking.OwnerMoved({400, 200});  // the first move only records the place
    ASSERT_TRUE(docking.Show(CDockingManager::OnlineUsers, {400, 200}));
    EXPECT_EQ(users.pos(), QPoint(400 - 113, 200 + 89));
    EXPECT_TRUE(docking.IsShown(CDockingManager::OnlineUsers));
    EXPECT_FALSE(docking.PlaceOnNextShow(CDockingManager::OnlineUsers));

    // The user moves the child away; the owner moves by (10,-5): the child
    // keeps its own place and follows by the same amount.
    users.move(100, 100);
    docking.OwnerMoved({410, 195});
    EXPECT_EQ(users.pos(), QPoint(110, 95));
    // A hidden child stays where it is.
    EXPECT_EQ(sound.pos(), QPoint(0, 0));

    // Shown again: not placed again.
    docking.Hide(CDockingManager::OnlineUsers);
    EXPECT_FALSE(docking.IsShown(CDockingManager::OnlineUsers));
    docking.Show(CDockingManager::OnlineUsers, {410, 195});
    EXPECT_EQ(users.pos(), QPoint(110, 95));

    // After a reset (a new screen) it is placed afresh.
    docking.ResetAll();
    docking.Show(CDockingManager::OnlineUsers, {410, 195});
    EXPECT_EQ(users.pos(), QPoint(410 - 113, 195 + 89));

    // The sound panel's own offset.
    docking.Show(CDockingManager::Sound, {410, 195});
    EXPECT_EQ(sound.pos(), QPoint(410 + 533, 195 + 104));
    docking.Detach(CDockingManager::Sound);
    EXPECT_EQ(docking.Window(CDockingManager::Sound), nullptr);
    EXPECT_FALSE(docking.Show(CDockingManager::Sound, {0, 0}));
}

TEST(Docking, TheOffsetsOfTheFourChildren) {
    EXPECT_EQ(CDockingManager::Offset(CDockingManager::OnlineUsers), QPoint(-113, 89));
    EXPECT_EQ(CDockingManager::Offset(CDockingManager::Sound), QPoint(533, 104));
    EXPECT_EQ(CDockingManager::Offset(CDockingManager::AvatarSelect), QPoint(531, 260));
    EXPECT_EQ(CDockingManager::Offset(CDockingManager::TextChat), QPoint(146, 425));
}

TEST(Docking, ThePopupFollowsTheOwner) {
    CDockingManager docking;
    QWidget popup;
    popup.move(50, 60);
    popup.show();
    docking.SetFollower(&popup);
    docking.OwnerMoved({0, 0});
    docking.OwnerMoved({7, 8});
    EXPECT_EQ(popup.pos(), QPoint(57, 68));
}

// ---- command line ----------------------------------------------------------

TEST(CommandLine, TheWebBaseOption) {
    EXPECT_EQ(CQuilloClientApp::ParseCommandLine({"--web", "http://pages.example.org:8080"}).m_strWebBase,
              "http://pages.example.org:8080");
    EXPECT_EQ(CQuilloClientApp::ParseCommandLine({"--web=http://x:1", "-min"}).m_strWebBase, "http://x:1");
    EXPECT_EQ(CQuilloClientApp::ParseCommandLine({"--server", "h"}).m_strWebBase, "");  // derived from the server
}

}  // namespace

// Only the screen's own new resolution is a screen change; moving to a
// monitor of another width is not.
TEST(ScreenWatch, OnlyTheSameScreenWithANewWidthCounts) {
    int a = 0, b = 0;
    const struct {
        const char* what;
        const void* screen;
        int width;
        bool changed;
    } steps[] = {
        {"first sight", &a, 1920, false},
        {"the same", &a, 1920, false},
        {"moved to a narrower monitor", &b, 1280, false},
        {"back again", &a, 1920, false},
        {"its resolution changed", &a, 1600, true},
        {"no screen", nullptr, 0, false},
        {"a screen again", &a, 1024, false},
    };
    CScreenWatch watch;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(watch.Changed(s.screen, s.width), s.changed);
    }
}
