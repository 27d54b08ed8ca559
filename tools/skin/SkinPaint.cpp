/*
 * Paints the building blocks of the skin pictures: colour blends, canvases, outline shapes,
 * blurred shadows, raised faces and sunken wells, small glyphs, the logo and mascot, and seeded
 * scatter decorations. Canvas reads the scale stored by SetScale, so SetScale must come before the
 * canvases for that scale are made; each canvas then holds device pixels while painters work in
 * logical units. SoftShadow draws a shape into its own canvas, blurs it with BoxBlur and
 * composites it back, and InnerShadow, Face, Well, Logo, Mascot and Card build on it. Confetti and
 * Bokeh draw from a seeded generator, so equal seeds give equal pictures.
 */
#include "SkinPaint.h"

#include "SkinTable.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace skin {

// Interpolates each channel, alpha included, in floating point: t = 0 gives a and t = 1 gives b,
// so black to white at 0.5 gives 0.5 on each colour channel. Mixing toward Qt::transparent (all
// zero) therefore darkens the colour as well as fading it.
QColor Mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// The colour arrives by value, so the caller's colour keeps its alpha; alpha is on the 0 to 255
// scale.
QColor WithAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

namespace {
// Shared by Canvas and Scale; it stays 1 until SetScale changes it, and every later canvas uses
// the new value.
qreal g_scale = 1;
}  // namespace

void SetScale(qreal scale) { g_scale = scale; }
qreal Scale() { return g_scale; }

QImage Canvas(int w, int h, const QColor& fill)
{
    // The buffer is sized in device pixels for the logical size w x h, and the pixel ratio lets
    // painters keep drawing in logical units.
    QImage img(SkinDevicePixels(w, g_scale), SkinDevicePixels(h, g_scale), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(g_scale);
    img.fill(fill);
    return img;
}

void Prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QFont Font(qreal px, bool bold, bool italic)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The pixel size is rounded, so 10.5 becomes 11.
    f.setPixelSize(qRound(px));
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QPainterPath OutlinePath(OutlineId id, QPointF at)
{
    const auto& pts = SkinOutline(id);
    QPolygonF poly;
    // Each outline point is shifted by at; with winding fill, parts of the polygon that overlap
    // still fill.
    for (const SkinPoint& pt : pts)
        poly << QPointF(pt.x + at.x(), pt.y + at.y());
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath RoundRect(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

namespace {

// Three box passes approximate a gaussian; works on premultiplied pixels.
void BoxBlur(QImage& img, int radius)
{
    // A radius below 1 leaves the image untouched.
    if (radius < 1)
        return;
    const int w = img.width(), h = img.height();
    // One buffer sized to the longer side serves both the row pass and the column pass.
    std::vector<QRgb> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            // The row is copied first so every sum reads the values from before this pass, not
            // ones already written in it.
            std::copy(row, row + w, line.begin());
            for (int x = 0; x < w; ++x) {
                int a = 0, r = 0, g = 0, b = 0;
                for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k) {
                    a += qAlpha(line[k]);
                    r += qRed(line[k]);
                    g += qGreen(line[k]);
                    b += qBlue(line[k]);
                }
                // The sum covers only pixels inside the image but is divided by the full window,
                // so pixels past the edge count as transparent: with radius 2 an opaque 255 at x =
                // 0 sums three pixels and becomes 765 / 5 = 153. Because premultiplied channels
                // scale together, averaging them all keeps colour and alpha consistent.
                const int full = 2 * radius + 1;
                row[x] = qRgba(r / full, g / full, b / full, a / full);
            }
        }
        for (int x = 0; x < w; ++x) {
            // The column is copied out for the same reason as the row above.
            for (int y = 0; y < h; ++y)
                line[y] = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
            for (int y = 0; y < h; ++y) {
                int a = 0, r = 0, g = 0, b = 0;
                for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k) {
                    a += qAlpha(line[k]);
                    r += qRed(line[k]);
                    g += qGreen(line[k]);
                    b += qBlue(line[k]);
                }
                const int full = 2 * radius + 1;
                reinterpret_cast<QRgb*>(img.scanLine(y))[x] = qRgba(r / full, g / full, b / full, a / full);
            }
        }
    }
}

}  // namespace

