/*
 * Checks the skin's window and hotspot outlines against their canvases, against Qt's polygon
 * masks, and against the pictures and client areas laid over them. ToPolygon turns an outline's
 * point list into a QPolygon for QRegion, while Mask samples SkinOutlineContains at every canvas
 * pixel once, so tests can ask about single pixels and neighbourhoods cheaply. The tests share no
 * state.
 */
#include "SkinOutlines.h"
#include "SkinTestSupport.h"

#include <QPolygon>
#include <QRegion>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Points keep their order, so the polygon's edges are the outline's.
QPolygon ToPolygon(const std::vector<SkinPoint>& pts)
{
    QPolygon poly;
    for (const SkinPoint& p : pts)
        poly << QPoint(p.x, p.y);
    return poly;
}

// Which pixels of the canvas the outline covers, with a margin of false.
class Mask {
public:
    // Samples every pixel of the canvas once, row by row, at index y * width + x.
    explicit Mask(OutlineId id) : m_info(SkinOutlineInfoOf(id)), m_in(static_cast<std::size_t>(m_info.width * m_info.height))
    {
        for (int y = 0; y < m_info.height; ++y)
            for (int x = 0; x < m_info.width; ++x)
                m_in[static_cast<std::size_t>(y * m_info.width + x)] = SkinOutlineContains(id, x, y);
    }
    // Anything off the canvas reads as outside, so neighbourhoods at the canvas edge count the
    // margin as outside.
    bool In(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_info.width && y < m_info.height &&
               m_in[static_cast<std::size_t>(y * m_info.width + x)];
    }
    // every pixel within `d` of (x, y) has the value `in`
    bool All(int x, int y, int d, bool in) const
    {
        // Checks the (2d+1) by (2d+1) square: 9 pixels for d = 1, 25 for d = 2.
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if (In(x + dx, y + dy) != in)
                    return false;
        return true;
    }

private:
    const SkinOutlineInfo& m_info;
    std::vector<bool> m_in;
};

// Shoelace formula with the last point wrapping to the first; fabs drops the winding direction.
// Square (0,0),(10,0),(10,10),(0,10): terms 0, 100, 100, 0, sum 200, area 100.
double Area(const std::vector<SkinPoint>& pts)
{
    double a = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const SkinPoint& p = pts[i];
        const SkinPoint& q = pts[(i + 1) % pts.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(a) / 2;
}

TEST(SkinOutlines, EveryOutlineIsASolidShapeInsideItsCanvas)
{
    for (const SkinOutlineInfo& info : AllSkinOutlines()) {
        SCOPED_TRACE(info.name);
        const auto& pts = SkinOutline(info.id);
        // An ASSERT ends the whole test, so later outlines go unchecked after a failure here.
        ASSERT_GE(pts.size(), 3u);
        for (const SkinPoint& p : pts) {
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            // LE, not LT: a corner may lie on the canvas's right or bottom edge.
            EXPECT_LE(p.x, info.width);
            EXPECT_LE(p.y, info.height);
        }
        // most of the canvas, for a window; a real shape, for a hotspot
        const double area = Area(pts);
        // A nonzero pictureId marks a window: its area must exceed 70% of the canvas, so more than
        // 7000 on a 100 x 100 canvas; a hotspot needs only more than 200.
        if (info.pictureId)
            EXPECT_GT(area, 0.7 * info.width * info.height);
        else
            EXPECT_GT(area, 200);
        if (info.pictureId) {
            // A window's canvas must have the size of its picture.
            const SkinEntry* e = FindSkinEntry(info.pictureId);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->width, info.width);
            EXPECT_EQ(e->height, info.height);
        }
    }
}

// A window masks itself with QRegion(polygon, winding fill) and may hit-test
// with SkinOutlineContains: both must give the same shape, up to the pixels
// the outline passes through.
TEST(SkinOutlines, ContainsAgreesWithTheWindowMask)
{
    for (const SkinOutlineInfo& info : AllSkinOutlines()) {
        SCOPED_TRACE(info.name);
        // Winding fill, as the window mask is built.
        const QRegion mask(ToPolygon(SkinOutline(info.id)), Qt::WindingFill);
        const Mask ours(info.id);
        int mismatches = 0, inside = 0;
        for (int y = 0; y < info.height; ++y)
            for (int x = 0; x < info.width; ++x) {
                inside += ours.In(x, y);
                if (ours.In(x, y) == mask.contains(QPoint(x, y)))
                    continue;
                // a disagreement is allowed only right at the edge
                EXPECT_FALSE(ours.All(x, y, 1, ours.In(x, y))) << "at " << x << "," << y;
                ++mismatches;
            }
        EXPECT_GT(inside, 0);
        // E.g. 10000 inside pixels allow at most 1019 mismatches.
        EXPECT_LT(mismatches, inside / 10 + 20);
    }
}

