// The main window: the frame shared by the lobby and room backgrounds, the
// lobby picture, the talk light, the button row and the talk button.
//
// Everything the window copies over its background (lights, buttons, the
// talk button) is cut from the background with that element drawn in, so
// the copies blend in wherever they are drawn.

#include "MainWindowArt.h"

#include "SkinGenerator.h"
#include "SkinPaint.h"

using namespace skin;

namespace {

// kScene is the card where the lobby or room scene is drawn, in window pixels. kLight is both
// where the talk light is painted on the frame and the rectangle cut out for the light pictures,
// so the two line up.
const QRectF kScene(30, 113, 516, 243);
const QRect kLight(44, 380, 108, 47);

enum class Light { Off, Idle, Pressed, Waiting, Green };

void DrawLight(QPainter& p, Light state)
{
    // save and restore bracket the translate and Prepare, so the caller's transform and pen come
    // back unchanged; every coordinate below is relative to kLight's top-left corner.
    p.save();
    Prepare(p);
    p.translate(kLight.topLeft());
    const QRectF housing(2.5, 2.5, 103, 42);
    const QPainterPath h = RoundRect(housing, 21);
    SoftShadow(p, h, QPointF(0, 2), 4, QColor(0, 30, 50, 110));
    QLinearGradient g(housing.topLeft(), housing.bottomLeft());
    g.setColorAt(0, Mix(pal::Navy, pal::TealDeep, 0.5));
    g.setColorAt(1, pal::Night);
    p.fillPath(h, g);
    if (state == Light::Pressed)
        InnerShadow(p, h, 4, QColor(0, 0, 0, 160));
    p.setPen(QPen(QColor(140, 212, 236, 160), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundRect(housing.adjusted(0.6, 0.6, -0.6, -0.6), 20.4));

    struct Look {
        QColor lamp;
        bool lit;
        QString big;
        QString small;
        QColor text;
    };
    Look look;
    // Each of the five states sets every field, so look is always filled before it is used.
    switch (state) {
    case Light::Off: look = {QColor(96, 110, 118), false, QStringLiteral("Lobby"), QStringLiteral("no room"), QColor(160, 180, 190)}; break;
    case Light::Idle: look = {QColor(120, 196, 222), false, QStringLiteral("Ask"), QStringLiteral("press space"), Qt::white}; break;
    case Light::Waiting: look = {QColor(236, 64, 60), true, QStringLiteral("Wait"), QStringLiteral("for green"), QColor(255, 170, 160)}; break;
    case Light::Pressed: look = {QColor(255, 84, 70), true, QStringLiteral("Wait!"), QStringLiteral("not yet"), QColor(255, 150, 140)}; break;
    case Light::Green: look = {QColor(70, 214, 96), true, QStringLiteral("Talk!"), QStringLiteral("hold space"), QColor(150, 245, 160)}; break;
    }
    const QPointF lc(23.5, 23.5);
    if (look.lit) {
        // The glow is clipped to the housing so it cannot spill outside the kLight cut.
        QRadialGradient glow(lc, 24);
        glow.setColorAt(0, WithAlpha(look.lamp, 200));
        glow.setColorAt(1, WithAlpha(look.lamp, 0));
        p.save();
        p.setClipPath(h);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lc, 26, 26);
        p.restore();
    }
    // The gradient centre is moved (-4, -5) toward the top-left, and a lit lamp gets a whiter
    // centre (65 percent white) than an unlit one (25 percent).
    QRadialGradient lamp(lc + QPointF(-4, -5), 18);
    lamp.setColorAt(0, look.lit ? Mix(look.lamp, Qt::white, 0.65) : Mix(look.lamp, Qt::white, 0.25));
    lamp.setColorAt(0.55, look.lamp);
    lamp.setColorAt(1, Mix(look.lamp, Qt::black, 0.35));
    p.setPen(QPen(Mix(look.lamp, Qt::black, 0.5), 1.2));
    p.setBrush(lamp);
    p.drawEllipse(lc, 14.5, 14.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, look.lit ? 170 : 110));
    p.drawEllipse(lc + QPointF(-4.5, -6), 5, 3.2);
    if (state == Light::Green) {
        GlyphMic(p, QRectF(lc.x() - 5.5, lc.y() - 6, 11, 14), QColor(255, 255, 255, 230));
    }
    const qreal shift = state == Light::Pressed ? 1 : 0;
    Text(p, QRectF(43, 6 + shift, 60, 20), Qt::AlignHCenter | Qt::AlignVCenter, look.big, Font(15, true), look.text,
         QColor(0, 0, 0, 120));
    Text(p, QRectF(41, 25 + shift, 64, 14), Qt::AlignHCenter | Qt::AlignVCenter, look.small, Font(9.5, true),
         Mix(look.text, pal::TealPale, 0.5));
    p.restore();
}

