/*
 * Builds the skin's integer window-shape polygons from arcs, fillets and straight runs, and
 * answers queries on them by outline id. Each shape is built in doubles with OutlineBuilder, then
 * rounded and thinned by Simplify. All shapes are built together on the first lookup into a static
 * cache whose slots follow the order of kInfos. IndexOf maps an id to its slot and throws for an
 * id not listed; SkinOutlineContains tests a pixel with the nonzero winding rule.
 */
#include "SkinOutlines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
    double x;
    double y;
};

// Collects an outline as straight runs and circular arcs (angles in degrees,
// screen orientation: 0 = right, 90 = down).
class OutlineBuilder {
public:
    // Consecutive points are joined by straight edges, so the gap between two arcs becomes a
    // straight side.
    void To(double x, double y) { m_pts.push_back({x, y}); }

    void Arc(double cx, double cy, double r, double from, double to)
    {
        const double sweep = (to - from) * kPi / 180.0;
        // About one step per 2.5 pixels of arc length, never fewer than two: a quarter arc of
        // radius 22 is 34.6 pixels long, giving 14 steps and 15 points, both ends included.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) * r / 2.5)));
        for (int i = 0; i <= steps; ++i) {
            const double a = from * kPi / 180.0 + sweep * i / steps;
            To(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }

    void RoundedRect(double l, double t, double r, double b, double rad)
    {
        // The corners run top-left, top-right, bottom-right, bottom-left, which is clockwise on
        // screen; each quarter ends where the straight edge to the next begins.
        Arc(l + rad, t + rad, rad, 180, 270);
        Arc(r - rad, t + rad, rad, 270, 360);
        Arc(r - rad, b - rad, rad, 0, 90);
        Arc(l + rad, b - rad, rad, 90, 180);
    }

    std::vector<Pt>& Points() { return m_pts; }

    std::vector<SkinPoint> Finish() const { return Simplify(m_pts); }

    static std::vector<SkinPoint> Simplify(const std::vector<Pt>& in)
    {
        std::vector<SkinPoint> out;
        for (const Pt& p : in) {
            const SkinPoint q{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
            // Rounding can put neighbouring points on one pixel; only the first of such a run is
            // kept.
            if (out.empty() || !(out.back() == q))
                out.push_back(q);
        }
        // Drops closing points that repeat the start, since the polygon closes by itself.
        while (out.size() > 1 && out.front() == out.back())
            out.pop_back();
        // Drop points that lie on the straight line between their neighbours.
        bool changed = true;
        while (changed && out.size() > 3) {
            changed = false;
            for (std::size_t i = 0; i < out.size() && out.size() > 3; ++i) {
                const SkinPoint& a = out[(i + out.size() - 1) % out.size()];
                const SkinPoint& b = out[i];
                const SkinPoint& c = out[(i + 1) % out.size()];
                const long cross = static_cast<long>(b.x - a.x) * (c.y - a.y) -
                                   static_cast<long>(b.y - a.y) * (c.x - a.x);
                // The between test keeps a point where the path turns back along the same line,
                // which also has a cross product of zero.
                const bool between = (b.x - a.x) * (c.x - b.x) >= 0 && (b.y - a.y) * (c.y - b.y) >= 0;
                // Example: for (0,0), (1,0), (2,0) the cross product is 1*0 - 0*2 = 0 and both
                // steps go the same way, so (1,0) is removed.
                if (cross == 0 && between) {
                    // Erasing shifts the next point into slot i, which the for loop then skips;
                    // the outer while repeats the sweep until nothing is removed.
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                    changed = true;
                }
            }
        }
        return out;
    }

private:
    std::vector<Pt> m_pts;
};

std::vector<SkinPoint> RoundedRect(double l, double t, double r, double b, double rad)
{
    OutlineBuilder o;
    o.RoundedRect(l, t, r, b, rad);
    return o.Finish();
}

// A rounded tile with the corner nearest (cx, cy) bitten off by a disc, so
// that the round button between the four avatar tiles keeps a gap around it.
std::vector<SkinPoint> TileWithBite(double l, double t, double r, double b, double cx, double cy, double rad)
{
    // Walk the tile's edge in small steps, then swap the run inside the disc
    // for the disc's arc (walked the other way round, so it bends inwards).
    OutlineBuilder edge;
    edge.RoundedRect(l, t, r, b, 7);
    std::vector<Pt> dense;
    const auto& pts = edge.Points();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Pt a = pts[i];
        const Pt c = pts[(i + 1) % pts.size()];
        const double len = std::hypot(c.x - a.x, c.y - a.y);
        // Half-pixel steps, so the disc's edge is found within half a pixel.
        const int n = std::max(1, static_cast<int>(std::ceil(len / 0.5)));
        for (int k = 0; k < n; ++k)
            dense.push_back({a.x + (c.x - a.x) * k / n, a.y + (c.y - a.y) * k / n});
    }
    auto inside = [&](const Pt& p) { return std::hypot(p.x - cx, p.y - cy) < rad; };
    // Rotate so that the walk starts outside the disc.
    std::size_t start = 0;
    while (start < dense.size() && inside(dense[start]))
        ++start;
    // A tile wholly inside the disc would leave no outline, so the build stops with an error.
    if (start == dense.size())
        throw std::logic_error("tile lies inside its bite");
    // Starting outside means an inside run never wraps past the end. A run that reaches the end
    // leaves at dense[0], which lies outside.
    std::rotate(dense.begin(), dense.begin() + static_cast<std::ptrdiff_t>(start), dense.end());
    std::vector<Pt> out;
    std::size_t i = 0;
    while (i < dense.size()) {
        if (!inside(dense[i])) {
            out.push_back(dense[i++]);
            continue;
        }
        const Pt enter = dense[i];
        while (i < dense.size() && inside(dense[i]))
            ++i;
        const Pt leave = dense[i % dense.size()];
        double a0 = std::atan2(enter.y - cy, enter.x - cx) * 180.0 / kPi;
        double a1 = std::atan2(leave.y - cy, leave.x - cx) * 180.0 / kPi;
        // The bite follows the short way round the disc.
        while (a1 - a0 > 180)
            a1 -= 360;
        while (a0 - a1 > 180)
            a1 += 360;
        OutlineBuilder arc;
        arc.Arc(cx, cy, rad, a0, a1);
        for (const Pt& p : arc.Points())
            out.push_back(p);
    }
    return OutlineBuilder::Simplify(out);
}

std::vector<SkinPoint> MainWindowOutline()
{
    // Body with a grip on each side: left for the online users, right for
    // the sound panel.
    const double L = 18, T = 2, R = 556, B = 449, rad = 22;
    OutlineBuilder o;
    o.Arc(L + rad, T + rad, rad, 180, 270);
    o.Arc(R - rad, T + rad, rad, 270, 360);
    // right grip, y 124..196, out to x 571
    o.Arc(R + 6, 118, 6, 180, 90);
    // The grip's corners, radius 8: from (563, 124) out to (571, 132), then down to (571, 188) and
    // round to (563, 196).
    o.Arc(571 - 8, 124 + 8, 8, 270, 360);
    o.Arc(571 - 8, 196 - 8, 8, 0, 90);
    o.Arc(R + 6, 202, 6, 270, 180);
    o.Arc(R - rad, B - rad, rad, 0, 90);
    o.Arc(L + rad, B - rad, rad, 90, 180);
    // left grip, y 146..232, out to x 3
    o.Arc(L - 6, 238, 6, 360, 270);
    o.Arc(3 + 8, 232 - 8, 8, 90, 180);
    o.Arc(3 + 8, 146 + 8, 8, 180, 270);
    o.Arc(L - 6, 140, 6, 90, 0);
    return o.Finish();
}

std::vector<SkinPoint> OnlineUsersOutline()
{
    // Docked, the window's right part lies over the main window's left edge:
    // the shape stops 4 pixels right of the list and just below the banner,
    // so that it covers only the main window's frame and its grip.
    const double L = 26, T = 6, R = 166, B = 234, rad = 14;
    OutlineBuilder o;
    o.Arc(L + rad, T + rad, rad, 180, 270);
    o.Arc(R - rad, T + rad, rad, 270, 360);
    o.Arc(R - rad, B - rad, rad, 0, 90);
    o.Arc(L + rad, B - rad, rad, 90, 180);
    // grip on the far side, y 58..140, out to x 1
    o.Arc(L - 5, 145, 5, 360, 270);
    o.Arc(1 + 8, 140 - 8, 8, 90, 180);
    o.Arc(1 + 8, 58 + 8, 8, 180, 270);
    o.Arc(L - 5, 53, 5, 90, 0);
    return o.Finish();
}

std::vector<SkinPoint> ThankYouOutline()
{
    // A card with cut corners.
    const int c = 10;
    // Eight points, cutting each corner of the 400 by 268 card 10 pixels along both edges.
    return {{c, 0}, {400 - c, 0}, {400, c}, {400, 268 - c}, {400 - c, 268}, {c, 268}, {0, 268 - c}, {0, c}};
}

std::vector<SkinPoint> TextChatOutline()
{
    // The room chat's shape: a tray with a close tab bottom left and a send
    // tab bottom right.
    return {{1, 0},     {2, 0},     {396, 0},   {395, 1},   {394, 2},   {394, 3},   {393, 4},   {392, 5},
            {392, 6},   {391, 7},   {390, 8},   {389, 9},   {389, 10},  {388, 11},  {387, 12},  {387, 13},
            {386, 14},  {385, 15},  {384, 16},  {384, 17},  {383, 18},  {382, 19},  {381, 20},  {381, 21},
            {380, 22},  {380, 23},  {379, 24},  {379, 88},  {378, 89},  {377, 89},  {376, 90},  {375, 90},
            {374, 91},  {374, 98},  {373, 99},  {373, 102}, {372, 103}, {343, 103}, {342, 102}, {340, 102},
            {339, 101}, {338, 101}, {338, 100}, {337, 99},  {337, 91},  {206, 90},  {97, 90},   {96, 91},
            {96, 102},  {95, 103},  {44, 103},  {43, 102},  {25, 102},  {24, 101},  {23, 101},  {23, 100},
            {24, 99},   {24, 91},   {23, 90},   {21, 90},   {20, 89},   {18, 89},   {17, 88},   {14, 88},
            {14, 87},   {13, 86},   {13, 25},   {12, 24},   {11, 23},   {11, 22},   {10, 21},   {10, 20},
            {9, 19},    {9, 17},    {8, 16},    {8, 14},    {7, 13},    {7, 11},    {6, 10},    {6, 8},
            {5, 7},     {5, 5},     {4, 4},     {4, 3},     {3, 2},     {3, 0}};
}

std::vector<SkinPoint> Circle(double cx, double cy, double r)
{
    OutlineBuilder o;
    o.Arc(cx, cy, r, 0, 360);
    // A full turn ends on its starting point, so that point is dropped. Example: radius 9.5 gives
    // ceil(59.7 / 2.5) = 24 steps, leaving 24 points.
    o.Points().pop_back();
    return o.Finish();
}

// Centre of the avatar choice's confirm button, and the gap kept around it.
constexpr double kConfirmX = 56, kConfirmY = 73, kConfirmR = 17, kBiteR = 21;

// The order of these entries fixes each outline's slot in the cache.
constexpr std::array<SkinOutlineInfo, 17> kInfos = {{
    {OutlineId::MainWindow, "main window", 574, 450, 400},
    {OutlineId::OnlineUsers, "online users", 172, 236, 403},
    {OutlineId::Popup, "popup", 197, 109, 292},
    {OutlineId::AvatarSelect, "avatar choice", 112, 148, 402},
    {OutlineId::AvatarConfirm, "avatar choice: confirm", 112, 148, 0},
    {OutlineId::AvatarSeat1, "avatar choice: seat 1", 112, 148, 0},
    {OutlineId::AvatarSeat2, "avatar choice: seat 2", 112, 148, 0},
    {OutlineId::AvatarSeat3, "avatar choice: seat 3", 112, 148, 0},
    {OutlineId::AvatarSeat4, "avatar choice: seat 4", 112, 148, 0},
    {OutlineId::Registration, "registration form", 400, 400, 288},
    {OutlineId::MessageBox, "message box", 408, 155, 355},
    {OutlineId::ThankYou, "thank-you dialog", 400, 268, 365},
    {OutlineId::SoundPanel, "sound panel", 118, 150, 401},
    {OutlineId::TextChat, "room chat", 397, 104, 289},
    {OutlineId::HotRegion5, "hot region 5", 86, 16, 0},
    {OutlineId::HotRegion6, "hot region 6", 48, 47, 0},
    {OutlineId::HotRegionSmall, "hot regions 3 and 4", 19, 19, 0},
}};

std::vector<SkinPoint> Build(OutlineId id)
{
    switch (id) {
    case OutlineId::MainWindow: return MainWindowOutline();
    case OutlineId::OnlineUsers: return OnlineUsersOutline();
    case OutlineId::Popup: return RoundedRect(1, 1, 196, 108, 16);
    case OutlineId::AvatarSelect: return RoundedRect(1, 1, 111, 147, 14);
    case OutlineId::AvatarConfirm: return Circle(kConfirmX, kConfirmY, kConfirmR);
    case OutlineId::AvatarSeat1: return TileWithBite(10, 14, 55, 72, kConfirmX, kConfirmY, kBiteR);
    case OutlineId::AvatarSeat2: return TileWithBite(10, 74, 55, 132, kConfirmX, kConfirmY, kBiteR);
    case OutlineId::AvatarSeat3: return TileWithBite(56, 14, 101, 72, kConfirmX, kConfirmY, kBiteR);
    case OutlineId::AvatarSeat4: return TileWithBite(56, 74, 101, 132, kConfirmX, kConfirmY, kBiteR);
    case OutlineId::Registration: return RoundedRect(1, 1, 399, 399, 16);
    case OutlineId::MessageBox: return RoundedRect(1, 1, 407, 154, 16);
    case OutlineId::ThankYou: return ThankYouOutline();
    case OutlineId::SoundPanel: return RoundedRect(1, 1, 117, 149, 14);
    case OutlineId::TextChat: return TextChatOutline();
    case OutlineId::HotRegion5: return RoundedRect(0, 0, 86, 16, 8);
    case OutlineId::HotRegion6: return RoundedRect(0, 3, 48, 47, 10);
    case OutlineId::HotRegionSmall: return Circle(9.5, 9.5, 9.5);
    }
    throw std::invalid_argument("unknown outline");
}

struct Cache {
    std::array<std::vector<SkinPoint>, kInfos.size()> outlines;
    Cache()
    {
        // Because every outline is built here, an exception from Build surfaces on the first
        // lookup of any outline.
        for (std::size_t i = 0; i < kInfos.size(); ++i)
            outlines[i] = Build(kInfos[i].id);
    }
};

const Cache& Outlines()
{
    // C++ initialises a function-local static once, even when several threads call at the same
    // time.
    static const Cache cache;
    return cache;
}

std::size_t IndexOf(OutlineId id)
{
    for (std::size_t i = 0; i < kInfos.size(); ++i)
        if (kInfos[i].id == id)
            return i;
    throw std::invalid_argument("unknown outline");
}

}  // namespace

const std::vector<SkinPoint>& SkinOutline(OutlineId id)
{
    return Outlines().outlines[IndexOf(id)];
}

std::vector<SkinPoint> SkinOutlineAt(OutlineId id, SkinPoint at)
{
    // A shifted copy; the cached outline is left unchanged.
    std::vector<SkinPoint> moved = SkinOutline(id);
    for (SkinPoint& p : moved) {
        p.x += at.x;
        p.y += at.y;
    }
    return moved;
}

bool SkinOutlineContains(OutlineId id, int x, int y)
{
    const auto& poly = SkinOutline(id);
    // The centre of pixel (x, y) has half-integer coordinates, so it never lies on a vertex or on
    // a horizontal or vertical edge.
    const double px = x + 0.5, py = y + 0.5;
    int winding = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const SkinPoint& a = poly[i];
        const SkinPoint& b = poly[(i + 1) % poly.size()];
        const double side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        // An edge passing from a.y <= py to b.y > py with the point on its positive side counts
        // +1; an edge passing the other way with the point on its negative side counts -1. The
        // half-open test counts a vertex on the line once.
        if (a.y <= py) {
            if (b.y > py && side > 0)
                ++winding;
        } else if (b.y <= py && side < 0) {
            --winding;
        }
    }
    // Nonzero winding, the same rule as the Qt::WindingFill regions built from these outlines.
    return winding != 0;
}

std::span<const SkinOutlineInfo> AllSkinOutlines()
{
    // The span views the static table and stays valid for the whole program run.
    return kInfos;
}

const SkinOutlineInfo& SkinOutlineInfoOf(OutlineId id)
{
    return kInfos[IndexOf(id)];
}
