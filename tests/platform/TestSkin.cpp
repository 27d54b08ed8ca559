#include "CSkin.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

TEST(Skin, PlaceholderHasTheGivenSizeAndIsLoud) {
    const QPixmap p = CSkin::Placeholder(355, QSize(408, 155));
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p.size(), QSize(408, 155));
    const QImage image = p.toImage();
    EXPECT_EQ(image.pixelColor(100, 20), QColor(255, 0, 255));
}

TEST(Skin, AnIdTheSkinDoesNotKnowGivesANullPixmap) {
    EXPECT_TRUE(CSkin::Pixmap(-12345).isNull());
    EXPECT_FALSE(CSkin::KnownSize(-12345).isValid());
}

TEST(Skin, PixmapsAreCached) {
    const QPixmap a = CSkin::Pixmap(355);
    const QPixmap b = CSkin::Pixmap(355);
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
}

TEST(Skin, ShapesUseWindingFillSoOverlapsStayInside) {
    // A five-pointed star drawn in one stroke: its centre is covered twice,
    // which odd-even filling would cut out of the window.
    const QPolygon star({QPoint(50, 0), QPoint(79, 90), QPoint(2, 35), QPoint(98, 35), QPoint(21, 90)});
    const QRegion shape = CSkin::ShapeFromPolygon(star);
    EXPECT_TRUE(shape.contains(QPoint(50, 50)));
    EXPECT_TRUE(shape.contains(QPoint(50, 10)));
    EXPECT_FALSE(shape.contains(QPoint(5, 80)));
    EXPECT_TRUE(CSkin::ShapeFromPolygon(QPolygon({QPoint(0, 0), QPoint(5, 5)})).isEmpty());
}

#ifdef QUILLO_HAVE_SKIN_DATA
TEST(Skin, EveryKnownBitmapHasItsTableSize) {
    // Whatever is in the resources (or the placeholder when a picture is
    // missing) has the size the skin table promises.
    for (int id : {351, 354, 355, 356, 357, 361, 362}) {
        SCOPED_TRACE(id);
        const QSize known = CSkin::KnownSize(id);
        ASSERT_TRUE(known.isValid());
        EXPECT_EQ(CSkin::Pixmap(id).size(), known);
    }
}
#endif

TEST(Skin, EachScreenRatioGetsTheDrawingAtLeastAsFine) {
    // Without the finer drawings (a build without the skin) every ratio
    // falls back to 100.
    if (CSkin::PercentFor(2.0) == 100) GTEST_SKIP() << "no finer drawings in this build";
    const struct {
        qreal ratio;
        int percent;
    } cases[] = {{0.5, 100}, {1.0, 100}, {1.1, 125}, {1.25, 125}, {1.3, 150}, {1.5, 150}, {1.75, 175},
                 {1.8, 200}, {2.0, 200}, {2.5, 200}, {3.0, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(CSkin::PercentFor(c.ratio), c.percent);
    }
}

TEST(Skin, SourceRectanglesAreTakenInThePixmapsOwnPixels) {
    QPixmap pixmap(30, 15);
    pixmap.setDevicePixelRatio(1.5);
    EXPECT_EQ(CSkin::LogicalSize(pixmap), QSize(20, 10));
    EXPECT_EQ(CSkin::DeviceRect(pixmap, QRect(0, 1, 20, 9)), QRect(0, 2, 30, 14));
    EXPECT_EQ(CSkin::DeviceRect(pixmap, QRect(3, 3, 5, 5)), QRect(5, 5, 8, 8));
    pixmap.setDevicePixelRatio(1.0);
    EXPECT_EQ(CSkin::DeviceRect(pixmap, QRect(3, 3, 5, 5)), QRect(3, 3, 5, 5));
}

#ifdef QUILLO_HAVE_SKIN_DATA
#include "SkinTable.h"

TEST(Skin, EveryPictureIsDrawnAtEveryRatioAtItsLogicalSize) {
    // A picture drawn at 1.25 rounds up to whole device pixels: 565 logical
    // pixels are 707 device pixels, which still paint as 565.
    for (const qreal ratio : {1.25, 1.5, 1.75, 2.0}) {
        const int percent = CSkin::PercentFor(ratio);
        if (percent == 100) GTEST_SKIP() << "no finer drawings in this build";
        for (const SkinEntry& e : AllSkinEntries()) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(e.id).arg(ratio).toStdString());
            ASSERT_TRUE(QFile::exists(CSkin::ResourcePath(e.id, percent)));
            const QPixmap pixmap = CSkin::Pixmap(e.id, ratio);
            EXPECT_EQ(pixmap.devicePixelRatio(), percent / 100.0);
            EXPECT_EQ(CSkin::LogicalSize(pixmap), QSize(e.width, e.height));
            EXPECT_EQ(pixmap.width(), SkinDevicePixels(e.width, percent / 100.0));
        }
    }
}
#endif
