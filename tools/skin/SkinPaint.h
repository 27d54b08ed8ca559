// Palette and painting helpers shared by every picture of the skin.
#pragma once

#include "SkinOutlines.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace skin {

// One palette for the whole skin, built around the dialog colour (75,177,211).
namespace pal {
inline const QColor Teal{75, 177, 211};
inline const QColor TealLight{140, 212, 236};
inline const QColor TealPale{214, 240, 249};
inline const QColor TealDark{40, 138, 178};
inline const QColor TealDeep{22, 94, 126};
inline const QColor Navy{14, 52, 74};
inline const QColor Night{10, 36, 54};
inline const QColor Paper{247, 252, 254};
inline const QColor Cream{255, 248, 231};
inline const QColor Ink{22, 50, 63};
inline const QColor Coral{255, 122, 92};
inline const QColor Sun{255, 201, 74};
inline const QColor Leaf{88, 196, 96};
inline const QColor Berry{232, 80, 110};
inline const QColor Grape{140, 107, 214};
inline const QColor Wood{196, 140, 92};
inline const QColor Grey{150, 166, 174};
}  // namespace pal

QColor Mix(const QColor& a, const QColor& b, qreal t);
QColor WithAlpha(QColor c, int alpha);

// Pictures are drawn in logical pixels at a scale (the screen's device
// pixel ratio); a canvas of w x h logical pixels has SkinDevicePixels(w)
// x SkinDevicePixels(h) pixels and knows its ratio, so painters draw on it
// in logical coordinates.
void SetScale(qreal scale);
qreal Scale();
QImage Canvas(int w, int h, const QColor& fill = Qt::transparent);
void Prepare(QPainter& p);

QFont Font(qreal px, bool bold = false, bool italic = false);

QPainterPath OutlinePath(OutlineId id, QPointF at = {});
QPainterPath RoundRect(const QRectF& r, qreal radius);

// Blurred copy of the shape, drawn under it as a soft shadow.
void SoftShadow(QPainter& p, const QPainterPath& shape, QPointF offset, qreal blur, const QColor& colour);
// Darkening along the inside of a shape, for recessed panels.
void InnerShadow(QPainter& p, const QPainterPath& shape, qreal blur, const QColor& colour);

// Text with an optional 1-pixel shadow for light text on colour.
void Text(QPainter& p, const QRectF& r, int flags, const QString& s, const QFont& f, const QColor& c,
          const QColor& shadow = Qt::transparent);

enum class Press { Up, Down, Disabled };

// A glossy rounded face: gradient, sheen on the upper half, darker rim.
void Face(QPainter& p, const QRectF& r, qreal radius, const QColor& base, Press state = Press::Up);

// Recessed light panel (for text, lists and displays).
void Well(QPainter& p, const QRectF& r, qreal radius, const QColor& fill = pal::Paper);

// Window body: the outline filled with a vertical gradient and a dark rim;
// everything outside the outline is rim colour, so a mask cut lands on it.
void WindowBody(QPainter& p, OutlineId id, const QColor& top, const QColor& bottom);

// Little drawings used on buttons and panels.
void GlyphClose(QPainter& p, QPointF c, qreal size, const QColor& colour, qreal width = 2.2);
void GlyphSpeaker(QPainter& p, const QRectF& r, const QColor& colour, int waves);
void GlyphPeople(QPainter& p, const QRectF& r, const QColor& colour);
void GlyphBubble(QPainter& p, const QRectF& r, const QColor& fill, const QColor& rim);
void GlyphArrow(QPainter& p, QPointF c, qreal size, qreal angleDeg, const QColor& colour);
void GlyphMic(QPainter& p, const QRectF& r, const QColor& colour);
void GlyphCheck(QPainter& p, const QRectF& r, const QColor& colour, qreal width = 2.5);

// The close button of the skinned dialogs, in the box (5,5)-(24,24).
void CloseButton(QPainter& p, QPointF centre = {14.5, 14.5}, qreal radius = 9.5);

// The Quillo word mark with its bubble, fitted into r.
void Logo(QPainter& p, const QRectF& r, bool light);

// A part of a picture, in logical pixels.
QImage Crop(const QImage& from, int x, int y, int w, int h);
QImage Crop(const QImage& from, const QRect& r);
QImage Greyed(const QImage& from, qreal keep = 0.25);

}  // namespace skin

namespace skin {
// The friendly round bubble that stands for the app in dialogs.
void Mascot(QPainter& p, const QRectF& r, const QColor& body = pal::Teal, bool wink = false);
// Confetti dots and soft light circles for cheerful backgrounds.
void Confetti(QPainter& p, const QRectF& area, int count, unsigned seed, qreal maxSize = 5);
void Bokeh(QPainter& p, const QRectF& area, int count, unsigned seed, const QColor& colour);
}  // namespace skin

namespace skin {
// A raised paper card with a soft shadow; its inside is one flat colour, so
// buttons cut from it blend into any other card.
void Card(QPainter& p, const QRectF& r, qreal radius, const QColor& fill = pal::Paper);
}  // namespace skin
