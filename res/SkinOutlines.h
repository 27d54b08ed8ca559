// Window shapes and hot regions of the skin, as polygons.
//
// Standard library only. The generator (tools/skin) paints each shaped
// picture from these same polygons, so a window that sets its mask from
// SkinOutline() and hit-tests with it agrees with what the picture shows.
//
// Coordinates are pixels of the picture the window paints at (0,0): a window
// outline uses the coordinates of its background bitmap, the avatar-choice
// hotspots those of bitmap 402. The main window's hot regions are local to
// the point they are placed at (kHotRegion5At, ...); use SkinOutlineAt() to
// move them there. Fill with the winding rule (Qt::WindingFill).
#pragma once

#include <span>
#include <vector>

struct SkinPoint {
    int x;
    int y;
    friend bool operator==(const SkinPoint&, const SkinPoint&) = default;
};

enum class OutlineId {
    MainWindow,      // bitmaps 400 / 426, 574 x 450
    OnlineUsers,     // bitmap 403; also the window's body hotspot (index 0)
    Popup,           // bitmap 292
    AvatarSelect,    // bitmap 402
    AvatarConfirm,   // hotspot 0 of the avatar choice (the round confirm button)
    AvatarSeat1,     // hotspots 1..4 of the avatar choice, in bitmap 402 coordinates
    AvatarSeat2,
    AvatarSeat3,
    AvatarSeat4,
    Registration,    // bitmaps 288 / 363
    MessageBox,      // bitmap 355, both the OK and the Yes/No box
    ThankYou,        // bitmaps 365 / 368
    SoundPanel,      // bitmap 401
    TextChat,        // bitmap 289
    HotRegion5,      // main window: the push-to-talk pill, placed at kHotRegion5At
    HotRegion6,      // main window: right half of the talk light, placed at kHotRegion6At
    HotRegionSmall,  // main window: round button, placed at kHotRegion3At and kHotRegion4At
};

// Where the main window's hot regions sit in its client area.
inline constexpr SkinPoint kHotRegion5At{52, 362};
inline constexpr SkinPoint kHotRegion6At{101, 378};
inline constexpr SkinPoint kHotRegion3At{169, 430};  // room text chat
inline constexpr SkinPoint kHotRegion4At{516, 5};    // exit

struct SkinOutlineInfo {
    OutlineId id;
    const char* name;
    int width;      // the canvas the points live in
    int height;
    int pictureId;  // the bitmap drawn inside this outline, 0 for a hot region
};

// The polygon (closed implicitly, last point back to the first).
const std::vector<SkinPoint>& SkinOutline(OutlineId id);

// The same polygon moved by (at.x, at.y).
std::vector<SkinPoint> SkinOutlineAt(OutlineId id, SkinPoint at);

// Whether the pixel (x, y), tested at its centre, lies inside the outline
// by the winding rule; the outline is not moved.
bool SkinOutlineContains(OutlineId id, int x, int y);

// Every outline with its canvas size.
std::span<const SkinOutlineInfo> AllSkinOutlines();
const SkinOutlineInfo& SkinOutlineInfoOf(OutlineId id);
