#include "CSkinFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
// Ordinary text, to measure an average character width on.
const QString kSample = QStringLiteral("The quick brown fox jumps over the lazy dog");
}  // namespace

QFont CSkinFont::Make(const QStringList& faces, int cellHeight, int averageWidth, int weight) {
    QFont font;
    // Stand-ins that keep the face's proportions come before the generic sans.
    font.setFamilies(faces + QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(weight >= 800 ? QFont::ExtraBold : weight >= 600 ? QFont::Bold : QFont::Normal);
    cellHeight = std::max(cellHeight, 4);

    // The largest pixel size whose line fits the cell.
    int pixels = cellHeight;
    font.setPixelSize(pixels);
    while (pixels > 4 && QFontMetrics(font).height() > cellHeight) font.setPixelSize(--pixels);

    // Narrow or widen the glyphs to the average width asked for.
    if (averageWidth > 0) {
        const double measured = QFontMetricsF(font).horizontalAdvance(kSample) / kSample.size();
        if (measured > 0) {
            const int stretch = static_cast<int>(std::lround(100.0 * averageWidth / measured));
            font.setStretch(std::clamp(stretch, 50, 200));
        }
    }
    return font;
}
