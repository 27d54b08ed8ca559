#include "CSkin.h"

#include <gtest/gtest.h>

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