void SoftShadow(QPainter& p, const QPainterPath& shape, QPointF offset, qreal blur, const QColor& colour)
{
    // The margin leaves room for the blur to spread without reaching the canvas edge, where
    // BoxBlur fades it; blur 4 gives a margin of 10.
    const int margin = qCeil(blur * 2) + 2;
    const QTransform t = p.transform();
    // The shape is mapped through the caller's transform first, so the box is where the shadow
    // lands on the target, then moved by offset.
    const QRectF box = t.map(shape).boundingRect().translated(offset).adjusted(-margin, -margin, margin, margin);
    const QRect ibox = box.toAlignedRect();
    // A shape with no area draws nothing.
    if (ibox.isEmpty())
        return;
    QImage img = Canvas(ibox.width(), ibox.height());
    {
        QPainter q(&img);
        Prepare(q);
        // Translating before combining with the caller's transform places the shape in the small
        // canvas exactly where it sits in the target, shifted by offset and relative to the box's
        // top-left.
        q.translate(-ibox.topLeft() + offset);
        q.setTransform(t, true);
        q.fillPath(shape, colour);
    }
    // The radius is half the blur in device pixels and at least 1: blur 4 at scale 2 gives radius
    // 4.
    BoxBlur(img, std::max(1, qRound(blur / 2 * img.devicePixelRatio())));
    p.save();
    // The box is already in target coordinates, so drawing through the caller's transform would
    // move it twice; save and restore return the caller's transform afterwards.
    p.resetTransform();
    p.drawImage(ibox.topLeft(), img);
    p.restore();
}

void InnerShadow(QPainter& p, const QPainterPath& shape, qreal blur, const QColor& colour)
{
    // Builds a frame from the shape's bounding box grown by four blurs minus the shape itself; its
    // shadow, moved down by half a blur and clipped to the shape, leaves only the blur bleeding
    // inward, strongest along the top edge.
    QPainterPath around;
    around.addRect(shape.boundingRect().adjusted(-blur * 4, -blur * 4, blur * 4, blur * 4));
    around = around.subtracted(shape);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    SoftShadow(p, around, QPointF(0, blur / 2), blur, colour);
    p.restore();
}

void Text(QPainter& p, const QRectF& r, int flags, const QString& s, const QFont& f, const QColor& c,
          const QColor& shadow)
{
    p.save();
    p.setFont(f);
    // The shadow copy is drawn one unit lower and first, so the real text covers it; a fully
    // transparent shadow skips that draw.
    if (shadow.alpha() > 0) {
        p.setPen(shadow);
        p.drawText(r.translated(0, 1), flags, s);
    }
    p.setPen(c);
    p.drawText(r, flags, s);
    p.restore();
}

