#include "CSkin.h"

#include <QFile>
#include <QHash>
#include <QPainter>

#ifdef QUILLO_HAVE_SKIN_DATA
#include "SkinTable.h"
#endif

namespace {
QHash<int, QPixmap>& Cache() {
    static QHash<int, QPixmap> cache;
    return cache;
}
}  // namespace

QString CSkin::ResourcePath(int id) { return QStringLiteral(":/skin/%1.png").arg(id); }

bool CSkin::HasPixmap(int id) { return QFile::exists(ResourcePath(id)); }

QSize CSkin::KnownSize(int id) {
#ifdef QUILLO_HAVE_SKIN_DATA
    if (const SkinEntry* entry = FindSkinEntry(id)) return QSize(entry->width, entry->height);
#else
    Q_UNUSED(id);
#endif
    return QSize();
}

QPixmap CSkin::Pixmap(int id) {
    auto& cache = Cache();
    auto it = cache.constFind(id);
    if (it != cache.constEnd()) return *it;

    QPixmap pixmap(ResourcePath(id));
    if (pixmap.isNull()) {
        const QSize size = KnownSize(id);
        if (size.isValid() && !size.isEmpty()) pixmap = Placeholder(id, size);
    }
    cache.insert(id, pixmap);
    return pixmap;
}

QPixmap CSkin::Placeholder(int id, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(255, 0, 255));
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    p.drawLine(0, 0, size.width() - 1, size.height() - 1);
    p.drawLine(0, size.height() - 1, size.width() - 1, 0);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString::number(id));
    return pixmap;
}

QRegion CSkin::ShapeFromPolygon(const QPolygon& polygon) {
    if (polygon.size() < 3) return QRegion();
    return QRegion(polygon, Qt::WindingFill);
}

#ifdef QUILLO_HAVE_SKIN_DATA
QPolygon CSkin::OutlinePolygon(OutlineId id) {
    QPolygon polygon;
    for (const SkinPoint& point : SkinOutline(id)) polygon << QPoint(point.x, point.y);
    return polygon;
}

QRegion CSkin::WindowShape(OutlineId id) { return ShapeFromPolygon(OutlinePolygon(id)); }
#endif

void CSkin::ClearCache() { Cache().clear(); }
