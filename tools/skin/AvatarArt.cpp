// The eight characters of the room, the room they sit in, and every picture
// made from them.
//
// A seat's frames are cut from the whole main-window background rendered
// with just that avatar in its chair, so a frame copied opaquely at its
// drawing position blends into the room around it. The two speaking frames
// are small patches over the mouth: everything but the mouth is identical
// to the neutral frame, and the mouth stays inside the area both patches
// cover, so drawing them in any order leaves no stale mouth behind.

#include "AvatarArt.h"

#include "MainWindowArt.h"
#include "SkinGenerator.h"
#include "SkinPaint.h"

#include <QtMath>

#include <algorithm>
#include <array>

using namespace skin;

namespace {

// ---------------------------------------------------------------- characters

enum class Hair { Short, Curly, Spiky, Beanie, Long, Bob, Puffs, Ponytail };
// Top picks the neckline Body draws over the torso; Hair picks the shapes drawn by both BackHair
// and FrontHair.
enum class Top { Hoodie, Tee, Sweater, Collar, Scoop, VNeck };

// One character's fixed appearance. female narrows the torso and placement width and adds lashes
// in Eye; frames is read only when glasses is set, which is why the other rows leave it empty;
// accent colours the hoodie strings, the sweater collar or the beanie, depending on top and hair.
struct Look {
    QColor skin;
    QColor hair;
    QColor shirt;
    QColor accent;
    Hair hairStyle;
    Top top;
    bool female;
    bool glasses;
    bool freckles;
    bool beard;
    bool earrings;
    QColor frames;
};

// Indexed by character number: seat minus one for the four men, seat plus three for the four
// women. Place, DrawRoomScene and ChoiceTile all use that formula, so reordering rows moves a look
// to another seat in every picture.
const std::array<Look, 8> kLooks = {{
    // seat 1..4, men
    {{250, 214, 182}, {112, 72, 42}, {255, 140, 66}, {255, 236, 210}, Hair::Short, Top::Hoodie, false, false, false, false, false, {}},
    {{141, 92, 62}, {34, 26, 24}, {72, 178, 96}, {255, 255, 255}, Hair::Curly, Top::Tee, false, true, false, false, false, {40, 40, 48}},
    {{255, 226, 204}, {226, 112, 44}, {66, 128, 230}, {230, 240, 255}, Hair::Spiky, Top::Sweater, false, false, true, false, false, {}},
    {{196, 138, 92}, {40, 30, 26}, {242, 184, 52}, {140, 107, 214}, Hair::Beanie, Top::Collar, false, false, false, true, false, {}},
    // seat 1..4, women
    {{255, 218, 190}, {246, 204, 96}, {236, 96, 144}, {255, 255, 255}, Hair::Long, Top::Scoop, true, false, false, false, false, {}},
    {{246, 210, 172}, {36, 30, 42}, {150, 104, 222}, {255, 255, 255}, Hair::Bob, Top::Tee, true, false, false, false, false, {}},
    {{122, 76, 50}, {40, 28, 24}, {255, 196, 44}, {255, 255, 255}, Hair::Puffs, Top::VNeck, true, false, false, false, true, {}},
    {{226, 174, 134}, {160, 64, 42}, {52, 182, 150}, {255, 255, 255}, Hair::Ponytail, Top::Tee, true, true, false, false, false, {150, 60, 160}},
}};

// How far above the head the hair or hat reaches, in head radii.
qreal HairExtra(Hair h)
{
    // Place uses this to keep the top of the hair or hat two pixels under the frame's top, so it
    // must cover what FrontHair really draws. Spiky tips reach 1.36 radii above the head centre,
    // inside the 1 + 0.4 given; the beanie dome peaks near 1.16 radii, inside 1.3.
    switch (h) {
    case Hair::Short: return 0.26;
    case Hair::Curly: return 0.32;
    case Hair::Spiky: return 0.4;
    case Hair::Beanie: return 0.3;
    case Hair::Puffs: return 0.36;
    default: return 0.2;
    }
}

// Half the widest part of the character (shoulders, puffs), in head radii.
qreal HalfWidth(const Look& l)
{
    // Place fits this plus kMouthHalf between the patches' left edge and the next seat, so a
    // larger value can shrink r. Puffs and the ponytail stick out past the shoulders, hence their
    // larger values.
    if (l.hairStyle == Hair::Puffs)
        return 1.44;
    if (l.hairStyle == Hair::Ponytail)
        return 1.4;
    return l.female ? 1.18 : 1.3;
}

QColor Shade(const QColor& c, qreal t)
{
    return Mix(c, Qt::black, t);
}

QColor Tint(const QColor& c, qreal t)
{
    return Mix(c, Qt::white, t);
}

// Fills the path with a gradient that is lighter top-left and darker bottom-right, or with a flat
// colour, then strokes it in a darker shade of the fill. The pen is max(0.8, 0.06 r) wide: 0.8 at
// the choice tiles' r of 10.5, about 1.2 at r 20. It leaves the brush empty and that pen set.
void Outline(QPainter& p, const QPainterPath& path, const QColor& fill, qreal r, bool gradient = true)
{
    const QRectF b = path.boundingRect();
    if (gradient) {
        QLinearGradient g(b.topLeft(), b.bottomRight());
        g.setColorAt(0, Tint(fill, 0.18));
        g.setColorAt(1, Shade(fill, 0.08));
        p.fillPath(path, g);
    } else {
        p.fillPath(path, fill);
    }
    p.setPen(QPen(Shade(fill, 0.45), std::max<qreal>(0.8, r * 0.06)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Returns the ellipse as a path so it can be united, intersected or subtracted with other shapes.
QPainterPath Ellipse(QPointF c, qreal rx, qreal ry)
{
    QPainterPath p;
    p.addEllipse(c, rx, ry);
    return p;
}

// Hair that lies behind the head and shoulders; DrawCharacter calls it before Body. Short, Curly,
// Spiky and Beanie draw nothing here. f moves it 0.08 radii toward the facing side, and bottom
// keeps long hair from reaching past the torso's end.
void BackHair(QPainter& p, const Look& l, QPointF h, qreal r, qreal f, qreal bottom)
{
    const qreal hx = h.x() + f * 0.08 * r, hy = h.y();
    if (l.hairStyle == Hair::Long) {
        QPainterPath back;
        back.moveTo(hx - 1.05 * r, hy - 0.2 * r);
        // The curtain ends 2.5 radii below the head centre or at bottom, whichever is higher, so
        // hair never hangs below the torso.
        back.cubicTo(hx - 1.3 * r, hy + 0.9 * r, hx - 1.35 * r, hy + 2.0 * r, hx - 1.0 * r, std::min(bottom, hy + 2.5 * r));
        back.lineTo(hx + 1.0 * r, std::min(bottom, hy + 2.5 * r));
        back.cubicTo(hx + 1.35 * r, hy + 2.0 * r, hx + 1.3 * r, hy + 0.9 * r, hx + 1.05 * r, hy - 0.2 * r);
        back.closeSubpath();
        back = back.united(Ellipse(QPointF(hx, hy - 0.1 * r), 1.08 * r, 1.05 * r));
        Outline(p, back, l.hair, r);
    } else if (l.hairStyle == Hair::Bob) {
        QPainterPath back = Ellipse(QPointF(hx, hy - 0.05 * r), 1.14 * r, 1.08 * r);
        QPainterPath lower;
        lower.addRoundedRect(QRectF(hx - 1.16 * r, hy - 0.2 * r, 2.32 * r, 1.0 * r), 0.35 * r, 0.35 * r);
        back = back.united(lower);
        Outline(p, back, l.hair, r);
    } else if (l.hairStyle == Hair::Ponytail) {
        QPainterPath tail;
        const qreal side = f < 0 ? -1 : 1;  // the tail swings to the side away from the look
        const qreal tx = hx;
        // Every x offset of the tail is multiplied by side, so the one shape serves both
        // directions; it runs from near the crown down to 1.2 radii below the head centre.
        tail.moveTo(tx + side * 0.7 * r, hy - 0.75 * r);
        tail.cubicTo(tx + side * 1.55 * r, hy - 0.6 * r, tx + side * 1.5 * r, hy + 0.6 * r, tx + side * 1.15 * r, hy + 1.2 * r);
        tail.cubicTo(tx + side * 1.0 * r, hy + 0.7 * r, tx + side * 0.95 * r, hy - 0.1 * r, tx + side * 0.6 * r, hy - 0.4 * r);
        tail.closeSubpath();
        Outline(p, tail, l.hair, r);
        // hair tie
        p.setPen(Qt::NoPen);
        p.setBrush(pal::Coral);
        p.drawEllipse(QPointF(tx + side * 0.92 * r, hy - 0.62 * r), 0.13 * r, 0.13 * r);
    } else if (l.hairStyle == Hair::Puffs) {
        // One puff each side, centred 0.88 radii out and 0.86 up; with a radius of 0.46 they reach
        // 1.34 radii out.
        for (int s : {-1, 1}) {
            QPainterPath puff = Ellipse(QPointF(hx + s * 0.88 * r, hy - 0.86 * r), 0.46 * r, 0.44 * r);
            Outline(p, puff, l.hair, r);
            // a few curls on the puff
            p.setPen(QPen(Tint(l.hair, 0.18), std::max<qreal>(0.7, r * 0.05)));
            for (int k = 0; k < 3; ++k)
                p.drawArc(QRectF(hx + s * 0.88 * r - 0.28 * r + k * 0.14 * r, hy - 1.05 * r + k * 0.12 * r, 0.22 * r, 0.2 * r),
                          30 * 16, 200 * 16);
        }
    }
}

// Neck, torso, arm creases, then the neckline chosen by top. It runs after BackHair and before the
// face, so the face covers the neck's top. The torso runs from the shoulders down to bottom, which
// Place sets 4 radii below the head centre.
void Body(QPainter& p, const Look& l, QPointF h, qreal r, qreal bottom)
{
    const qreal hx = h.x(), hy = h.y();
    const qreal w = (l.female ? 1.12 : 1.3) * r;
    // sy is the shoulder line, just under the chin (the face ellipse reaches 1 radius down); ny
    // below has the same value.
    const qreal sy = hy + 0.98 * r;
    // neck
    QPainterPath neck;
    neck.addRoundedRect(QRectF(hx - 0.27 * r, hy + 0.55 * r, 0.54 * r, 0.62 * r), 0.15 * r, 0.15 * r);
    Outline(p, neck, Shade(l.skin, 0.1), r, false);
    // torso with rounded shoulders
    QPainterPath torso;
    torso.moveTo(hx - w, bottom);
    torso.lineTo(hx - w, sy + 0.55 * r);
    torso.cubicTo(hx - w, sy + 0.05 * r, hx - 0.8 * r, sy - 0.05 * r, hx - 0.35 * r, sy - 0.02 * r);
    torso.lineTo(hx + 0.35 * r, sy - 0.02 * r);
    torso.cubicTo(hx + 0.8 * r, sy - 0.05 * r, hx + w, sy + 0.05 * r, hx + w, sy + 0.55 * r);
    torso.lineTo(hx + w, bottom);
    torso.closeSubpath();
    Outline(p, torso, l.shirt, r);
    // arms: a crease down each side
    p.setPen(QPen(Shade(l.shirt, 0.3), std::max<qreal>(0.8, r * 0.06), Qt::SolidLine, Qt::RoundCap));
    for (int s : {-1, 1}) {
        QPainterPath crease;
        crease.moveTo(hx + s * (w - 0.32 * r), sy + 0.55 * r);
        crease.quadTo(hx + s * (w - 0.42 * r), sy + 1.4 * r, hx + s * (w - 0.38 * r), bottom);
        p.setBrush(Qt::NoBrush);
        p.drawPath(crease);
    }
    // neckline
    const qreal ny = hy + 0.98 * r;
    switch (l.top) {
    case Top::Hoodie: {
        QPainterPath hood;
        hood.moveTo(hx - 0.75 * r, sy + 0.05 * r);
        hood.quadTo(hx, sy + 0.75 * r, hx + 0.75 * r, sy + 0.05 * r);
        hood.quadTo(hx, sy + 0.3 * r, hx - 0.75 * r, sy + 0.05 * r);
        Outline(p, hood, Shade(l.shirt, 0.12), r, false);
        p.setPen(QPen(l.accent, std::max<qreal>(0.9, r * 0.07), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(hx - 0.22 * r, sy + 0.4 * r), QPointF(hx - 0.25 * r, sy + 1.1 * r));
        p.drawLine(QPointF(hx + 0.22 * r, sy + 0.4 * r), QPointF(hx + 0.25 * r, sy + 1.1 * r));
        // pocket
        p.setPen(QPen(Shade(l.shirt, 0.3), std::max<qreal>(0.8, r * 0.05)));
        p.drawLine(QPointF(hx - 0.6 * r, sy + 2.0 * r), QPointF(hx + 0.6 * r, sy + 2.0 * r));
        break;
    }
    case Top::Tee: {
        QPainterPath n;
        n.moveTo(hx - 0.36 * r, ny - 0.02 * r);
        n.quadTo(hx, ny + 0.42 * r, hx + 0.36 * r, ny - 0.02 * r);
        n.closeSubpath();
        Outline(p, n, Shade(l.skin, 0.1), r, false);
        p.setPen(QPen(Tint(l.shirt, 0.35), std::max<qreal>(0.8, r * 0.08)));
        p.drawArc(QRectF(hx - 0.38 * r, ny - 0.45 * r, 0.76 * r, 0.9 * r), 200 * 16, 140 * 16);
        // a little star print
        const QPointF c(hx, sy + 1.35 * r);
        QPainterPath star;
        // Ten vertices every 36 degrees from straight up, alternating between 0.3 and 0.13 radii,
        // make a five-pointed star; i = 0 is the top tip.
        for (int i = 0; i < 10; ++i) {
            const qreal a = (-90 + i * 36) * M_PI / 180;
            const qreal rr = (i % 2 ? 0.13 : 0.3) * r;
            const QPointF pt = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.fillPath(star, QColor(255, 255, 255, 200));
        break;
    }
    case Top::Sweater: {
        QPainterPath collar;
        collar.addRoundedRect(QRectF(hx - 0.5 * r, ny - 0.12 * r, 1.0 * r, 0.3 * r), 0.14 * r, 0.14 * r);
        Outline(p, collar, l.accent, r, false);
        p.setPen(QPen(Tint(l.shirt, 0.35), std::max<qreal>(0.8, r * 0.07)));
        // Two stripes 0.35 radii apart, ending 0.3 radii inside each side of the torso.
        for (int k = 0; k < 2; ++k)
            p.drawLine(QPointF(hx - w + 0.3 * r, sy + (1.2 + 0.35 * k) * r), QPointF(hx + w - 0.3 * r, sy + (1.2 + 0.35 * k) * r));
        break;
    }
    case Top::Collar: {
        // The two collar flaps mirror each other through s.
        for (int s : {-1, 1}) {
            QPainterPath c;
            c.moveTo(hx, ny + 0.2 * r);
            c.lineTo(hx + s * 0.55 * r, ny - 0.12 * r);
            c.lineTo(hx + s * 0.45 * r, ny + 0.38 * r);
            c.closeSubpath();
            Outline(p, c, Tint(l.shirt, 0.45), r, false);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Shade(l.shirt, 0.35));
        for (int k = 0; k < 3; ++k)
            p.drawEllipse(QPointF(hx, ny + (0.55 + 0.4 * k) * r), 0.06 * r, 0.06 * r);
        break;
    }
    case Top::Scoop: {
        QPainterPath n;
        n.moveTo(hx - 0.5 * r, ny - 0.05 * r);
        n.quadTo(hx, ny + 0.6 * r, hx + 0.5 * r, ny - 0.05 * r);
        n.closeSubpath();
        Outline(p, n, Shade(l.skin, 0.08), r, false);
        // necklace
        p.setPen(QPen(pal::Sun, std::max<qreal>(0.8, r * 0.05)));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(hx - 0.36 * r, ny - 0.3 * r, 0.72 * r, 0.72 * r), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(pal::Sun);
        p.drawEllipse(QPointF(hx, ny + 0.44 * r), 0.08 * r, 0.08 * r);
        break;
    }
    case Top::VNeck: {
        QPainterPath n;
        n.moveTo(hx - 0.4 * r, ny - 0.05 * r);
        n.lineTo(hx, ny + 0.55 * r);
        n.lineTo(hx + 0.4 * r, ny - 0.05 * r);
        n.closeSubpath();
        Outline(p, n, Shade(l.skin, 0.08), r, false);
        break;
    }
    }
}

// One eye at c: white, iris, pupil and highlight, all in fractions of r. far narrows the eye to
// 0.82 for the side turned away; look moves iris and pupil 0.07 radii per unit toward the facing
// side (DrawCharacter passes f, so -1, 0 or 1); squeeze scales only the white's height. Skin
// lightness under 120 picks the darker iris.
void Eye(QPainter& p, QPointF c, qreal r, qreal squeeze, qreal look, const Look& l, bool far)
{
    const qreal rx = 0.17 * r * (far ? 0.82 : 1.0), ry = 0.21 * r;
    p.setPen(QPen(Shade(l.skin, 0.55), std::max<qreal>(0.6, r * 0.04)));
    p.setBrush(Qt::white);
    p.drawEllipse(c, rx, ry * squeeze);
    p.setPen(Qt::NoPen);
    const QColor iris = l.skin.lightness() < 120 ? QColor(60, 36, 26) : QColor(60, 90, 120);
    const QPointF pc = c + QPointF(look * 0.07 * r, 0.02 * r);
    p.setBrush(iris);
    p.drawEllipse(pc, 0.12 * r, 0.13 * r);
    p.setBrush(QColor(16, 20, 28));
    p.drawEllipse(pc, 0.065 * r, 0.07 * r);
    p.setBrush(Qt::white);
    p.drawEllipse(pc + QPointF(0.04 * r, -0.05 * r), 0.035 * r, 0.035 * r);
    // Women get a lash stroke at both upper corners of the eye.
    if (l.female) {
        p.setPen(QPen(QColor(30, 24, 28), std::max<qreal>(0.7, r * 0.045), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-rx * 0.9, -ry * 0.6), c + QPointF(-rx * 1.25, -ry * 0.95));
        p.drawLine(c + QPointF(rx * 0.9, -ry * 0.6), c + QPointF(rx * 1.25, -ry * 0.95));
    }
}

// Hair in front of the face, drawn last by DrawCharacter so it overlaps the forehead, brows and
// ears. f moves it 0.1 radii toward the facing side, a little more than BackHair's 0.08, so front
// and back layers part slightly when turned.
void FrontHair(QPainter& p, const Look& l, QPointF h, qreal r, qreal f)
{
    const qreal hx = h.x() + f * 0.1 * r, hy = h.y();
    // Takes the region below the hairline and returns the head cap minus it, leaving only the hair
    // above the hairline.
    auto clipToCap = [&](const QPainterPath& lower) {
        QPainterPath cap = Ellipse(QPointF(hx, hy - 0.1 * r), 1.05 * r, 1.04 * r);
        return cap.subtracted(lower);
    };
    switch (l.hairStyle) {
    case Hair::Short: {
        QPainterPath face;
        face.moveTo(hx - 1.2 * r, hy + 0.1 * r);
        face.lineTo(hx - 0.95 * r, hy - 0.2 * r);
        face.cubicTo(hx - 0.6 * r, hy - 0.35 * r, hx - 0.3 * r, hy - 0.72 * r, hx + 0.15 * r, hy - 0.55 * r);
        face.cubicTo(hx + 0.5 * r, hy - 0.45 * r, hx + 0.8 * r, hy - 0.5 * r, hx + 0.97 * r, hy - 0.15 * r);
        face.lineTo(hx + 1.2 * r, hy + 0.1 * r);
        face.lineTo(hx + 1.2 * r, hy + 1.2 * r);
        face.lineTo(hx - 1.2 * r, hy + 1.2 * r);
        face.closeSubpath();
        QPainterPath hair = clipToCap(face);
        // a swoop that rises over the top
        hair = hair.united(Ellipse(QPointF(hx - 0.25 * r, hy - 0.98 * r), 0.55 * r, 0.22 * r));
        Outline(p, hair, l.hair, r);
        p.setPen(QPen(Tint(l.hair, 0.25), std::max<qreal>(0.7, r * 0.05), Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(hx - 0.6 * r, hy - 1.0 * r, 0.9 * r, 0.5 * r), 60 * 16, 90 * 16);
        break;
    }
    case Hair::Curly: {
        QPainterPath hair;
        const qreal cr = 0.24 * r;
        // Nine curls every 20 degrees from 190 to 350; with Qt's y pointing down these lie over
        // the top of the head, e.g. 270 degrees gives the topmost curl 1.04 radii above centre.
        for (int i = 0; i <= 8; ++i) {
            const qreal a = (190 + i * 20) * M_PI / 180;
            hair = hair.united(Ellipse(QPointF(hx + std::cos(a) * 0.9 * r, hy - 0.12 * r + std::sin(a) * 0.92 * r), cr, cr));
        }
        QPainterPath lower;
        lower.addRect(QRectF(hx - 2 * r, hy - 0.38 * r, 4 * r, 2 * r));
        hair = hair.united(clipToCap(lower));
        Outline(p, hair, l.hair, r, false);
        p.setPen(QPen(Tint(l.hair, 0.22), std::max<qreal>(0.6, r * 0.045)));
        for (int i = 0; i < 6; ++i) {
            const qreal a = (205 + i * 26) * M_PI / 180;
            const QPointF c(hx + std::cos(a) * 0.72 * r, hy - 0.15 * r + std::sin(a) * 0.72 * r);
            p.drawArc(QRectF(c.x() - 0.1 * r, c.y() - 0.1 * r, 0.2 * r, 0.2 * r), 20 * 16, 220 * 16);
        }
        break;
    }
    case Hair::Spiky: {
        QPainterPath lower;
        lower.addRect(QRectF(hx - 2 * r, hy - 0.4 * r, 4 * r, 2 * r));
        QPainterPath hair = clipToCap(lower);
        QPainterPath spikes;
        // Five spikes with tips hs radii plus 0.02 above the centre, so the middle tip is at 1.36
        // radii.
        const qreal xs[] = {-0.8, -0.4, 0.0, 0.4, 0.8};
        const qreal hs[] = {1.0, 1.26, 1.34, 1.24, 0.98};
        for (int i = 0; i < 5; ++i) {
            QPainterPath s;
            s.moveTo(hx + (xs[i] - 0.3) * r, hy - 0.6 * r);
            s.lineTo(hx + (xs[i] + 0.08) * r, hy - hs[i] * r - 0.02 * r);
            s.lineTo(hx + (xs[i] + 0.32) * r, hy - 0.6 * r);
            s.closeSubpath();
            spikes = spikes.united(s);
        }
        hair = hair.united(spikes);
        // fringe points
        for (int i = 0; i < 4; ++i) {
            QPainterPath s;
            const qreal x0 = hx + (-0.7 + 0.4 * i) * r;
            s.moveTo(x0 - 0.1 * r, hy - 0.5 * r);
            s.lineTo(x0 + 0.12 * r, hy - 0.22 * r);
            s.lineTo(x0 + 0.3 * r, hy - 0.5 * r);
            s.closeSubpath();
            hair = hair.united(s);
        }
        Outline(p, hair, l.hair, r);
        break;
    }
    case Hair::Beanie: {
        // sideburns, then the hat
        p.setPen(Qt::NoPen);
        p.setBrush(l.hair);
        p.drawRoundedRect(QRectF(hx - 1.0 * r, hy - 0.45 * r, 0.22 * r, 0.55 * r), 0.08 * r, 0.08 * r);
        p.drawRoundedRect(QRectF(hx + 0.78 * r, hy - 0.45 * r, 0.22 * r, 0.55 * r), 0.08 * r, 0.08 * r);
        QPainterPath dome;
        dome.moveTo(hx - 1.06 * r, hy - 0.3 * r);
        dome.cubicTo(hx - 1.1 * r, hy - 1.45 * r, hx + 1.1 * r, hy - 1.45 * r, hx + 1.06 * r, hy - 0.3 * r);
        dome.closeSubpath();
        Outline(p, dome, l.accent, r);
        p.setPen(QPen(Shade(l.accent, 0.22), std::max<qreal>(0.7, r * 0.05)));
        // Five knit ribs fanning out from the band up the dome; each rib ends 0.1 radii lower per
        // step away from the middle.
        for (int k = -2; k <= 2; ++k)
            p.drawLine(QPointF(hx + k * 0.3 * r, hy - 0.5 * r), QPointF(hx + k * 0.24 * r, hy - 1.0 * r + std::abs(k) * 0.1 * r));
        QPainterPath band;
        band.addRoundedRect(QRectF(hx - 1.12 * r, hy - 0.58 * r, 2.24 * r, 0.36 * r), 0.16 * r, 0.16 * r);
        Outline(p, band, Tint(l.accent, 0.12), r, false);
        break;
    }
    case Hair::Long: {
        // middle parting with two curtains down the cheeks
        QPainterPath face;
        face.moveTo(hx - 0.02 * r, hy - 0.78 * r);
        face.cubicTo(hx - 0.5 * r, hy - 0.6 * r, hx - 0.82 * r, hy - 0.2 * r, hx - 0.86 * r, hy + 0.8 * r);
        face.lineTo(hx + 0.86 * r, hy + 0.8 * r);
        face.cubicTo(hx + 0.82 * r, hy - 0.2 * r, hx + 0.5 * r, hy - 0.6 * r, hx + 0.02 * r, hy - 0.78 * r);
        face.closeSubpath();
        QPainterPath cap = Ellipse(QPointF(hx, hy - 0.1 * r), 1.08 * r, 1.05 * r);
        QPainterPath sides;
        sides.addRect(QRectF(hx - 1.2 * r, hy - 1.3 * r, 2.4 * r, 2.1 * r));
        // The cap cut to the box and minus the face leaves a parting at the top and two curtains
        // down to 0.8 radii below centre.
        Outline(p, cap.intersected(sides).subtracted(face), l.hair, r);
        p.setPen(QPen(Tint(l.hair, 0.3), std::max<qreal>(0.7, r * 0.05), Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(hx - 0.9 * r, hy - 0.95 * r, 0.8 * r, 1.2 * r), 100 * 16, 60 * 16);
        break;
    }
    case Hair::Bob: {
        QPainterPath face;
        // A rectangle cut from the hair opens the face window, giving a straight fringe 0.32 radii
        // above centre.
        face.addRect(QRectF(hx - 0.82 * r, hy - 0.32 * r, 1.64 * r, 2 * r));
        QPainterPath hair = Ellipse(QPointF(hx, hy - 0.05 * r), 1.14 * r, 1.08 * r);
        QPainterPath lower;
        lower.addRoundedRect(QRectF(hx - 1.16 * r, hy - 0.2 * r, 2.32 * r, 1.0 * r), 0.35 * r, 0.35 * r);
        hair = hair.united(lower).subtracted(face);
        Outline(p, hair, l.hair, r);
        // straight bangs
        p.setPen(QPen(Tint(l.hair, 0.3), std::max<qreal>(0.6, r * 0.045)));
        for (int k = -3; k <= 3; ++k)
            p.drawLine(QPointF(hx + k * 0.2 * r, hy - 0.72 * r), QPointF(hx + k * 0.21 * r, hy - 0.36 * r));
        // a hair clip
        p.setPen(Qt::NoPen);
        p.setBrush(pal::Sun);
        p.drawRoundedRect(QRectF(hx + 0.45 * r, hy - 0.62 * r, 0.38 * r, 0.14 * r), 0.06 * r, 0.06 * r);
        break;
    }
    case Hair::Puffs: {
        QPainterPath lower;
        // A low hairline arching to 0.62 radii above centre; the puffs themselves come from
        // BackHair.
        lower.moveTo(hx - 1.2 * r, hy + 0.1 * r);
        lower.lineTo(hx - 0.92 * r, hy - 0.32 * r);
        lower.quadTo(hx, hy - 0.62 * r, hx + 0.92 * r, hy - 0.32 * r);
        lower.lineTo(hx + 1.2 * r, hy + 0.1 * r);
        lower.lineTo(hx + 1.2 * r, hy + 2 * r);
        lower.lineTo(hx - 1.2 * r, hy + 2 * r);
        lower.closeSubpath();
        Outline(p, clipToCap(lower), l.hair, r, false);
        // headband
        p.setPen(QPen(pal::Coral, std::max<qreal>(1.2, r * 0.14), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(hx - 0.98 * r, hy - 0.9 * r, 1.96 * r, 1.3 * r), 20 * 16, 140 * 16);
        break;
    }
    case Hair::Ponytail: {
        QPainterPath face;
        // An uneven hairline: higher over the right half, rising to about 0.7 radii above centre,
        // than on the left.
        face.moveTo(hx - 1.2 * r, hy + 0.2 * r);
        face.lineTo(hx - 0.9 * r, hy - 0.25 * r);
        face.cubicTo(hx - 0.5 * r, hy - 0.7 * r, hx + 0.2 * r, hy - 0.75 * r, hx + 0.5 * r, hy - 0.45 * r);
        face.cubicTo(hx + 0.7 * r, hy - 0.3 * r, hx + 0.9 * r, hy - 0.3 * r, hx + 0.96 * r, hy - 0.1 * r);
        face.lineTo(hx + 1.2 * r, hy + 0.2 * r);
        face.lineTo(hx + 1.2 * r, hy + 2 * r);
        face.lineTo(hx - 1.2 * r, hy + 2 * r);
        face.closeSubpath();
        Outline(p, clipToCap(face), l.hair, r);
        p.setPen(QPen(Tint(l.hair, 0.3), std::max<qreal>(0.7, r * 0.05), Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(hx - 0.6 * r, hy - 1.05 * r, 1.0 * r, 0.8 * r), 40 * 16, 100 * 16);
        break;
    }
    }
}

}  // namespace

// The mouth sits this far below the head centre (in head radii), and the
// open mouths reach this far around that point.
constexpr qreal kMouthDrop = 0.45;
// Place trusts these reach values: Open's oval ends 0.27 radii below the mouth point, and Wide's
// curve about 0.31 plus half the lip pen. At seat 1 man's r of about 20.3, the mouth point sits
// 9.1 px below the head centre and the mouth reaches about 7.3 px further down.
constexpr qreal kMouthUp = 0.12, kMouthDown = 0.36, kMouthHalf = 0.27;

// Draws one character: character indexes kLooks, whose at() throws std::out_of_range outside 0..7;
// head and r place and scale it; facing turns it; mouth picks the closed, Open or Wide mouth;
// bottom ends the torso. Layers go back to front: back hair, body, ears, face, beard, cheeks, eyes
// and brows, glasses, nose, mouth, front hair. The painter's state is restored at the end.
void DrawCharacter(QPainter& p, int character, QPointF head, qreal r, Facing facing, Mouth mouth, qreal bottom)
{
    const Look& l = kLooks.at(static_cast<std::size_t>(character));
    // f is +1 for Right, -1 for Left and 0 for Front; each turn-dependent offset is multiplied by
    // it, so the front view stays symmetric.
    const qreal f = facing == Facing::Right ? 1 : facing == Facing::Left ? -1 : 0;
    const qreal hx = head.x(), hy = head.y();
    p.save();
    Prepare(p);
    BackHair(p, l, head, r, f, bottom);
    Body(p, l, head, r, bottom);

    // ears: turning shows more of one ear and hides the other
    for (int s : {-1, 1}) {
        // When turned, the ear on the facing side is skipped and the other moves in: facing right,
        // the left ear sits 0.78 radii left of centre instead of 0.95.
        if (f != 0 && s == static_cast<int>(f))
            continue;
        const qreal ex = hx + s * (0.95 - std::abs(f) * 0.12) * r + f * 0.05 * r;
        Outline(p, Ellipse(QPointF(ex, hy + 0.1 * r), 0.2 * r, 0.25 * r), l.skin, r, false);
        if (l.earrings) {
            p.setPen(QPen(pal::Sun, std::max<qreal>(0.9, r * 0.07)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(ex, hy + 0.5 * r), 0.13 * r, 0.13 * r);
        }
    }
    // face
    QPainterPath face = Ellipse(QPointF(hx + f * 0.04 * r, hy), 0.97 * r, 1.0 * r);
    {
        QRadialGradient g(QPointF(hx - 0.3 * r, hy - 0.35 * r), 1.5 * r);
        g.setColorAt(0, Tint(l.skin, 0.12));
        g.setColorAt(1, Shade(l.skin, 0.1));
        p.fillPath(face, g);
        p.setPen(QPen(Shade(l.skin, 0.45), std::max<qreal>(0.8, r * 0.06)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(face);
    }
    // dx moves the features 0.3 radii toward the facing side while the face outline moves only
    // 0.04, which is what makes the head read as turned.
    const qreal dx = f * 0.3 * r;
    // beard under the features
    if (l.beard) {
        QPainterPath beard;
        beard.moveTo(hx - 0.92 * r + dx * 0.3, hy + 0.05 * r);
        beard.cubicTo(hx - 0.9 * r + dx * 0.3, hy + 1.05 * r, hx + 0.9 * r + dx * 0.3, hy + 1.05 * r, hx + 0.92 * r + dx * 0.3, hy + 0.05 * r);
        beard.cubicTo(hx + 0.6 * r + dx, hy + 0.3 * r, hx + 0.3 * r + dx, hy + 0.22 * r, hx + dx, hy + 0.26 * r);
        beard.cubicTo(hx - 0.3 * r + dx, hy + 0.22 * r, hx - 0.6 * r + dx, hy + 0.3 * r, hx - 0.92 * r + dx * 0.3, hy + 0.05 * r);
        beard.closeSubpath();
        // The beard is cut to the face ellipse so it never spills past the jaw line, and it is
        // drawn before the features so they lie on top.
        p.fillPath(beard.intersected(face), l.hair);
    }
    // cheeks
    p.setPen(Qt::NoPen);
    // Darker skins (lightness under 120) get a fainter blush, alpha 70 against 90.
    p.setBrush(QColor(255, 110, 110, l.skin.lightness() < 120 ? 70 : 90));
    p.drawEllipse(QPointF(hx + dx - 0.55 * r, hy + 0.32 * r), 0.18 * r, 0.11 * r);
    p.drawEllipse(QPointF(hx + dx + 0.55 * r, hy + 0.32 * r), 0.18 * r, 0.11 * r);
    if (l.freckles) {
        p.setBrush(Shade(l.skin, 0.3));
        for (int s : {-1, 1})
            for (int k = 0; k < 3; ++k)
                p.drawEllipse(QPointF(hx + dx + s * (0.45 + 0.1 * k) * r, hy + (0.22 + (k % 2) * 0.08) * r), 0.03 * r, 0.03 * r);
    }
    // eyes and brows
    for (int s : {-1, 1}) {
        // The eye on the facing side moves 15 percent nearer the middle and Eye narrows it; the
        // glasses below repeat the same rule so each lens stays over its eye.
        const bool far = f != 0 && s == static_cast<int>(f);
        const QPointF ec(hx + dx + s * 0.35 * r * (far ? 0.85 : 1.0), hy + 0.02 * r);
        Eye(p, ec, r, 1.0, f, l, far);
        // Long hair gets brows 35 percent darker than the hair; other styles use the hair colour
        // as it is.
        p.setPen(QPen(l.hairStyle == Hair::Long ? Shade(l.hair, 0.35) : l.hair, std::max<qreal>(0.9, r * 0.08),
                      Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(ec.x() - 0.19 * r, ec.y() - 0.44 * r, 0.38 * r, 0.2 * r), 30 * 16, 120 * 16);
    }
    if (l.glasses) {
        p.setPen(QPen(l.frames, std::max<qreal>(0.9, r * 0.07)));
        p.setBrush(QColor(255, 255, 255, 30));
        for (int s : {-1, 1}) {
            const bool far = f != 0 && s == static_cast<int>(f);
            const QPointF ec(hx + dx + s * 0.35 * r * (far ? 0.85 : 1.0), hy + 0.02 * r);
            p.drawEllipse(ec, 0.27 * r * (far ? 0.82 : 1.0), 0.25 * r);
        }
        p.drawLine(QPointF(hx + dx - 0.1 * r, hy), QPointF(hx + dx + 0.1 * r, hy));
    }
    // nose
    p.setPen(QPen(Shade(l.skin, 0.32), std::max<qreal>(0.8, r * 0.06), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The nose moves 1.15 times dx, slightly further than the eyes, so it leads the turn.
    p.drawArc(QRectF(hx + dx * 1.15 - 0.09 * r, hy + 0.14 * r, 0.18 * r, 0.16 * r), 200 * 16, 140 * 16);
    // mouth
    const QPointF m(hx + dx, hy + kMouthDrop * r);
    const QColor lip = Shade(l.skin, 0.55);
    if (mouth == Mouth::Closed) {
        p.setPen(QPen(lip, std::max<qreal>(0.9, r * 0.07), Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(m.x() - 0.2 * r, m.y() - 0.12 * r, 0.4 * r, 0.24 * r), 200 * 16, 140 * 16);
    } else {
        QPainterPath open;
        // Open is an oval centred 0.1 radii below the mouth point; Wide has a flat top just above
        // it and a curved bottom. The tongue is clipped to the open shape, and Wide adds a band of
        // teeth along the top.
        if (mouth == Mouth::Open) {
            open.addEllipse(QPointF(m.x(), m.y() + 0.1 * r), 0.16 * r, 0.17 * r);
        } else {
            open.moveTo(m.x() - 0.24 * r, m.y() - 0.02 * r);
            open.lineTo(m.x() + 0.24 * r, m.y() - 0.02 * r);
            open.cubicTo(m.x() + 0.24 * r, m.y() + 0.42 * r, m.x() - 0.24 * r, m.y() + 0.42 * r, m.x() - 0.24 * r, m.y() - 0.02 * r);
            open.closeSubpath();
        }
        p.fillPath(open, QColor(120, 32, 44));
        // The save and restore drop the mouth clip before the lip outline, so the outline is
        // stroked in full.
        p.save();
        p.setClipPath(open);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 120, 130));
        p.drawEllipse(QPointF(m.x(), m.y() + (mouth == Mouth::Open ? 0.26 : 0.32) * r), 0.14 * r, 0.1 * r);
        if (mouth == Mouth::Wide) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(m.x() - 0.24 * r, m.y() - 0.03 * r, 0.48 * r, 0.09 * r));
        }
        p.restore();
        p.setPen(QPen(lip, std::max<qreal>(0.8, r * 0.055), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(open);
    }
    FrontHair(p, l, head, r, f);
    p.restore();
}

namespace {

// ------------------------------------------------------------------- seats

struct SeatFrames {
    QPoint pos[3];    // drawing positions of frames 0, 1, 2 (3 and 4 use frame 0's)
    QSize size[3];    // frame 0 (also 3 and 4), 1, 2
    int firstId;      // frames 0..4 are firstId .. firstId + 4
};

// Where the client draws each frame, and the size of each bitmap.
const SeatFrames kFrames[4][2] = {
    {{{{78, 158}, {118, 184}, {123, 184}}, {{120, 172}, {28, 20}, {28, 20}}, 300},
     {{{78, 160}, {120, 183}, {117, 184}}, {{120, 170}, {28, 20}, {28, 20}}, 305}},
    {{{{209, 137}, {244, 156}, {244, 156}}, {{86, 128}, {28, 20}, {28, 20}}, 310},
     {{{212, 135}, {245, 157}, {245, 157}}, {{83, 130}, {28, 20}, {28, 20}}, 315}},
    {{{{297, 159}, {350, 184}, {350, 183}}, {{88, 118}, {28, 20}, {28, 20}}, 320},
     {{{297, 161}, {352, 187}, {350, 186}}, {{88, 116}, {28, 20}, {28, 20}}, 325}},
    {{{{385, 172}, {435, 198}, {435, 198}}, {{110, 166}, {28, 20}, {28, 20}}, 330},
     {{{392, 174}, {439, 201}, {436, 174}}, {{103, 164}, {28, 20}, {28, 47}}, 335}},
};

// Where a character sits in the room: head centre and radius, plus the torso's end.
struct Placement {
    QPointF head;
    qreal r;
    qreal bottom;  // where the torso ends, hidden in the chair
};

// The rectangle the given frame of a seat (1 to 4) and gender is drawn in. Frames 3 and 4 share
// frame 0's rectangle: seat 2 woman's frame 4 is at (212, 135), 83 by 130.
QRect FrameRect(int seat, bool female, int frame)
{
    const SeatFrames& s = kFrames[seat - 1][female ? 1 : 0];
    const int k = frame >= 3 ? 0 : frame;
    return {s.pos[k], s.size[k]};
}

// Places the character so that its mouth lies where both speaking patches
// overlap and the whole figure stays inside its neutral frame.
Placement Place(int seat, bool female)
{
    // The same character number formula as in kLooks' comment.
    const Look& l = kLooks[static_cast<std::size_t>((seat - 1) + (female ? 4 : 0))];
    const QRect frame = FrameRect(seat, female, 0);
    // Where the Open and Wide patches overlap; the mouth must lie here so either patch covers
    // whatever mouth the other drew. Seat 1 man's patches at (118, 184) and (123, 184), 28 by 20
    // each, overlap from x 123 to 145 and y 184 to 203.
    const QRect both = FrameRect(seat, female, 1).intersected(FrameRect(seat, female, 2));
    // Keep clear of the next seat's frame, whichever gender sits there.
    int right = frame.right();
    // Only seats 1 to 3 have a neighbour on the right. Seat 1 man's frame ends at x 197 while seat
    // 2's frames start at 209 and 212, so right stays 197.
    if (seat < 4)
        right = std::min({right, FrameRect(seat + 1, false, 0).left() - 1, FrameRect(seat + 1, true, 0).left() - 1});
    // Height decides seat 1 man's r: (203 - 1 - 158 - 2) / (0.36 + 0.45 + 1 + 0.26) = 42 / 2.07 is
    // about 20.3, while the width limit (197 - 2 - 123 - 2) / (0.27 + 1.3) is about 44.6.
    const qreal extra = HairExtra(l.hairStyle), half = HalfWidth(l);
    // mouth bottom at both.bottom - 1; head top (with hair) at frame.top + 2
    qreal r = (both.bottom() - 1 - frame.top() - 2) / (kMouthDown + kMouthDrop + 1 + extra);
    // wide enough to fit between the patches' left edge and the next seat
    r = std::min(r, (right - 2 - both.left() - 2) / (kMouthHalf + half));
    // A 22 px cap on the radius, whatever room the frame leaves.
    r = std::min(r, 22.0);
    const qreal mouthY = both.bottom() - 1 - kMouthDown * r;
    // QRect::center rounds down, so 134 for seat 1 man, and 0.5 puts the mouth at 134.5; the two
    // clamps keep the body left of the right edge and the mouth right of the overlap's left edge.
    // For seat 1 man neither acts: the limits are about 169.6 and 130.5.
    qreal x = both.center().x() + 0.5;
    x = std::min(x, right - 1 - half * r);
    x = std::max(x, both.left() + 2 + kMouthHalf * r);
    // Seat 1 man: the mouth point at 194.7 puts the head centre at about 185.6, so the hair top
    // lands at 185.6 - 1.26 x 20.3, about 160, two pixels under the frame's top.
    const QPointF head(x, mouthY - kMouthDrop * r);
    // The torso ends 4 radii below the head centre, about 266.7 for seat 1 man, inside the chair's
    // front.
    return {head, r, head.y() + 4.0 * r};
}

// The pod chair of a seat: its centre and size follow its two characters.
struct Pod {
    QPointF centre;  // under the head
    qreal s;         // size unit
    QColor shell;
};

// The chair's centre is the midpoint of the man's and the woman's heads and its size unit the mean
// of their radii, so one chair fits either avatar and stays put whichever sits in it. Each call
// runs Place twice.
Pod PodOf(int seat)
{
    const Placement m = Place(seat, false), w = Place(seat, true);
    static const QColor shells[4] = {pal::Coral, pal::Sun, pal::Grape, pal::Leaf};
    return {QPointF((m.head.x() + w.head.x()) / 2, (m.head.y() + w.head.y()) / 2), (m.r + w.r) / 2, shells[seat - 1]};
}

// The chair parts behind the character: floor shadow, stem, foot, shell and inner cushion. The
// shell ellipse, centred 1.7 s below the centre with a vertical radius of 2.9 s, spans from cy -
// 1.2 s to cy + 4.6 s, meeting bottom.
void PodBack(QPainter& p, const Pod& pod)
{
    const qreal s = pod.s, cx = pod.centre.x(), cy = pod.centre.y();
    const qreal bottom = cy + 4.6 * s;
    // floor shadow, stem and foot
    QRadialGradient sh(QPointF(cx, bottom + 0.7 * s), 1.6 * s);
    sh.setColorAt(0, QColor(0, 40, 50, 90));
    sh.setColorAt(1, QColor(0, 40, 50, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sh);
    p.drawEllipse(QPointF(cx, bottom + 0.7 * s), 1.6 * s, 0.42 * s);
    QLinearGradient metal(cx - 0.2 * s, 0, cx + 0.2 * s, 0);
    metal.setColorAt(0, QColor(150, 160, 168));
    metal.setColorAt(0.5, QColor(235, 240, 244));
    metal.setColorAt(1, QColor(130, 140, 150));
    p.setBrush(metal);
    p.drawRect(QRectF(cx - 0.16 * s, bottom - 0.4 * s, 0.32 * s, 0.95 * s));
    p.setBrush(QColor(120, 132, 140));
    p.drawEllipse(QPointF(cx, bottom + 0.6 * s), 0.95 * s, 0.2 * s);
    // shell and cushion
    const QPainterPath shell = Ellipse(QPointF(cx, cy + 1.7 * s), 2.05 * s, 2.9 * s);
    SoftShadow(p, shell, QPointF(0, 0.1 * s), 0.25 * s, QColor(0, 40, 60, 70));
    Outline(p, shell, pod.shell, s);
    QRadialGradient in(QPointF(cx, cy + 1.2 * s), 2.6 * s);
    in.setColorAt(0, QColor(255, 251, 240));
    in.setColorAt(1, QColor(226, 214, 196));
    const QPainterPath cushion = Ellipse(QPointF(cx, cy + 1.85 * s), 1.72 * s, 2.55 * s);
    p.fillPath(cushion, in);
    p.setPen(QPen(Shade(pod.shell, 0.3), std::max<qreal>(0.8, s * 0.05)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cushion);
}

// The shell below cy + 3.05 s and the seat cushion's edge, drawn over the character so the torso,
// which ends 4 radii below the head, is hidden inside the chair.
void PodFront(QPainter& p, const Pod& pod)
{
    const qreal s = pod.s, cx = pod.centre.x(), cy = pod.centre.y();
    const QPainterPath shell = Ellipse(QPointF(cx, cy + 1.7 * s), 2.05 * s, 2.9 * s);
    QPainterPath low;
    low.addRect(QRectF(cx - 3 * s, cy + 3.05 * s, 6 * s, 3 * s));
    Outline(p, shell.intersected(low), pod.shell, s);
    // seat cushion edge
    const QPainterPath seat = Ellipse(QPointF(cx, cy + 3.1 * s), 1.62 * s, 0.42 * s);
    QLinearGradient g(0, cy + 2.7 * s, 0, cy + 3.5 * s);
    g.setColorAt(0, QColor(255, 250, 238));
    g.setColorAt(1, QColor(222, 208, 188));
    p.fillPath(seat, g);
    p.setPen(QPen(Shade(pod.shell, 0.35), std::max<qreal>(0.8, s * 0.05)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(seat);
}

}  // namespace

// Paints the room inside the rounded rectangle from (30, 113) to (546, 356): wall, window, shelf,
// floor, rug, the four pods and a side table, with the avatar, if any, in its pod. With a null
// avatar every pod is empty. Per the header, each seat frame is a crop of this scene with one
// avatar in it.
void DrawRoomScene(QPainter& p, const SeatAvatar* avatar)
{
    p.save();
    Prepare(p);
    const QRectF area(30, 113, 516, 243);
    // IntersectClip keeps any clip the caller already set.
    p.setClipPath(RoundRect(area, 16), Qt::IntersectClip);
    // wall
    const qreal floorY = 226;
    QLinearGradient wall(0, area.top(), 0, floorY);
    wall.setColorAt(0, QColor(204, 236, 246));
    wall.setColorAt(1, QColor(236, 248, 250));
    p.fillRect(QRectF(area.left(), area.top(), area.width(), floorY - area.top()), wall);
    // soft stripes
    for (int x = 40; x < 546; x += 26)
        p.fillRect(QRectF(x, area.top(), 11, floorY - area.top()), QColor(255, 255, 255, 45));
    // a round window with a sky, top left (right of the part that the docked
    // online users cover), and a shelf with plants on the right
    {
        // The window is centred at (82, 145) with a radius of 24; its clouds and sun are clipped
        // to it, then the white and dark rings go round it.
        const QRectF win(58, 121, 48, 48);
        const QPainterPath w = Ellipse(win.center(), 24, 24);
        QLinearGradient sky(0, win.top(), 0, win.bottom());
        sky.setColorAt(0, QColor(120, 200, 240));
        sky.setColorAt(1, QColor(200, 236, 250));
        p.fillPath(w, sky);
        p.save();
        p.setClipPath(w);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(QPointF(74, 155), 11, 6);
        p.drawEllipse(QPointF(85, 151), 9, 7);
        p.drawEllipse(QPointF(95, 156), 8, 5);
        p.setBrush(pal::Sun);
        p.drawEllipse(QPointF(93, 133), 5, 5);
        p.restore();
        p.setPen(QPen(QColor(255, 255, 255), 4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(w);
        p.setPen(QPen(pal::TealDark, 1.5));
        p.drawEllipse(win.center(), 26, 26);
    }
    {
        // shelf
        p.fillRect(QRectF(480, 150, 58, 5), QColor(196, 140, 92));
        p.fillRect(QRectF(480, 155, 58, 2), QColor(150, 100, 60));
        // pot and leaves
        p.setPen(Qt::NoPen);
        p.setBrush(pal::Coral);
        p.drawRoundedRect(QRectF(512, 136, 16, 14), 3, 3);
        p.setBrush(pal::Leaf);
        // Five leaves turned from -70 to +70 degrees in steps of 35 about the pot's top at (520,
        // 136).
        for (int k = 0; k < 5; ++k) {
            p.save();
            p.translate(520, 136);
            p.rotate(-70 + k * 35);
            p.drawEllipse(QPointF(0, -9), 3.5, 8);
            p.restore();
        }
        // books
        const QColor books[] = {pal::Grape, pal::Teal, pal::Sun};
        // Every other book starts 3 px lower and is 3 px shorter, so all three end on the shelf
        // top at y 150.
        for (int k = 0; k < 3; ++k) {
            p.setBrush(books[k]);
            p.drawRoundedRect(QRectF(486 + k * 7, 132 + (k % 2) * 3, 6, 18 - (k % 2) * 3), 1, 1);
        }
    }
    // floor with a rug
    QLinearGradient floor(0, floorY, 0, area.bottom());
    floor.setColorAt(0, QColor(214, 172, 128));
    floor.setColorAt(1, QColor(186, 136, 92));
    p.fillRect(QRectF(area.left(), floorY, area.width(), area.bottom() - floorY), floor);
    p.setPen(QPen(QColor(170, 122, 80, 120), 1));
    for (int k = 1; k < 6; ++k) {
        // Board lines at 226 + 4.2 k squared: 230.2, 242.8, 263.8, 293.2 and 331, spreading apart
        // toward the viewer.
        const qreal y = floorY + k * k * 4.2;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    p.fillRect(QRectF(area.left(), floorY - 3, area.width(), 4), QColor(255, 255, 255, 160));
    {
        const QPainterPath rug = Ellipse(QPointF(290, 300), 220, 44);
        p.fillPath(rug, QColor(75, 177, 211, 120));
        p.setPen(QPen(QColor(255, 255, 255, 150), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(290, 300), 205, 37);
    }
    // pods back to front, the avatar (if any) inside its pod
    int order[4] = {1, 2, 3, 4};
    // Pods higher up, which are farther away, are drawn first so nearer ones overlap them; the
    // comparator recomputes PodOf for each comparison.
    std::sort(order, order + 4, [](int a, int b) { return PodOf(a).centre.y() < PodOf(b).centre.y(); });
    for (int seat : order) {
        const Pod pod = PodOf(seat);
        PodBack(p, pod);
        if (avatar && avatar->seat == seat) {
            const Placement pl = Place(seat, avatar->female);
            p.save();
            // Clipped to the neutral frame, so outside that frame the picture matches the empty
            // room and the frame cut from it holds the whole figure, which frames 3 and 4 need
            // since they share that rectangle.
            p.setClipRect(FrameRect(seat, avatar->female, 0), Qt::IntersectClip);
            // below the shoulders the figure is inside the pod's shell
            QPainterPath inside = Ellipse(QPointF(pod.centre.x(), pod.centre.y() + 1.7 * pod.s), 1.95 * pod.s, 2.8 * pod.s);
            // Above head y + 1.1 r, just under the shoulders, the figure shows freely; below, only
            // inside an ellipse a little smaller than the shell (1.95 against 2.05, 2.8 against
            // 2.9), so it looks seated inside. The rectangle's 574 width reaches past the scene's
            // right edge at 546.
            inside.addRect(QRectF(0, 0, 574, pl.head.y() + 1.1 * pl.r));
            inside.setFillRule(Qt::WindingFill);
            p.setClipPath(inside, Qt::IntersectClip);
            DrawCharacter(p, (seat - 1) + (avatar->female ? 4 : 0), pl.head, pl.r, avatar->facing, avatar->mouth, pl.bottom);
            p.restore();
        }
        // The chair's front comes after the character so it covers the lower torso.
        PodFront(p, pod);
    }
    // a little side table between the front seats
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 40, 50, 60));
        // The side table is drawn after all pods, so it sits in front of them.
        p.drawEllipse(QPointF(292, 338), 26, 6);
        p.setBrush(QColor(150, 100, 62));
        p.drawRect(QRectF(289, 314, 6, 24));
        const QPainterPath top = Ellipse(QPointF(292, 312), 28, 8);
        Outline(p, top, QColor(214, 160, 110), 10, false);
        // two cups
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(278, 300, 9, 10), 2, 2);
        p.setBrush(pal::Coral);
        p.drawRoundedRect(QRectF(296, 301, 9, 9), 2, 2);
    }
    p.restore();
}

namespace {

// ------------------------------------------------------------------ frames

QImage SeatFrame(int seat, bool female, int frame)
{
    // Frame 0 is the neutral front view with the mouth closed, 1 and 2 the Open and Wide mouths, 3
    // and 4 the turns right and left. Each renders the whole main background with only this avatar
    // and crops it: frames 1 and 2 to the small mouth patches, 3 and 4 to frame 0's rectangle.
    const SeatAvatar a{seat, female, frame == 3 ? Facing::Right : frame == 4 ? Facing::Left : Facing::Front,
                       frame == 1 ? Mouth::Open : frame == 2 ? Mouth::Wide : Mouth::Closed};
    const QImage room = MainBackground(true, &a);
    return Crop(room, FrameRect(seat, female, frame));
}

// ------------------------------------------------------------- avatar choice

const QImage& ChoiceBase()
{
    // Built once, on first call, and shared by every tile crop and by id 402, so each tile's
    // background matches the panel it is drawn over.
    static const QImage img = [] {
        QImage img = Canvas(112, 148);
        QPainter p(&img);
        Prepare(p);
        WindowBody(p, OutlineId::AvatarSelect, Mix(pal::TealLight, pal::Teal, 0.3), pal::TealDark);
        p.setClipPath(OutlinePath(OutlineId::AvatarSelect));
        // The darker inset panel behind the four tiles.
        p.fillPath(RoundRect(QRectF(6, 10, 100, 126), 10), QColor(10, 60, 86, 90));
        // the dip the confirm button sits in
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 60, 86, 110));
        // The dip at (56, 73), radius 21, lies where all four tiles' inner corners meet.
        p.drawEllipse(QPointF(56, 73), 21, 21);
        Text(p, QRectF(0, 133, 112, 14), Qt::AlignCenter, QStringLiteral("Pick your seat"), Font(10.5, true), Qt::white,
             QColor(0, 40, 60, 140));
        return img;
    }();
    return img;
}

enum class TileState { Free, Taken, Picked };

QImage ChoiceTile(int seat, bool female, TileState state)
{
    // Seats 1 and 2 take the left column, 3 and 4 the right; odd seats sit in the top row. Each
    // tile is 45 by 58.
    static const QPoint at[4] = {{10, 14}, {10, 74}, {56, 14}, {56, 74}};
    const QPoint o = at[seat - 1];
    // The tile starts as its crop of the panel, so the areas outside the card's rounded corners
    // show the real panel.
    QImage img = Crop(ChoiceBase(), o.x(), o.y(), 45, 58);
    QImage art = Canvas(45, 58);
    {
        QPainter p(&art);
        Prepare(p);
        const QRectF card(0.5, 0.5, 44, 57);
        QLinearGradient g(0, 0, 0, 58);
        if (state == TileState::Picked) {
            g.setColorAt(0, QColor(255, 243, 196));
            g.setColorAt(1, pal::Sun);
        } else {
            g.setColorAt(0, Qt::white);
            g.setColorAt(1, pal::TealPale);
        }
        p.fillPath(RoundRect(card, 7), g);
        // the character, away from the corner the confirm button bites out
        const bool biteRight = seat <= 2, biteBottom = seat % 2 == 1;
        const qreal hx = biteRight ? 20 : 25;
        const qreal hy = biteBottom ? 22 : 27;
        p.save();
        p.setClipPath(RoundRect(card, 7));
        // With bottom at 70, past the card's 58 height, the torso runs off the card and the card's
        // shape cuts it; only a picked tile shows the Wide mouth.
        DrawCharacter(p, (seat - 1) + (female ? 4 : 0), QPointF(hx, hy), 10.5, Facing::Front,
                      state == TileState::Picked ? Mouth::Wide : Mouth::Closed, 70);
        p.restore();
        p.setPen(QPen(state == TileState::Picked ? QColor(230, 140, 20) : pal::TealDark, state == TileState::Picked ? 2.2 : 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(RoundRect(card.adjusted(0.6, 0.6, -0.6, -0.6), 6.5));
        // seat number in the outer corner
        const QPointF badge(biteRight ? 9 : 36, biteBottom ? 9 : 49);
        const QRectF b(badge.x() - 7, badge.y() - 7, 14, 14);
        Face(p, b, 7, state == TileState::Picked ? QColor(230, 120, 20) : pal::TealDark, Press::Up);
        Text(p, b.adjusted(0, 0, 0, 0), Qt::AlignCenter, QString::number(seat), Font(10, true), Qt::white);
    }
    // A taken tile has all its art greyed, then a lock drawn where the badge is, hiding the
    // number.
    if (state == TileState::Taken) {
        art = Greyed(art, 0.2);
        QPainter p(&art);
        Prepare(p);
        // a lock over the number badge
        const bool biteRight = seat <= 2, biteBottom = seat % 2 == 1;
        const QPointF c(biteRight ? 9 : 36, biteBottom ? 9 : 49);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 100, 108));
        p.drawEllipse(c, 8, 8);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(c.x() - 4, c.y() - 1, 8, 6), 1.5, 1.5);
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - 2.8, c.y() - 5, 5.6, 7), 0, 180 * 16);
    }
    // The art goes over the panel crop only after any greying, so the panel keeps its colour.
    QPainter p(&img);
    p.drawImage(0, 0, art);
    return img;
}

// When pressed the face moves 1 px down; the check is drawn twice, first 1 px lower in translucent
// dark as a shadow, then in white on top.
QImage ConfirmButton(Press state)
{
    QImage img = Canvas(36, 40);
    QPainter p(&img);
    Prepare(p);
    const QRectF face(1.5, 3.5 + (state == Press::Down ? 1 : 0), 33, 33);
    Face(p, face, 16.5, QColor(54, 168, 84), state);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(face.adjusted(1, 1, -1, -1));
    GlyphCheck(p, QRectF(face.center().x() - 8, face.center().y() - 5, 16, 12).translated(0, 1), QColor(0, 40, 20, 110), 3.4);
    GlyphCheck(p, QRectF(face.center().x() - 8, face.center().y() - 5, 16, 12), Qt::white, 3.4);
    return img;
}

}  // namespace

// Four characters round a speech bubble behind a table, fitted to r. By kLooks' order, 4 and 6 are
// the women of seats 1 and 3, and 1 and 3 the men of seats 2 and 4. The outer pair is smaller and
// lower (radius 24, head 66 below the top) than the inner pair (26 and 48); only the one with the
// Wide mouth, right of centre, is talking.
void DrawSplashFriends(QPainter& p, const QRectF& r)
{
    p.save();
    Prepare(p);
    // a speech bubble in the middle, the four friends round it
    const QPointF c = r.center();
    const qreal y = r.bottom();
    struct Friend {
        int character;
        qreal dx;
        qreal headY;
        qreal rad;
        Facing facing;
        Mouth mouth;
    };
    const Friend friends[] = {
        {4, -132, 66, 24, Facing::Right, Mouth::Closed},
        {1, -62, 48, 26, Facing::Right, Mouth::Closed},
        {6, 62, 48, 26, Facing::Left, Mouth::Wide},
        {3, 132, 66, 24, Facing::Left, Mouth::Closed},
    };
    for (const Friend& f : friends) {
        p.save();
        // Each figure is clipped to r; bottom is r's bottom plus 10, so the torsos run past r and
        // are cut there, and the table later covers them.
        p.setClipRect(QRectF(r.left(), r.top(), r.width(), r.height()));
        DrawCharacter(p, f.character, QPointF(c.x() + f.dx, r.top() + f.headY), f.rad, f.facing, f.mouth, y + 10);
        p.restore();
    }
    // the bubble of the one who talks
    const QRectF bubble(c.x() - 28, r.top() + 4, 56, 38);
    GlyphBubble(p, bubble, Qt::white, Qt::transparent);
    // Three bars at -13, -2 and +9 from the centre, the middle one 16 high and the outer two 10,
    // all centred on r's top plus 19.
    for (int i = 0; i < 3; ++i) {
        const qreal bh = (i == 1 ? 16 : 10);
        p.setPen(Qt::NoPen);
        p.setBrush(pal::TealDark);
        p.drawRoundedRect(QRectF(c.x() - 13 + i * 11, r.top() + 19 - bh / 2, 5, bh), 2.5, 2.5);
    }
    // a table in front of them
    const QRectF table(r.left() + 4, y - 34, r.width() - 8, 34);
    QPainterPath t;
    t.addRoundedRect(table, 16, 16);
    SoftShadow(p, t, QPointF(0, 3), 5, QColor(0, 30, 50, 100));
    QLinearGradient g(table.topLeft(), table.bottomLeft());
    g.setColorAt(0, QColor(226, 178, 128));
    g.setColorAt(1, QColor(186, 132, 86));
    p.fillPath(t, g);
    p.fillRect(QRectF(table.left() + 16, table.top() + 3, table.width() - 32, 2), QColor(255, 255, 255, 90));
    p.restore();
}

// Registers each picture made here under its id: five frames per seat and gender (firstId to
// firstId + 4, so 300 to 339 in all), three choice tiles per seat and gender, the choice panel and
// both confirm button states. The lambdas copy the loop values, so each keeps its own seat, gender
// and frame.
void AddAvatarArt(SkinGenerator& gen)
{
    for (int seat = 1; seat <= 4; ++seat) {
        for (bool female : {false, true}) {
            const int first = kFrames[seat - 1][female ? 1 : 0].firstId;
            for (int frame = 0; frame < 5; ++frame)
                gen.Add(first + frame, [=] { return SeatFrame(seat, female, frame); });
        }
    }
    // avatar choice: (taken, free, picked) ids per seat and gender
    static const int kTiles[4][2][3] = {
        {{251, 250, 252}, {271, 270, 272}},
        {{256, 255, 257}, {276, 275, 277}},
        {{262, 261, 263}, {282, 281, 283}},
        {{266, 265, 267}, {286, 285, 287}},
    };
    for (int seat = 1; seat <= 4; ++seat) {
        for (int g = 0; g < 2; ++g) {
            // The three columns of kTiles are the taken, free and picked ids, in that order.
            gen.Add(kTiles[seat - 1][g][0], [=] { return ChoiceTile(seat, g == 1, TileState::Taken); });
            gen.Add(kTiles[seat - 1][g][1], [=] { return ChoiceTile(seat, g == 1, TileState::Free); });
            gen.Add(kTiles[seat - 1][g][2], [=] { return ChoiceTile(seat, g == 1, TileState::Picked); });
        }
    }
    gen.Add(402, [] { return ChoiceBase(); });
    gen.Add(291, [] { return ConfirmButton(Press::Up); });
    gen.Add(290, [] { return ConfirmButton(Press::Down); });
}