void Face(QPainter& p, const QRectF& r, qreal radius, const QColor& baseIn, Press state)
{
    QColor base = baseIn;
    // A disabled face is drawn from the base's grey level pulled 55% toward TealPale, so any base
    // colour greys out the same way.
    if (state == Press::Disabled) {
        const int grey = qGray(base.rgb());
        base = Mix(QColor(grey, grey, grey), pal::TealPale, 0.55);
    }
    const QPainterPath path = RoundRect(r, radius);
    p.save();
    // Only raised faces cast a drop shadow; faces taller than 24 units get offset 2 and blur 4,
    // smaller ones 1 and 2.
    if (state != Press::Down)
        SoftShadow(p, path, QPointF(0, r.height() > 24 ? 2 : 1), r.height() > 24 ? 4 : 2, QColor(0, 30, 50, 90));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // A pressed face darkens at the top and lightens slightly at the bottom, the reverse of the
    // raised gradient, and then gets an inner shadow so it reads as sunk.
    if (state == Press::Down) {
        g.setColorAt(0, Mix(base, Qt::black, 0.28));
        g.setColorAt(1, Mix(base, Qt::white, 0.05));
    } else {
        g.setColorAt(0, Mix(base, Qt::white, 0.38));
        g.setColorAt(0.5, base);
        g.setColorAt(1, Mix(base, Qt::black, 0.16));
    }
    p.fillPath(path, g);
    if (state == Press::Down) {
        InnerShadow(p, path, 3, QColor(0, 20, 40, 120));
    } else {
        // sheen on the upper half
        QPainterPath sheen = RoundRect(QRectF(r.left() + 2, r.top() + 1.5, r.width() - 4, r.height() * 0.48),
                                       std::max<qreal>(1, radius - 2));
        QLinearGradient sg(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.5));
        sg.setColorAt(0, QColor(255, 255, 255, state == Press::Disabled ? 60 : 110));
        sg.setColorAt(1, QColor(255, 255, 255, 0));
        // Intersecting with the face keeps the sheen inside the rounded corners.
        p.fillPath(sheen.intersected(path), sg);
    }
    p.setPen(QPen(Mix(base, Qt::black, state == Press::Disabled ? 0.2 : 0.38), 1));
    p.setBrush(Qt::NoBrush);
    // Insetting by half a unit puts the 1-unit pen inside the shape's edge rather than straddling
    // it.
    p.drawPath(RoundRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    p.restore();
}

void Well(QPainter& p, const QRectF& r, qreal radius, const QColor& fill)
{
    const QPainterPath path = RoundRect(r, radius);
    p.save();
    // light lip under the well, so it reads as pressed into the body
    p.fillPath(RoundRect(r.adjusted(-1, -1, 1, 1.5), radius + 1), QColor(255, 255, 255, 70));
    p.fillPath(path, fill);
    InnerShadow(p, path, 3, QColor(0, 40, 60, 110));
    p.setPen(QPen(QColor(0, 50, 70, 110), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    p.restore();
}

void WindowBody(QPainter& p, OutlineId id, const QColor& top, const QColor& bottom)
{
    const QPainterPath path = OutlinePath(id);
    const QRectF box = path.boundingRect();
    // The rim is the bottom colour pulled 60% toward Night.
    const QColor rim = Mix(bottom, pal::Night, 0.6);
    p.save();
    // The whole device is flooded with the rim colour first, so everything outside the outline
    // ends up rim-coloured.
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(p.device()->width(), p.device()->height())), rim);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(path, g);
    // Clipping before stroking hides the outer half of the 3-unit pen, leaving a 1.5-unit rim
    // inside the outline.
    p.setClipPath(path);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rim, 3));
    p.drawPath(path);
    // a thin light line just inside the rim catches the light
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    QTransform shrink;
    const QPointF c = box.center();
    shrink.translate(c.x(), c.y());
    // Scaling about the box centre shrinks the outline by 5 units in each direction, 2.5 per side;
    // a box 200 wide scales by 195 / 200 = 0.975.
    shrink.scale((box.width() - 5) / box.width(), (box.height() - 5) / box.height());
    shrink.translate(-c.x(), -c.y());
    p.drawPath(shrink.map(path));
    p.restore();
}

void GlyphClose(QPainter& p, QPointF c, qreal size, const QColor& colour, qreal width)
{
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // The two diagonals span a size x size square centred on c; round caps add half the pen width
    // at each end.
    const qreal h = size / 2;
    p.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
    p.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
    p.restore();
}

void GlyphSpeaker(QPainter& p, const QRectF& r, const QColor& colour, int waves)
{
    p.save();
    const qreal w = r.width(), h = r.height();
    QPainterPath body;
    // The speaker body is a box reaching 20% of the width and a cone out to 45%, spanning 8% to
    // 92% of the height.
    body.moveTo(r.left(), r.top() + h * 0.34);
    body.lineTo(r.left() + w * 0.2, r.top() + h * 0.34);
    body.lineTo(r.left() + w * 0.45, r.top() + h * 0.08);
    body.lineTo(r.left() + w * 0.45, r.top() + h * 0.92);
    body.lineTo(r.left() + w * 0.2, r.top() + h * 0.66);
    body.lineTo(r.left(), r.top() + h * 0.66);
    body.closeSubpath();
    p.fillPath(body, colour);
    p.setPen(QPen(colour, std::max<qreal>(1.2, w * 0.08), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < waves; ++i) {
        // Waves share the cone tip as centre with radii 0.22h, 0.40h, 0.58h for i = 0, 1, 2; the
        // arc starts at -45 degrees and spans 90 (Qt counts sixteenths of a degree), so each opens
        // to the right.
        const qreal rad = h * (0.22 + 0.18 * i);
        const QPointF c(r.left() + w * 0.45, r.center().y());
        p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), -45 * 16, 90 * 16);
    }
    p.restore();
}