void House(QPainter& p, const QRectF& r, const QColor& c)
{
    // The roof is an open two-segment path that is stroked, while the body below it is filled.
    QPainterPath roof;
    roof.moveTo(r.left(), r.top() + r.height() * 0.48);
    roof.lineTo(r.center().x(), r.top());
    roof.lineTo(r.right(), r.top() + r.height() * 0.48);
    p.save();
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const QRectF body(r.left() + r.width() * 0.17, r.top() + r.height() * 0.42, r.width() * 0.66, r.height() * 0.58);
    QPainterPath b;
    b.addRoundedRect(body, 1.5, 1.5);
    QPainterPath door;
    // The door runs from 38 percent down the body to one pixel past its bottom, so subtracting it
    // cuts cleanly through the bottom edge instead of leaving a sliver.
    door.addRoundedRect(QRectF(r.center().x() - r.width() * 0.12, body.top() + body.height() * 0.38, r.width() * 0.24,
                               body.height() * 0.62 + 1),
                        1.5, 1.5);
    p.fillPath(b.subtracted(door), c);
    p.restore();
}

void Keycap(QPainter& p, const QRectF& r, const QString& label)
{
    const QPainterPath cap = RoundRect(r, 5);
    SoftShadow(p, cap, QPointF(0, 2), 2, QColor(0, 30, 50, 120));
    // A darker copy two pixels lower is painted before the face, so it shows as the side of the
    // key.
    p.fillPath(RoundRect(r.adjusted(0, 2, 0, 2), 5), QColor(170, 196, 206));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(226, 238, 243));
    p.fillPath(cap, g);
    p.setPen(QPen(QColor(120, 150, 162), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4.5));
    Text(p, r, Qt::AlignCenter, label, Font(10, true), pal::Ink);
}

