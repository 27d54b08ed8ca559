// Application, tray and agent icons.

#include "SkinGenerator.h"
#include "SkinPaint.h"

using namespace skin;

namespace {

// The app mark: a rounded square with the Quillo bubble.
void AppMark(QPainter& p, const QRectF& r, const QColor& base, bool dim)
{
    // Every size in the mark is a fraction of r's width, so the mark scales with it: at width 56
    // the corner radius is 13.44, the shadow drops 1.68 with a blur of 2.8, and the outline is
    // max(1, 56/48), about 1.17, wide.
    const QPainterPath sq = RoundRect(r, r.width() * 0.24);
    SoftShadow(p, sq, QPointF(0, r.width() * 0.03), r.width() * 0.05, QColor(0, 30, 50, 110));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Mix(base, Qt::white, 0.35));
    g.setColorAt(1, Mix(base, Qt::black, 0.2));
    p.fillPath(sq, g);
    p.setPen(QPen(Mix(base, Qt::black, 0.4), std::max<qreal>(1, r.width() / 48)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.width() * 0.24));
    const qreal s = r.width();
    // b is the bubble's box, 0.68 x 0.62 of the width; at width 56 that is 38.08 x 34.72, starting
    // (8.96, 10.08) from r's corner. The rounded body takes its top 78 percent, and a triangle
    // from 70 percent down to b's bottom forms the tail; the two are united so they fill as one
    // shape.
    const QRectF b(r.left() + s * 0.16, r.top() + s * 0.18, s * 0.68, s * 0.62);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(b.left(), b.top(), b.width(), b.height() * 0.78), s * 0.17, s * 0.17);
    QPainterPath tail;
    tail.moveTo(b.left() + b.width() * 0.2, b.top() + b.height() * 0.7);
    tail.lineTo(b.left() + b.width() * 0.08, b.bottom());
    tail.lineTo(b.left() + b.width() * 0.46, b.top() + b.height() * 0.74);
    tail.closeSubpath();
    bubble = bubble.united(tail);
    p.fillPath(bubble, dim ? QColor(235, 240, 242) : Qt::white);
    const qreal bw = s * 0.075;
    // Three bars, short, tall and short (0.2, 0.34 and 0.2 of the width), centred at 30, 50 and 70
    // percent across b and 39 percent down it, with fully rounded ends.
    const qreal hs[3] = {0.2, 0.34, 0.2};
    for (int i = 0; i < 3; ++i) {
        const qreal bh = s * hs[i];
        const qreal cx = b.left() + b.width() * (0.3 + 0.2 * i);
        const qreal cy = b.top() + b.height() * 0.39;
        p.setPen(Qt::NoPen);
        // dim makes the bars grey and the bubble off-white, for the disabled agent mark.
        p.setBrush(dim ? pal::Grey : base);
        p.drawRoundedRect(QRectF(cx - bw / 2, cy - bh / 2, bw, bh), bw / 2, bw / 2);
    }
}

QImage AppIcon(const QColor& base)
{
    QImage img = Canvas(64, 64);
    QPainter p(&img);
    Prepare(p);
    AppMark(p, QRectF(4, 3, 56, 56), base, false);
    return img;
}

// The envelope of the private messenger; while messages wait, the tray
// shows it with and without its badge in turn.
QImage MessageIcon(bool badge)
{
    QImage img = Canvas(64, 64);
    QPainter p(&img);
    Prepare(p);
    const QRectF env(5, 14, 50, 36);
    const QPainterPath body = RoundRect(env, 7);
    SoftShadow(p, body, QPointF(0, 2), 3, QColor(0, 30, 50, 110));
    QLinearGradient g(env.topLeft(), env.bottomLeft());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, pal::TealPale);
    p.fillPath(body, g);
    p.setPen(QPen(pal::TealDark, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath flap;
    flap.moveTo(env.left() + 5, env.top() + 6);
    flap.lineTo(env.center().x(), env.top() + 22);
    flap.lineTo(env.right() - 5, env.top() + 6);
    p.drawPath(flap);
    p.setPen(QPen(pal::TealDeep, 2));
    p.drawPath(RoundRect(env.adjusted(1, 1, -1, -1), 6));
    if (badge) {
        // The badge sits over the envelope's top right corner and starts above its top edge at y
        // 14.
        const QRectF b(38, 4, 24, 24);
        Face(p, b, 12, pal::Coral, Press::Up);
        Text(p, b, Qt::AlignCenter, QStringLiteral("!"), Font(17, true), Qt::white, QColor(120, 30, 10, 140));
    } else {
        // a small talk bubble where the badge blinks
        GlyphBubble(p, QRectF(40, 6, 20, 17), pal::Teal, Qt::white);
    }
    return img;
}

// The agent's status dot on the 64 x 64 app mark: a check when enabled, a
// bar when not.
void AgentBadge(QPainter& p, bool enabled)
{
    // The dot sits at the bottom right of the 64 x 64 canvas, over the app mark's corner.
    const QRectF dot(40, 38, 22, 22);
    Face(p, dot, 11, enabled ? pal::Leaf : pal::Berry, Press::Up);
    if (enabled) {
        GlyphCheck(p, QRectF(45.5, 44, 11, 9), Qt::white, 2.6);
    } else {
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(45, 49), QPointF(57, 49));
    }
}

// The agent's mark: a globe with a plug dot, green when enabled.
QImage AgentIcon(bool enabled)
{
    QImage img = Canvas(64, 64);
    QPainter p(&img);
    Prepare(p);
    AppMark(p, QRectF(4, 3, 56, 56), enabled ? pal::Teal : pal::Grey, !enabled);
    AgentBadge(p, enabled);
    return img;
}

}  // namespace

void AddIconArt(SkinGenerator& gen)
{
    // The two app icons differ only in base colour; the two agent icons also differ in the dimmed
    // bubble and in the badge.
    gen.Add(128, [] { return AppIcon(pal::Teal); });
    gen.Add(390, [] { return AppIcon(pal::TealDark); });
    gen.Add(140, [] { return MessageIcon(true); });
    gen.Add(141, [] { return MessageIcon(false); });
    gen.Add(130, [] { return AgentIcon(true); });
    gen.Add(137, [] { return AgentIcon(false); });
}

QImage DrawProgramIcon(bool agent, int size)
{
    QImage img = Canvas(size, size);
    QPainter p(&img);
    Prepare(p);
    // Painting is done in 64 x 64 units and then scaled: size 32 halves every coordinate, and size
    // 256 multiplies each by 4. The agent variant always shows the enabled badge.
    p.scale(size / 64.0, size / 64.0);
    AppMark(p, QRectF(4, 3, 56, 56), pal::Teal, false);
    if (agent)
        AgentBadge(p, true);
    return img;
}
