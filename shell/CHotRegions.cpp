/*
 * Tests points against the shaped regions, each placed at its own skin offset, and counts presses
 * and releases per region to tell clicks apart. Press and Release each raise the counter of the
 * region under the point. Release then reports the first region, in test order, whose counter
 * reached 2 and zeroes all counters, so a press in one region and a release in another yields
 * nothing. The rectangular hot spots are a separate fixed set with inclusive corners.
 */
#include "CHotRegions.h"

#include "SkinOutlines.h"

namespace {

struct PlacedRegion {
    int region;
    OutlineId outline;
    SkinPoint at;
};

// In the order they are tested.
constexpr PlacedRegion kRegions[] = {
    {CHotRegions::kTalk, OutlineId::HotRegion5, kHotRegion5At},
    {CHotRegions::kLight, OutlineId::HotRegion6, kHotRegion6At},
    {CHotRegions::kTextChat, OutlineId::HotRegionSmall, kHotRegion3At},
    {CHotRegions::kExit, OutlineId::HotRegionSmall, kHotRegion4At},
};

}  // namespace

int CHotRegions::HitTest(QPoint p) {
    for (const PlacedRegion& r : kRegions)
        if (SkinOutlineContains(r.outline, p.x() - r.at.x, p.y() - r.at.y)) return r.region;
    return kNone;
}

int CHotRegions::Slot(int region) {
    switch (region) {
    case kTalk: return 0;
    case kLight: return 1;
    case kTextChat: return 2;
    case kExit: return 3;
    default: return -1;
    }
}

int CHotRegions::Counter(int region) const {
    const int slot = Slot(region);
    return slot < 0 ? 0 : m_counters[static_cast<std::size_t>(slot)];
}

int CHotRegions::Press(QPoint p) {
    const int region = HitTest(p);
    if (const int slot = Slot(region); slot >= 0) ++m_counters[static_cast<std::size_t>(slot)];
    return region;
}

int CHotRegions::Release(QPoint p) {
    if (const int slot = Slot(HitTest(p)); slot >= 0) ++m_counters[static_cast<std::size_t>(slot)];
    int clicked = kNone;
    for (const PlacedRegion& r : kRegions)
        if (clicked == kNone && m_counters[static_cast<std::size_t>(Slot(r.region))] == 2) clicked = r.region;
    Reset();
    return clicked;
}

QRect CHotRegions::Rect(HotSpot spot) {
    switch (spot) {
    case HotSpot::None: break;
    case HotSpot::Light: return QRect(QPoint(50, 385), QPoint(142, 414));
    case HotSpot::Minimize: return QRect(QPoint(485, 6), QPoint(510, 28));
    case HotSpot::OnlineUsers: return QRect(QPoint(5, 154), QPoint(18, 223));
    case HotSpot::Sound: return QRect(QPoint(559, 131), QPoint(570, 189));
    case HotSpot::TextChat: return QRect(QPoint(171, 434), QPoint(238, 441));
    }
    return {};
}

QRect CHotRegions::RegionRect(int region) {
    for (const PlacedRegion& r : kRegions)
        if (r.region == region) {
            const SkinOutlineInfo& info = SkinOutlineInfoOf(r.outline);
            return QRect(r.at.x, r.at.y, info.width, info.height);
        }
    return {};
}

CHotRegions::HotSpot CHotRegions::HotSpotAt(QPoint p) {
    for (HotSpot spot : {HotSpot::Light, HotSpot::Minimize, HotSpot::OnlineUsers, HotSpot::Sound, HotSpot::TextChat})
        if (Rect(spot).contains(p)) return spot;
    return HotSpot::None;
}