struct Area2 {
    OutlineId outline;
    int l, t, r, b;  // inclusive pixel rectangle that must be inside
    const char* what;
};

// The places where windows draw text, host controls and take clicks must
// all lie inside their shapes.
TEST(SkinOutlines, InteractiveAreasLieInsideTheirWindows)
{
    const Area2 areas[] = {
        {OutlineId::MainWindow, 44, 25, 535, 92, "banner"},
        {OutlineId::MainWindow, 223, 407, 386, 420, "status line"},
        {OutlineId::MainWindow, 44, 380, 151, 426, "talk light"},
        {OutlineId::MainWindow, 395, 398, 525, 427, "button row"},
        {OutlineId::MainWindow, 485, 6, 510, 28, "minimise"},
        {OutlineId::MainWindow, 5, 154, 18, 223, "online users grip"},
        {OutlineId::MainWindow, 559, 131, 570, 189, "sound grip"},
        {OutlineId::MainWindow, 171, 434, 238, 441, "text chat strip"},
        {OutlineId::MainWindow, 464, 95, 520, 107, "Vore ID"},
        {OutlineId::MainWindow, 78, 137, 494, 337, "seats"},
        {OutlineId::MessageBox, 90, 47, 324, 123, "message text"},
        {OutlineId::MessageBox, 20, 50, 144, 122, "buttons"},
        {OutlineId::MessageBox, 6, 6, 23, 23, "close box"},
        {OutlineId::Registration, 190, 129, 358, 338, "form controls"},
        {OutlineId::Registration, 320, 315, 390, 381, "OK button"},
        {OutlineId::Registration, 6, 6, 23, 23, "close box"},
        {OutlineId::ThankYou, 160, 165, 360, 215, "nickname and Vore ID"},
        {OutlineId::ThankYou, 6, 6, 23, 23, "close box"},
        {OutlineId::OnlineUsers, 35, 12, 160, 225, "header, list and buttons"},
        {OutlineId::OnlineUsers, 2, 64, 36, 134, "grip"},
        {OutlineId::Popup, 8, 7, 185, 104, "texts, field and buttons"},
        {OutlineId::AvatarSelect, 10, 14, 101, 132, "seats"},
        {OutlineId::SoundPanel, 6, 10, 110, 141, "switches, sliders, close"},
        {OutlineId::TextChat, 22, 5, 360, 83, "display and input"},
    };
    for (const Area2& a : areas) {
        SCOPED_TRACE(a.what);
        // Probes nine points: the corners, the edge midpoints and the centre, not every pixel of
        // the rectangle.
        for (int x : {a.l, (a.l + a.r) / 2, a.r})
            for (int y : {a.t, (a.t + a.b) / 2, a.b})
                EXPECT_TRUE(SkinOutlineContains(a.outline, x, y)) << x << "," << y;
    }
}

// Hot regions sit where the main window tests them, on its body, and do not
// cover each other.
TEST(SkinOutlines, HotRegionsArePlacedOnTheMainWindow)
{
    struct Placed {
        OutlineId id;
        SkinPoint at;
    };
    // The small outline is placed twice, at two positions.
    const Placed regions[] = {{OutlineId::HotRegion5, kHotRegion5At},
                              {OutlineId::HotRegion6, kHotRegion6At},
                              {OutlineId::HotRegionSmall, kHotRegion3At},
                              {OutlineId::HotRegionSmall, kHotRegion4At}};
    std::vector<QRegion> placed;
    for (const Placed& r : regions) {
        const QRegion reg(ToPolygon(SkinOutlineAt(r.id, r.at)), Qt::WindingFill);
        ASSERT_FALSE(reg.isEmpty());
        // Only the corners of each rectangle of the region are checked against the main window.
        for (const QRect& rect : reg) {
            for (int x : {rect.left(), rect.right()})
                for (int y : {rect.top(), rect.bottom()})
                    EXPECT_TRUE(SkinOutlineContains(OutlineId::MainWindow, x, y)) << x << "," << y;
        }
        // Each region is tested against all earlier ones, so every pair is checked once.
        for (const QRegion& other : placed)
            EXPECT_TRUE(reg.intersected(other).isEmpty());
        placed.push_back(reg);
    }
    // the small region is round and small: a button, not a strip
    const SkinOutlineInfo& small = SkinOutlineInfoOf(OutlineId::HotRegionSmall);
    EXPECT_LE(small.width, 24);
    EXPECT_TRUE(SkinOutlineContains(OutlineId::HotRegionSmall, small.width / 2, small.height / 2));
    // Inside at its centre but not at its corner, so the shape is not a full rectangle.
    EXPECT_FALSE(SkinOutlineContains(OutlineId::HotRegionSmall, 0, 0));
}

