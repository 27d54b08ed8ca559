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

bool Within(QPoint p, int left, int right, int top, int bottom) {
    return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
}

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

CHotRegions::HotSpot CHotRegions::HotSpotAt(QPoint p) {
    if (Within(p, 50, 142, 385, 414)) return HotSpot::Light;
    if (Within(p, 485, 510, 6, 28)) return HotSpot::Minimize;
    if (Within(p, 5, 18, 154, 223)) return HotSpot::OnlineUsers;
    if (Within(p, 559, 570, 131, 189)) return HotSpot::Sound;
    if (Within(p, 171, 238, 434, 441)) return HotSpot::TextChat;
    return HotSpot::None;
}
