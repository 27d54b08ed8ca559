// The skin: bitmaps by numeric id from ":/skin/<id>.png" and window shapes
// from the outline polygons. On screens with more device pixels per logical
// pixel the bitmap drawn for that ratio comes from ":/skin/<percent>/<id>.png"
// and carries its ratio, so it paints at the same logical size. A bitmap that is missing shows as a loud
// placeholder of the size the skin table gives it, so a gap in the skin is
// seen at once and never shifts a layout.
#pragma once

#include <QPixmap>
#include <QPolygon>
#include <QRegion>

#ifdef QUILLO_HAVE_SKIN_DATA
#include "SkinOutlines.h"
#endif

class CSkin {
public:
    // The bitmap with this id (cached; main thread only). A missing bitmap
    // of known size gives a placeholder; an id the skin does not know gives
    // a null pixmap.
    static QPixmap Pixmap(int id);
    // The bitmap drawn for a screen of this device pixel ratio.
    static QPixmap Pixmap(int id, qreal ratio);
    static bool HasPixmap(int id);
    // The size the skin table gives the id, or an invalid size.
    static QSize KnownSize(int id);
    static QString ResourcePath(int id, int percent = 100);
    // The application's device pixel ratio (1 without a GUI application).
    static qreal DevicePixelRatio();
    // The drawing (in percent) used for a ratio: 100 or one of the drawn ones.
    static int PercentFor(qreal ratio);
    // A skin bitmap's size in logical pixels, and a logical part of it in
    // the pixmap's own pixels (for source rectangles).
    static QSize LogicalSize(const QPixmap& pixmap);
    static QRect DeviceRect(const QPixmap& pixmap, const QRect& logical);

    static QPixmap Placeholder(int id, QSize size);
    static QRegion ShapeFromPolygon(const QPolygon& polygon);
#ifdef QUILLO_HAVE_SKIN_DATA
    static QPolygon OutlinePolygon(OutlineId id);
    // The window region of an outline (winding fill).
    static QRegion WindowShape(OutlineId id);
#endif

    static void ClearCache();
};