// The frame without the talk light.
const QImage& FrameBase()
{
    // Built once and cached; MainBackground and LightImage copy it and paint on the copy. QImage
    // is implicitly shared and detaches when painted on, so this cached frame keeps neither a
    // light nor a scene.
    static const QImage img = [] {
        QImage img = Canvas(574, 450);
        QPainter p(&img);
        Prepare(p);
        WindowBody(p, OutlineId::MainWindow, Mix(pal::TealLight, pal::Teal, 0.2), pal::TealDark);
        p.save();
        p.setClipPath(OutlinePath(OutlineId::MainWindow));
        // The bokeh is clipped to the window outline inside its own save and restore, so the
        // drawing that follows is not clipped.
        Bokeh(p, QRectF(0, 0, 574, 110), 9, 5, QColor(255, 255, 255, 80));
        Bokeh(p, QRectF(0, 356, 574, 94), 6, 8, QColor(255, 255, 255, 50));
        p.restore();
        const QColor shade(0, 40, 60, 130);

        // title row
        Logo(p, QRectF(42, 4, 80, 18), true);
        Text(p, QRectF(126, 4, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("voice & text chat"),
             Font(10.5, true), pal::Cream, shade);
        // banner slot: the banner window covers (44,25)-(536,93)
        Well(p, QRectF(41.5, 22.5, 497, 73), 7, Qt::white);
        // minimise and exit (hot region 4) on the slot's upper edge
        Face(p, QRectF(487.5, 5.5, 19, 19), 9.5, pal::TealDark);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(492.5, 15.5), QPointF(501.5, 15.5));
        CloseButton(p, QPointF(525.5, 14.5), 9.5);

        // Vore ID chip; the number is written with its top at (464,95), so
        // the chip is centred on the number's digits
        p.fillPath(RoundRect(QRectF(398, 94, 142, 15), 7.5), pal::Cream);
        p.setPen(QPen(QColor(20, 90, 120, 120), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(RoundRect(QRectF(398.5, 94.5, 141, 14), 7));
        Text(p, QRectF(400, 94, 58, 15), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Vore ID:"),
             Font(10.5, true), pal::TealDeep);

        // scene card (drawn by the lobby or the room) sits in a lip
        p.fillPath(RoundRect(kScene.adjusted(-2, -2, 2, 3), 18), QColor(255, 255, 255, 80));

        // grips: online users on the left, sound panel on the right
        const QColor grip(10, 60, 86, 110);
        p.fillPath(RoundRect(QRectF(5.5, 151.5, 11, 76), 5.5), grip);
        GlyphPeople(p, QRectF(5.5, 156, 11, 12), Qt::white);
        // Three arrows with alpha 220, 170 and 120, fading as they move away from the grip's
        // glyph.
        for (int k = 0; k < 3; ++k)
            GlyphArrow(p, QPointF(11, 184 + k * 12), 7, 180, QColor(255, 255, 255, 220 - k * 50));
        p.fillPath(RoundRect(QRectF(558.5, 129.5, 11, 62), 5.5), grip);
        GlyphSpeaker(p, QRectF(559.5, 134, 9, 10), Qt::white, 1);
        for (int k = 0; k < 3; ++k)
            GlyphArrow(p, QPointF(564, 157 + k * 11), 7, 0, QColor(255, 255, 255, 220 - k * 50));

        // bottom bar: push-to-talk pill (hot region 5), the key hint, the
        // status line, the button tray and the room chat tab (hot region 3)
        Face(p, QRectF(52.5, 362.5, 85, 16), 8, pal::Sun);
        Text(p, QRectF(52, 362, 86, 17), Qt::AlignCenter, QStringLiteral("Ask to talk"), Font(10.5, true), pal::Ink);
        Keycap(p, QRectF(160, 385, 50, 19), QStringLiteral("space"));
        Text(p, QRectF(154, 406, 61, 14), Qt::AlignCenter, QStringLiteral("hold to talk"), Font(9, true),
             Qt::white, shade);
        Well(p, QRectF(216, 399, 174, 28), 9, pal::Cream);
        // The tray behind the four row buttons: each button is cut from this frame at y 398,
        // inside this tray, so its corners show the tray colour.
        p.fillPath(RoundRect(QRectF(391, 394, 140, 38), 12), QColor(10, 60, 86, 90));
        p.fillPath(RoundRect(QRectF(164, 430, 88, 18), 9), QColor(10, 60, 86, 100));
        Face(p, QRectF(169.5, 430.5, 18, 18), 9, pal::Coral);
        GlyphBubble(p, QRectF(173, 434.5, 11, 10), Qt::white, Qt::transparent);
        Text(p, QRectF(190, 430, 60, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Text chat"),
             Font(10.5, true), Qt::white, shade);
        return img;
    }();
    return img;
}

void SceneBorder(QPainter& p)
{
    const QPainterPath s = RoundRect(kScene, 16);
    // Drawn after the scene and outside its clip, giving the card a sunken edge.
    InnerShadow(p, s, 4, QColor(0, 40, 60, 120));
    p.setPen(QPen(QColor(14, 80, 110, 160), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundRect(kScene.adjusted(0.5, 0.5, -0.5, -0.5), 15.5));
}

// One step card of the lobby picture.
void StepCard(QPainter& p, const QRectF& r, int number, const QString& title, const QString& text)
{
    Card(p, r, 14, QColor(255, 255, 255, 235));
    // The number badge sits in the card's top-left corner, while the title and the text are placed
    // 52 and 34 pixels up from the card's bottom, leaving the upper part for a picture.
    const QRectF badge(r.left() + 10, r.top() + 10, 24, 24);
    Face(p, badge, 12, pal::Coral);
    Text(p, badge, Qt::AlignCenter, QString::number(number), Font(14, true), Qt::white, QColor(120, 30, 10, 120));
    Text(p, QRectF(r.left() + 12, r.bottom() - 52, r.width() - 24, 18), Qt::AlignHCenter | Qt::AlignVCenter, title,
         Font(12.5, true), pal::TealDeep);
    Text(p, QRectF(r.left() + 10, r.bottom() - 34, r.width() - 20, 30), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
         text, Font(10.5), pal::Ink);
}

void DrawLobbyScene(QPainter& p)
{
    p.save();
    Prepare(p);
    // IntersectClip narrows any clip the caller has already set instead of replacing it.
    p.setClipPath(RoundRect(kScene, 16), Qt::IntersectClip);
    QLinearGradient sky(0, kScene.top(), 0, kScene.bottom());
    sky.setColorAt(0, QColor(120, 204, 234));
    sky.setColorAt(1, QColor(44, 150, 192));
    p.fillRect(kScene, sky);
    Bokeh(p, kScene, 16, 77, QColor(255, 255, 255, 110));
    // rolling hills at the bottom
    QPainterPath hills;
    // The hill coordinates are absolute window pixels and fall inside kScene, which runs from y
    // 113 to 356.
    hills.moveTo(kScene.left(), 330);
    hills.cubicTo(140, 300, 240, 350, 330, 326);
    hills.cubicTo(420, 302, 480, 330, kScene.right(), 318);
    hills.lineTo(kScene.right(), kScene.bottom());
    hills.lineTo(kScene.left(), kScene.bottom());
    hills.closeSubpath();
    p.fillPath(hills, QColor(255, 255, 255, 60));
    const QColor shade(0, 40, 60, 140);
    Text(p, QRectF(kScene.left(), 120, kScene.width(), 30), Qt::AlignCenter, QStringLiteral("Welcome to the lobby!"),
         Font(22, true), Qt::white, shade);
    Text(p, QRectF(kScene.left(), 148, kScene.width(), 18), Qt::AlignCenter,
         QStringLiteral("Three steps to a good conversation"), Font(12, true), pal::Cream, shade);

    // The cards keep clear of the left 60 pixels, where the docked online
    // users lie over the scene.
    const qreal top = 174, h = 160, w = 148;
    // Three cards 148 wide with 9 pixel gaps start at x 62, 219 and 376, so the last one ends at
    // 524, inside the scene's right edge at 546.
    const QRectF c1(62, top, w, h), c2(219, top, w, h), c3(376, top, w, h);
    StepCard(p, c1, 1, QStringLiteral("Find Parloers"), QStringLiteral("Open the list with the tab on the left."));
    StepCard(p, c2, 2, QStringLiteral("Invite or join"), QStringLiteral("Start a room or ask to join one."));
    StepCard(p, c3, 3, QStringLiteral("Wait for green"), QStringLiteral("Then hold the space bar and talk."));
    // card 1: three friends
    DrawCharacter(p, 5, QPointF(c1.center().x() - 30, top + 50), 13, Facing::Right, Mouth::Closed, top + 100);
    DrawCharacter(p, 2, QPointF(c1.center().x() + 30, top + 50), 13, Facing::Left, Mouth::Closed, top + 100);
    DrawCharacter(p, 0, QPointF(c1.center().x(), top + 44), 15, Facing::Front, Mouth::Wide, top + 100);
    // card 2: an envelope-like invitation bubble with a plus
    {
        const QRectF b(c2.center().x() - 34, top + 22, 68, 60);
        GlyphBubble(p, b, pal::Teal, Qt::transparent);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        // A white plus, 22 pixels each way, centred 39 percent of the way down the bubble.
        const QPointF c(b.center().x(), b.top() + b.height() * 0.39);
        p.drawLine(c + QPointF(-11, 0), c + QPointF(11, 0));
        p.drawLine(c + QPointF(0, -11), c + QPointF(0, 11));
    }
    // card 3: the green light over a space key
    {
        const QPointF lc(c3.center().x(), top + 40);
        QRadialGradient glow(lc, 22);
        glow.setColorAt(0, QColor(70, 214, 96, 200));
        glow.setColorAt(1, QColor(70, 214, 96, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lc, 22, 22);
        QRadialGradient lamp(lc + QPointF(-3, -4), 14);
        lamp.setColorAt(0, QColor(200, 255, 200));
        lamp.setColorAt(1, QColor(50, 170, 70));
        p.setBrush(lamp);
        p.drawEllipse(lc, 12, 12);
        Keycap(p, QRectF(c3.center().x() - 42, top + 66, 84, 20), QStringLiteral("space"));
    }
    p.restore();
    SceneBorder(p);
}

// A plain wrapper over Crop that takes a QRect.
QImage Cut(const QImage& from, const QRect& r)
{
    return Crop(from, r);
}

// Buttons of the row at y 398: up, down, disabled.
enum class RowButton { Back, Users, Sound, Help };

QImage RowButtonImage(RowButton which, Press state)
{
    // xs, bases and the switch are all indexed by the RowButton value, so their order must follow
    // the enum: Back, Users, Sound, Help. The buttons sit 34 pixels apart, and each is 29 x 30.
    static const int xs[] = {395, 429, 463, 497};
    const int x = xs[static_cast<int>(which)];
    QImage img = Cut(FrameBase(), QRect(x, 398, 29, 30));
    QPainter p(&img);
    Prepare(p);
    static const QColor bases[] = {pal::Coral, pal::Grape, pal::TealDark, pal::Sun};
    QRectF face(1, 1, 27, 27);
    // Pressed faces drop one pixel; disabled faces keep their place, and their white ink turns
    // translucent.
    if (state == Press::Down)
        face.translate(0, 1);
    Face(p, face, 8, bases[static_cast<int>(which)], state);
    const QColor ink = state == Press::Disabled ? QColor(255, 255, 255, 190) : Qt::white;
    const QRectF g = face.adjusted(6, 6, -6, -6);
    switch (which) {
    case RowButton::Back: House(p, g.adjusted(0, 0, 0, -1), ink); break;
    case RowButton::Users: GlyphPeople(p, g.adjusted(-1, 0, 1, 0), ink); break;
    case RowButton::Sound: GlyphSpeaker(p, g.adjusted(0, 1, 0, -1), ink, 2); break;
    case RowButton::Help:
        // Help draws a dark question mark rather than a white glyph, except when it is disabled.
        Text(p, face, Qt::AlignCenter, QStringLiteral("?"), Font(19, true),
             state == Press::Disabled ? QColor(255, 255, 255, 200) : pal::Ink);
        break;
    }
    return img;
}

QImage LightImage(Light state)
{
    // A copy of the cached frame, so painting the light here leaves FrameBase unchanged. The inner
    // block ends the painter before the cut reads the image.
    QImage base = FrameBase();
    {
        QPainter p(&base);
        DrawLight(p, state);
    }
    return Cut(base, kLight);
}

}  // namespace

QImage MainBackground(bool room, const SeatAvatar* avatar)
{
    QImage img = FrameBase();
    QPainter p(&img);
    Prepare(p);
    // The background carries the Off light, and the four other light states are separate pictures
    // cut from the same spot.
    DrawLight(p, Light::Off);
    if (room) {
        // The room scene gets the shared border here, while the lobby scene draws its own border
        // at its end.
        DrawRoomScene(p, avatar);
        SceneBorder(p);
    } else {
        DrawLobbyScene(p);
    }
    return img;
}

void AddMainWindowArt(SkinGenerator& gen)
{
    // The lobby and room backgrounds share the frame and differ only in the scene card.
    gen.Add(426, [] { return MainBackground(false); });
    gen.Add(400, [] { return MainBackground(true); });
    gen.Add(296, [] { return LightImage(Light::Idle); });
    gen.Add(297, [] { return LightImage(Light::Pressed); });
    gen.Add(298, [] { return LightImage(Light::Waiting); });
    gen.Add(299, [] { return LightImage(Light::Green); });
    // the talk button is a few pixels at the tip of the push-to-talk pill
    gen.Add(382, [] { return Cut(MainBackground(true), QRect(50, 361, 4, 3)); });
    struct Row {
        RowButton which;
        int up, down, disabled;
    };
    // Each row lists a button with its up, down and disabled ids.
    static const Row rows[] = {{RowButton::Back, 196, 195, 194},
                               {RowButton::Users, 213, 212, 230},
                               {RowButton::Sound, 199, 198, 197},
                               {RowButton::Help, 193, 192, 191}};
    for (const Row& r : rows) {
        // Each lambda captures its own copy of the row.
        gen.Add(r.up, [r] { return RowButtonImage(r.which, Press::Up); });
        gen.Add(r.down, [r] { return RowButtonImage(r.which, Press::Down); });
        gen.Add(r.disabled, [r] { return RowButtonImage(r.which, Press::Disabled); });
    }
}