void GlyphPeople(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.save();
    const qreal w = r.width(), h = r.height();
    // A smaller scale pushes the head down by (1 - scale) x 0.2h and the body top by (1 - scale) x
    // 0.12h.
    auto person = [&](qreal cx, qreal scale, const QColor& c) {
        const qreal hr = h * 0.17 * scale;
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(cx, r.top() + h * 0.3 + (1 - scale) * h * 0.2), hr, hr);
        QPainterPath body;
        const qreal top = r.top() + h * 0.55 + (1 - scale) * h * 0.12;
        // The body runs 0.2h past the bottom of r and is clipped to r (widened 2 units each side),
        // so the shoulders look cut off by the frame.
        body.addRoundedRect(QRectF(cx - w * 0.22 * scale, top, w * 0.44 * scale, r.bottom() - top + h * 0.2),
                            w * 0.2 * scale, w * 0.2 * scale);
        p.save();
        p.setClipRect(QRectF(r.left() - 2, r.top(), r.width() + 4, r.height()));
        p.fillPath(body, c);
        p.restore();
    };
    // The rear figure is drawn first, smaller and faded by mixing toward transparent, so the front
    // figure overlaps it.
    person(r.left() + w * 0.66, 0.85, Mix(colour, Qt::transparent, 0.3));
    person(r.left() + w * 0.38, 1.0, colour);
    p.restore();
}

