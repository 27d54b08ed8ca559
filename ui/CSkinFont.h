// Fonts of the skinned windows, given the way the skin's texts were laid out:
// a face, a cell height in pixels (ascent plus descent), an average
// character width in pixels and a weight. Where the face is not installed a
// metric-compatible or plain sans serif face stands in; the size and width
// still hold, so that texts fit the places the pictures leave for them.
#pragma once

#include <QFont>
#include <QStringList>

class CSkinFont {
public:
    // weight: 400 normal, 700 bold, 800 extra bold.
    static QFont Make(const QStringList& faces, int cellHeight, int averageWidth, int weight);
};
