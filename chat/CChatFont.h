// Fonts given the way the skin's texts were laid out: a face, a cell height
// in pixels (ascent plus descent), an average character width in pixels and
// a weight (400 normal, 700 bold). Where the face is not installed the
// system's sans serif stands in; the size and width still hold, so that
// texts fit the places the pictures leave for them.
#pragma once

#include <QFont>
#include <QString>

class CChatFont {
public:
    static QFont Make(const QString& face, int cellHeight, int averageWidth, int weight);
};