void GlyphBubble(QPainter& p, const QRectF& r, const QColor& fill, const QColor& rim)
{
    QPainterPath b;
    // The body takes the top 78% of r with corner radius 45% of its height; the tail fills the
    // rest.
    const QRectF body(r.left(), r.top(), r.width(), r.height() * 0.78);
    b.addRoundedRect(body, body.height() * 0.45, body.height() * 0.45);
    QPainterPath tail;
    // The tail starts 2 units above the body's bottom so the union overlaps and leaves no seam.
    tail.moveTo(r.left() + r.width() * 0.22, body.bottom() - 2);
    tail.lineTo(r.left() + r.width() * 0.16, r.bottom());
    tail.lineTo(r.left() + r.width() * 0.42, body.bottom() - 2);
    tail.closeSubpath();
    b = b.united(tail);
    p.save();
    p.fillPath(b, fill);
    if (rim.alpha() > 0) {
        p.setPen(QPen(rim, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(b);
    }
    p.restore();
}

void GlyphArrow(QPainter& p, QPointF c, qreal size, qreal angleDeg, const QColor& colour)
{
    p.save();
    p.translate(c);
    p.rotate(angleDeg);
    QPainterPath a;
    // The triangle points along +x before rotation; angles turn clockwise on screen, so 90 points
    // down. The tip sits 0.5 size from c and the back edge 0.35 size behind it.
    a.moveTo(size * 0.5, 0);
    a.lineTo(-size * 0.35, -size * 0.5);
    a.lineTo(-size * 0.35, size * 0.5);
    a.closeSubpath();
    p.fillPath(a, colour);
    p.restore();
}

void GlyphMic(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.save();
    const qreal w = r.width(), h = r.height();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The capsule is 40% of the width and the top 62% of the height; the radius of half its width
    // rounds its ends fully.
    p.drawRoundedRect(QRectF(r.left() + w * 0.3, r.top(), w * 0.4, h * 0.62), w * 0.2, w * 0.2);
    p.setPen(QPen(colour, std::max<qreal>(1.2, w * 0.1), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles run counter-clockwise from three o'clock, so 200 to 340 degrees passes through
    // 270 and draws the U-shaped cradle under the capsule.
    p.drawArc(QRectF(r.left() + w * 0.14, r.top() + h * 0.12, w * 0.72, h * 0.62), 200 * 16, 140 * 16);
    p.drawLine(QPointF(r.center().x(), r.top() + h * 0.76), QPointF(r.center().x(), r.bottom() - h * 0.06));
    p.drawLine(QPointF(r.left() + w * 0.3, r.bottom() - h * 0.06), QPointF(r.right() - w * 0.3, r.bottom() - h * 0.06));
    p.restore();
}

void GlyphCheck(QPainter& p, const QRectF& r, const QColor& colour, qreal width)
{
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath c;
    // An open polyline from 55% down the left side to the bottom at 38% of the width, then up to
    // the top-right corner; round joins soften the corner.
    c.moveTo(r.left(), r.top() + r.height() * 0.55);
    c.lineTo(r.left() + r.width() * 0.38, r.bottom());
    c.lineTo(r.right(), r.top());
    p.setBrush(Qt::NoBrush);
    p.drawPath(c);
    p.restore();
}

void CloseButton(QPainter& p, QPointF centre, qreal radius)
{
    const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // A corner radius equal to the half-size turns the face into a circle.
    Face(p, r, radius, pal::Coral);
    GlyphClose(p, centre, radius * 0.8, Qt::white, 2.2);
}

void Logo(QPainter& p, const QRectF& r, bool light)
{
    p.save();
    const qreal h = r.height();
    // The bubble area is 1.05h wide; the rounded body takes 80% of its height and the tail reaches
    // its bottom.
    const QRectF bubble(r.left(), r.top() + h * 0.05, h * 1.05, h * 0.9);
    QPainterPath bp;
    bp.addRoundedRect(QRectF(bubble.left(), bubble.top(), bubble.width(), bubble.height() * 0.8), h * 0.28, h * 0.28);
    QPainterPath tail;
    tail.moveTo(bubble.left() + bubble.width() * 0.2, bubble.top() + bubble.height() * 0.7);
    tail.lineTo(bubble.left() + bubble.width() * 0.1, bubble.bottom());
    tail.lineTo(bubble.left() + bubble.width() * 0.48, bubble.top() + bubble.height() * 0.74);
    tail.closeSubpath();
    bp = bp.united(tail);
    QLinearGradient g(bubble.topLeft(), bubble.bottomLeft());
    g.setColorAt(0, light ? QColor(255, 255, 255) : Mix(pal::Coral, Qt::white, 0.2));
    g.setColorAt(1, light ? pal::TealPale : pal::Coral);
    // Logos under 20 units tall get no drop shadow.
    if (h >= 20)
        SoftShadow(p, bp, QPointF(0, h * 0.04), h * 0.08, QColor(0, 30, 50, 80));
    p.fillPath(bp, g);
    // three voice bars inside the bubble
    const QColor bar = light ? pal::TealDark : QColor(255, 255, 255);
    const qreal bw = bubble.width() * 0.12;
    // Bars sit at 30%, 50% and 70% of the bubble width, the middle one taller.
    const qreal heights[3] = {0.3, 0.5, 0.3};
    for (int i = 0; i < 3; ++i) {
        const qreal bh = bubble.height() * heights[i];
        const qreal cx = bubble.left() + bubble.width() * (0.3 + 0.2 * i);
        const qreal cy = bubble.top() + bubble.height() * 0.4;
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        p.drawRoundedRect(QRectF(cx - bw / 2, cy - bh / 2, bw, bh), bw / 2, bw / 2);
    }
    // Letter spacing of 96% draws the bold name slightly tighter than normal; its box starts 0.14h
    // right of the bubble.
    QFont f = Font(h * 0.78, true);
    f.setLetterSpacing(QFont::PercentageSpacing, 96);
    const QRectF tr(bubble.right() + h * 0.14, r.top(), r.width() - bubble.width() - h * 0.14, h);
    Text(p, tr, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillo"), f,
         light ? QColor(255, 255, 255) : pal::TealDeep, light ? QColor(0, 40, 60, 110) : QColor(255, 255, 255, 120));
    p.restore();
}

QImage Crop(const QImage& from, int x, int y, int w, int h)
{
    // Rounded the way the window system places a child at (x, y), so a
    // button cut from a background lines up with it at any scale.
    const qreal s = from.devicePixelRatio();
    // The offset is rounded like a child's position: x = 3 at scale 1.5 starts at pixel
    // qRound(4.5) = 5.
    QImage part = from.copy(qRound(x * s), qRound(y * s), SkinDevicePixels(w, s), SkinDevicePixels(h, s));
    // The part keeps the source's ratio, so it draws at logical size w x h.
    part.setDevicePixelRatio(s);
    return part;
}

QImage Crop(const QImage& from, const QRect& r) { return Crop(from, r.x(), r.y(), r.width(), r.height()); }

QImage Greyed(const QImage& from, qreal keep)
{
    // Converting to straight alpha keeps the channel arithmetic off premultiplied values.
    QImage out = from.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = row[x];
            const int g = qGray(c);
            // The grey level 0 to 255 is mapped to a light 150 to 240, so greyed pictures stay
            // pale; keep 0 gives pure grey, keep 1 the original. Pure red (255, 0, 0) has grey 87
            // and lg 180, so keep 0.5 gives (218, 90, 90) with the same alpha.
            const int lg = 150 + g * 90 / 255;
            row[x] = qRgba(qRound(lg + (qRed(c) - lg) * keep), qRound(lg + (qGreen(c) - lg) * keep),
                           qRound(lg + (qBlue(c) - lg) * keep), qAlpha(c));
        }
    }
    // Back to premultiplied, the format Canvas uses.
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace skin

namespace skin {

namespace {
// Small deterministic generator, so the skin is the same on every build.
struct Lcg {
    unsigned state;
    unsigned Next()
    {
        state = state * 1664525u + 1013904223u;
        // The low 8 bits are dropped because an LCG's lowest bits repeat with short periods.
        return state >> 8;
    }
    // Takes 16 bits of the shifted value, so the result runs from 0 to 1 inclusive.
    qreal Unit() { return (Next() & 0xFFFF) / 65535.0; }
};
}  // namespace

void Mascot(QPainter& p, const QRectF& r, const QColor& body, bool wink)
{
    p.save();
    const qreal s = std::min(r.width(), r.height());
    // The body is a square s wide and 0.84s tall, centred across r and aligned to its top; the
    // tail reaches down to r.top() + s.
    const QRectF b(r.center().x() - s / 2, r.top(), s, s * 0.84);
    QPainterPath shape;
    shape.addRoundedRect(b, s * 0.36, s * 0.36);
    QPainterPath tail;
    tail.moveTo(b.left() + s * 0.22, b.bottom() - s * 0.08);
    tail.lineTo(b.left() + s * 0.1, r.top() + s);
    tail.lineTo(b.left() + s * 0.46, b.bottom() - s * 0.04);
    tail.closeSubpath();
    shape = shape.united(tail);
    SoftShadow(p, shape, QPointF(0, s * 0.04), s * 0.06, QColor(0, 30, 50, 70));
    // The gradient centre sits up and to the left of the body, so the light falls from that side.
    QRadialGradient g(b.left() + b.width() * 0.35, b.top() + b.height() * 0.3, s * 0.8);
    g.setColorAt(0, Mix(body, Qt::white, 0.35));
    g.setColorAt(1, Mix(body, Qt::black, 0.12));
    p.fillPath(shape, g);
    p.setPen(QPen(Qt::white, std::max<qreal>(1.5, s * 0.05)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // face
    const qreal ex = s * 0.17, ey = b.top() + b.height() * 0.42, er = s * 0.075;
    p.setPen(Qt::NoPen);
    p.setBrush(pal::Ink);
    p.drawEllipse(QPointF(b.center().x() - ex, ey), er * 0.9, er * 1.15);
    // A wink replaces the right eye with an arc from 20 to 160 degrees, an upward arch, and drops
    // its highlight below.
    if (wink) {
        p.setPen(QPen(pal::Ink, s * 0.045, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(b.center().x() + ex - er, ey - er * 0.6, er * 2, er * 1.4), 20 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
    } else {
        p.drawEllipse(QPointF(b.center().x() + ex, ey), er * 0.9, er * 1.15);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(b.center().x() - ex + er * 0.3, ey - er * 0.4), er * 0.32, er * 0.32);
    if (!wink)
        p.drawEllipse(QPointF(b.center().x() + ex + er * 0.3, ey - er * 0.4), er * 0.32, er * 0.32);
    // Translucent cheeks sit below and outside each eye at 1.7 times the eye offset.
    p.setBrush(QColor(255, 120, 120, 110));
    p.drawEllipse(QPointF(b.center().x() - ex * 1.7, ey + er * 1.9), er * 1.1, er * 0.6);
    p.drawEllipse(QPointF(b.center().x() + ex * 1.7, ey + er * 1.9), er * 1.1, er * 0.6);
    p.setPen(QPen(pal::Ink, std::max<qreal>(1.4, s * 0.045), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The mouth arc, 200 to 340 degrees, is the lower curve, so it reads as a smile.
    p.drawArc(QRectF(b.center().x() - s * 0.12, ey - s * 0.02, s * 0.24, s * 0.2), 200 * 16, 140 * 16);
    p.restore();
}

void Confetti(QPainter& p, const QRectF& area, int count, unsigned seed, qreal maxSize)
{
    const QColor colours[] = {pal::Coral, pal::Sun, pal::Leaf, pal::Berry, pal::Grape, Qt::white};
    Lcg rnd{seed};
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // Each piece draws from the generator in a fixed order, x, y, size, colour, rotation,
        // shape; changing that order or count changes every later piece for the same seed.
        const QPointF c(area.left() + rnd.Unit() * area.width(), area.top() + rnd.Unit() * area.height());
        // Sizes run from 2 up to maxSize.
        const qreal size = 2 + rnd.Unit() * (maxSize - 2);
        // The modulus matches the six colours listed above.
        p.setBrush(colours[rnd.Next() % 6]);
        p.save();
        p.translate(c);
        p.rotate(rnd.Unit() * 180);
        if (rnd.Next() % 2)
            p.drawEllipse(QPointF(0, 0), size / 2, size / 2);
        else
            p.drawRoundedRect(QRectF(-size / 2, -size / 4, size, size / 2), 1, 1);
        p.restore();
    }
    p.restore();
}

void Bokeh(QPainter& p, const QRectF& area, int count, unsigned seed, const QColor& colour)
{
    Lcg rnd{seed};
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(area.left() + rnd.Unit() * area.width(), area.top() + rnd.Unit() * area.height());
        // Radii run from 8 to 46 units.
        const qreal rad = 8 + rnd.Unit() * 38;
        QRadialGradient g(c, rad);
        // The centre alpha is 40% to 89% of the colour's own alpha: alpha 200 with Next() % 50
        // equal to 10 gives 200 x 50 / 100 = 100, fading to 0 at the rim.
        g.setColorAt(0, WithAlpha(colour, colour.alpha() * (40 + rnd.Next() % 50) / 100));
        g.setColorAt(1, WithAlpha(colour, 0));
        p.setBrush(g);
        p.drawEllipse(c, rad, rad);
    }
    p.restore();
}

}  // namespace skin

namespace skin {
void Card(QPainter& p, const QRectF& r, qreal radius, const QColor& fill)
{
    const QPainterPath path = RoundRect(r, radius);
    // SoftShadow saves and restores the painter itself, so the shadow can go before this
    // function's own save.
    SoftShadow(p, path, QPointF(0, 2), 5, QColor(0, 30, 50, 90));
    p.save();
    p.fillPath(path, fill);
    p.setPen(QPen(QColor(20, 90, 120, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    p.restore();
}
}  // namespace skin
