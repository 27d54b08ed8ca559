#include "CSkin.h"
#include "CWindowShape.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {
// A window corner cut by a diagonal and a round-ish notch: edges that are
// not axis-aligned are where the resolution shows.
const QPolygon kOutline({QPoint(10, 0), QPoint(90, 0), QPoint(100, 10), QPoint(100, 60), QPoint(55, 60),
                         QPoint(50, 70), QPoint(45, 60), QPoint(0, 60), QPoint(0, 10)});

qint64 Area(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& r : region) area += qint64(r.width()) * r.height();
    return area;
}

QRegion Scaled(const QRegion& region, int factor) {
    QRegion out;
    for (const QRect& r : region) out += QRect(r.topLeft() * factor, r.size() * factor);
    return out;
}
}  // namespace

TEST(WindowShape, AtOneDevicePixelPerPixelTheNativeShapeIsTheMask) {
    EXPECT_EQ(CWindowShape::DeviceRegion(kOutline, 1.0), CSkin::ShapeFromPolygon(kOutline));
}

TEST(WindowShape, AtDoubleDensityTheOutlineIsFollowedPixelByPixel) {
    const QRegion fine = CWindowShape::DeviceRegion(kOutline, 2.0);
    const QRegion coarse = Scaled(CSkin::ShapeFromPolygon(kOutline), 2);
    // The same window, within a pixel along the slanted edges...
    EXPECT_EQ(fine.boundingRect(), coarse.boundingRect());
    const qint64 differing = Area(fine.xored(coarse));
    EXPECT_GT(differing, 0) << "the fine shape is only the coarse one blown up";
    EXPECT_LT(differing, 4 * 60) << "the fine shape strays from the outline";
    // ...and the straight parts are identical.
    EXPECT_TRUE(fine.contains(QRect(20, 20, 160, 80)));
    EXPECT_FALSE(fine.contains(QPoint(1, 1)));
}

TEST(WindowShape, FractionalRatiosKeepTheWindowsExtent) {
    for (const qreal ratio : {1.25, 1.5, 1.75}) {
        SCOPED_TRACE(ratio);
        const QRect box = CWindowShape::DeviceRegion(kOutline, ratio).boundingRect();
        EXPECT_NEAR(box.width(), 100 * ratio, 1.0);
        EXPECT_NEAR(box.height(), 70 * ratio, 1.0);
    }
}

TEST(WindowShape, TheWindowGetsItsMaskAndApplyingAgainReplacesIt) {
    QWidget window;
    window.resize(100, 70);
    CWindowShape::Apply(&window, kOutline);
    EXPECT_EQ(window.mask(), CSkin::ShapeFromPolygon(kOutline));
    const QPolygon square({QPoint(0, 0), QPoint(50, 0), QPoint(50, 50), QPoint(0, 50)});
    CWindowShape::Apply(&window, square);
    EXPECT_EQ(window.mask(), CSkin::ShapeFromPolygon(square));
    EXPECT_EQ(window.findChildren<CWindowShape*>().size(), 1);
    window.show();  // the offscreen platform has no native shape: nothing breaks
    EXPECT_EQ(window.mask(), CSkin::ShapeFromPolygon(square));
}
