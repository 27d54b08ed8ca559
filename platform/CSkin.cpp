/*
 * Loads skin bitmaps by numeric id, choosing among the resolution folders under ":/skin" the
 * drawing that suits a device pixel ratio, and caches each result by id and chosen percent. Pixmap
 * goes through PercentFor, then the cache, then the resource file, falling back to the 100 %
 * drawing and then to a placeholder sized from the skin table. LogicalSize and DeviceRect convert
 * between logical and pixmap pixels when painting parts of such a bitmap.
 */
#include "CSkin.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <vector>

#ifdef QUILLO_HAVE_SKIN_DATA
#include "SkinTable.h"
#endif

namespace {
// Keyed by id and ratio in percent.
QHash<std::pair<int, int>, QPixmap>& Cache() {
    // Also holds null pixmaps, so an id with no drawing is probed in the resources only once per
    // percent.
    static QHash<std::pair<int, int>, QPixmap> cache;
    return cache;
}

// The ratios the skin was drawn at besides 100 %, from the folders
// ":/skin/<percent>", in ascending order.
const std::vector<int>& DrawnPercents() {
    // Built once, on first use; folder names that are not integers, or are 100 or below, are
    // skipped.
    static const std::vector<int> percents = [] {
        std::vector<int> found;
        for (const QString& name : QDir(QStringLiteral(":/skin")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const int percent = name.toInt(&ok);
            if (ok && percent > 100) found.push_back(percent);
        }
        std::sort(found.begin(), found.end());
        return found;
    }();
    return percents;
}
}  // namespace

QString CSkin::ResourcePath(int id, int percent) {
    if (percent == 100) return QStringLiteral(":/skin/%1.png").arg(id);
    return QStringLiteral(":/skin/%1/%2.png").arg(percent).arg(id);
}

qreal CSkin::DevicePixelRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

int CSkin::PercentFor(qreal ratio) {
    // The drawing that is at least as fine as the screen (a little finer
    // is shrunk without visible loss); beyond the finest, the finest.
    const int wanted = qRound(ratio * 100);
    // Example: ratio 1.004 rounds to 100 and takes the base drawing; with folders {150, 200},
    // ratio 1.25 gives 125 and lower_bound picks 150, while ratio 2.5 gives 250 and falls back to
    // 200. With no folders, every ratio gives 100.
    if (wanted <= 100) return 100;
    const auto& drawn = DrawnPercents();
    const auto it = std::lower_bound(drawn.begin(), drawn.end(), wanted);
    if (it != drawn.end()) return *it;
    return drawn.empty() ? 100 : drawn.back();
}

bool CSkin::HasPixmap(int id) { return QFile::exists(ResourcePath(id)); }

QSize CSkin::KnownSize(int id) {
#ifdef QUILLO_HAVE_SKIN_DATA
    if (const SkinEntry* entry = FindSkinEntry(id)) return QSize(entry->width, entry->height);
#else
    Q_UNUSED(id);
#endif
    return QSize();
}

QPixmap CSkin::Pixmap(int id) { return Pixmap(id, DevicePixelRatio()); }

QPixmap CSkin::Pixmap(int id, qreal ratio) {
    const int percent = PercentFor(ratio);
    auto& cache = Cache();
    const auto key = std::make_pair(id, percent);
    auto it = cache.constFind(key);
    // The key holds the chosen percent, not the ratio, so ratios 1.25 and 1.5 share one entry when
    // both map to 150.
    if (it != cache.constEnd()) return *it;

    QPixmap pixmap(ResourcePath(id, percent));
    if (pixmap.isNull() && percent != 100) {
        // The base drawing is then cached under this percent too, so the missing file is probed
        // only once.
        pixmap = Pixmap(id, 1.0);
    } else if (pixmap.isNull()) {
        const QSize size = KnownSize(id);
        if (size.isValid() && !size.isEmpty()) pixmap = Placeholder(id, size);
    } else {
        // A 150 % drawing gets ratio 1.5, so a file 45 pixels wide paints 30 logical pixels wide.
        pixmap.setDevicePixelRatio(percent / 100.0);
    }
    cache.insert(key, pixmap);
    return pixmap;
}

QSize CSkin::LogicalSize(const QPixmap& pixmap) {
    // Drawings at fractional ratios are rounded up to whole device pixels.
    const QSizeF size = pixmap.deviceIndependentSize();
    // The 0.01 absorbs division error before truncation, so a quotient such as 29.9999 still gives
    // 30.
    return QSize(int(size.width() + 0.01), int(size.height() + 0.01));
}

QRect CSkin::DeviceRect(const QPixmap& pixmap, const QRect& logical) {
    // Lengths as the skin tool cut the pictures.
    const qreal ratio = pixmap.devicePixelRatio();
    const auto pixels = [ratio](int length) {
#ifdef QUILLO_HAVE_SKIN_DATA
        return SkinDevicePixels(length, ratio);
#else
        // The 1e-6 absorbs floating error: width 10 at ratio 1.1 is 11.000000000000002 and gives
        // 11, not 12. Width 10 at 1.25 is 12.5 and gives 13.
        return qCeil(length * ratio - 1e-6);
#endif
    };
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio), pixels(logical.width()),
                 pixels(logical.height()));
}

QPixmap CSkin::Placeholder(int id, QSize size) {
    // With ratio 1, the placeholder covers the table's size in logical pixels on any screen.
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
