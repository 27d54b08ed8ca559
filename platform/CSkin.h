// The skin: bitmaps by numeric id from ":/skin/<id>.png" and window shapes
// from the outline polygons. A bitmap that is missing shows as a loud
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
    static bool HasPixmap(int id);
    // The size the skin table gives the id, or an invalid size.
    static QSize KnownSize(int id);
    static QString ResourcePath(int id);

    static QPixmap Placeholder(int id, QSize size);
    static QRegion ShapeFromPolygon(const QPolygon& polygon);
#ifdef QUILLO_HAVE_SKIN_DATA
    static QPolygon OutlinePolygon(OutlineId id);
    // The window region of an outline (winding fill).
    static QRegion WindowShape(OutlineId id);
#endif

    static void ClearCache();
};