TEST(SkinOutlines, AvatarChoiceHotspotsAreSeparateAndInsideTheWindow)
{
    const OutlineId spots[] = {OutlineId::AvatarConfirm, OutlineId::AvatarSeat1, OutlineId::AvatarSeat2,
                               OutlineId::AvatarSeat3, OutlineId::AvatarSeat4};
    // The confirm tile is 20 x 20 around (56,73); the four seats are 45 x 58 tiles in a two by two
    // grid.
    const QRect tiles[] = {{56 - 10, 73 - 10, 20, 20}, {10, 14, 45, 58}, {10, 74, 45, 58}, {56, 14, 45, 58}, {56, 74, 45, 58}};
    // Across the 112 x 148 window, no pixel may be in two hotspots, and any hotspot pixel must be
    // in the window.
    for (int y = 0; y < 148; ++y)
        for (int x = 0; x < 112; ++x) {
            int hits = 0;
            for (OutlineId id : spots)
                hits += SkinOutlineContains(id, x, y);
            EXPECT_LE(hits, 1) << x << "," << y;
            if (hits) {
                EXPECT_TRUE(SkinOutlineContains(OutlineId::AvatarSelect, x, y));
            }
        }
    // each hotspot covers the middle of its own picture
    for (int i = 0; i < 5; ++i) {
        const QPoint c = tiles[i].center();
        // Seats are probed 8 pixels in and 10 up or down from the tile centre: seat 1 at (-8,-10),
        // 2 at (-8,+10), 3 at (+8,-10), 4 at (+8,+10). Seat 1's centre (32,42) gives the probe
        // (24,32).
        const QPoint probe = i == 0 ? c : c + QPoint(i <= 2 ? -8 : 8, i % 2 ? -10 : 10);
        EXPECT_TRUE(SkinOutlineContains(spots[i], probe.x(), probe.y())) << i;
    }
}

// The pictures are drawn inside their outlines: whatever lies outside the
// mask is plain rim colour, so cutting the window loses nothing.
TEST(SkinOutlines, PicturesDrawNothingOutsideTheirOutline)
{
    const std::pair<OutlineId, int> pictures[] = {
        {OutlineId::MainWindow, 400}, {OutlineId::MainWindow, 426}, {OutlineId::OnlineUsers, 403},
        {OutlineId::Popup, 292},      {OutlineId::AvatarSelect, 402}, {OutlineId::Registration, 288},
        {OutlineId::Registration, 363}, {OutlineId::MessageBox, 355}, {OutlineId::ThankYou, 365},
        {OutlineId::ThankYou, 368},   {OutlineId::SoundPanel, 401}, {OutlineId::TextChat, 289},
    };
    for (const auto& [id, pic] : pictures) {
        SCOPED_TRACE(pic);
        const QImage img = SkinPicture(pic);
        const Mask mask(id);
        std::set<QRgb> outside;
        int inside = 0, insideRim = 0;
        QRgb rim = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // A pixel counts as outside only when all 25 pixels around it are outside; rim
                // keeps the last such colour, which is the only one when the set has one member.
                if (mask.All(x, y, 2, false)) {
                    outside.insert(img.pixel(x, y));
                    rim = img.pixel(x, y);
                }
                // Counts pixels at least two pixels deep inside the outline.
                inside += mask.All(x, y, 2, true);
            }
        // Empty when no pixel is two pixels clear of the outline.
        if (outside.empty())
            continue;  // the shape fills its canvas
        EXPECT_EQ(outside.size(), 1u) << "something is drawn outside the outline";
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (mask.In(x, y) && img.pixel(x, y) == rim)
                    ++insideRim;
        // Rim-coloured pixels inside must stay under a twentieth of the deep-inside count: 100000
        // deep pixels allow fewer than 5000.
        EXPECT_LT(insideRim, inside / 20) << "the picture does not fill its outline";
    }
}

}  // namespace
