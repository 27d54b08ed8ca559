// The docked and secondary windows: online users, sound panel, room chat,
// private messenger and the file-transfer progress dialog.

#include "SkinGenerator.h"
#include "SkinPaint.h"

using namespace skin;

namespace {

// Dark translucent teal passed as the last argument of Text under white labels in this file. The
// same colour also goes to CutButton's label through its ink test.
const QColor kShade(0, 40, 60, 140);
// Translucent fill for recessed slots: the users-window grip, the header backing, the mute switch,
// the sound close strip, the chat scroll track and the chat close tab.
const QColor kSlot(10, 60, 86, 110);

// A button cut from a window background: the face drawn over the pixels it
// covers, with a label.
QImage CutButton(const QImage& base, const QRect& at, const QRectF& face, qreal radius, const QColor& colour,
                 Press state, const QString& label, qreal px, const QColor& ink = Qt::white)
{
    // The crop gives the button exactly the background pixels under the rectangle at. So face and
    // label coordinates are local to that rectangle, and the picture can be drawn back at
    // at.topLeft() over the same background.
    QImage img = Crop(base, at.x(), at.y(), at.width(), at.height());
    QPainter p(&img);
    Prepare(p);
    // A pressed face is drawn one pixel lower. Down therefore differs from Up in position as well
    // as in whatever Face does with the state, and the label moves with it.
    const QRectF f = state == Press::Down ? face.translated(0, 1) : face;
    Face(p, f, radius, colour, state);
    // An empty label draws no text, which NewMessageButton relies on to add its own envelope and
    // caption. Disabled text is translucent white. The extra shadow colour is used only for white,
    // enabled ink and is transparent otherwise.
    if (!label.isEmpty())
        Text(p, f, Qt::AlignCenter, label, Font(px, true), state == Press::Disabled ? QColor(255, 255, 255, 210) : ink,
             ink == Qt::white && state != Press::Disabled ? QColor(0, 30, 40, 120) : Qt::transparent);
    return img;
}

// -------------------------------------------------------------- online users

void ScrollCap(QPainter& p, const QRectF& r, bool up, bool pressed)
{
    // save and restore bracket the clip, so the side arrows 30 pixels either side of the centre
    // cannot spill outside r. Later drawing in UsersBase is not clipped to the cap.
    p.save();
    p.setClipRect(r);
    p.fillRect(r, pressed ? pal::Teal : QColor(222, 242, 249));
    // A one-pixel divider runs along the edge that faces the list: the bottom row of the up cap
    // and the top row of the down cap.
    p.fillRect(QRectF(r.left(), up ? r.bottom() - 1 : r.top(), r.width(), 1), QColor(20, 90, 120, 90));
    // Three arrows: size 7 at the centre and fainter size 5 ones 30 pixels left and right. The
    // angle is -90 for the up cap and 90 for the down cap. Up arrows sit half a pixel lower.
    GlyphArrow(p, QPointF(r.center().x(), r.center().y() + (up ? 0.5 : 0)), 7, up ? -90 : 90,
               pressed ? Qt::white : pal::TealDark);
    GlyphArrow(p, QPointF(r.center().x() - 30, r.center().y() + (up ? 0.5 : 0)), 5, up ? -90 : 90,
               pressed ? QColor(255, 255, 255, 160) : WithAlpha(pal::TealDark, 120));
    GlyphArrow(p, QPointF(r.center().x() + 30, r.center().y() + (up ? 0.5 : 0)), 5, up ? -90 : 90,
               pressed ? QColor(255, 255, 255, 160) : WithAlpha(pal::TealDark, 120));
    p.restore();
}

// Scroll-cap rectangles in UsersBase coordinates. UsersBase paints them unpressed and UsersScroll
// crops and repaints these same rectangles, so both uses must stay in step.
const QRectF kUsersUp(35, 43, 125, 7), kUsersDown(35, 197, 125, 8);

// Built once, on the first call, by the static lambda and then returned by reference. The header,
// scroll caps and Invite/Join buttons are all cropped from it, so moving anything here moves their
// backgrounds too.
const QImage& UsersBase()
{
    static const QImage img = [] {
        QImage img = Canvas(172, 236);
        QPainter p(&img);
        Prepare(p);
        WindowBody(p, OutlineId::OnlineUsers, Mix(pal::TealLight, pal::Teal, 0.25), pal::TealDark);
        p.save();
        p.setClipPath(OutlinePath(OutlineId::OnlineUsers));
        // Clipped to the window outline so the bokeh stays inside the shape. restore drops the
        // clip before the list well is drawn.
        Bokeh(p, QRectF(0, 0, 172, 236), 6, 21, QColor(255, 255, 255, 70));
        p.restore();
        // the list: lines of 12 pixels from y 50, columns at 41, 75 and 114
        Well(p, QRectF(33.5, 41.5, 128, 166), 7, pal::Paper);
        for (int i = 1; i < 12; i += 2)
            p.fillRect(QRectF(35, 50 + 12 * i, 125, 12), QColor(214, 240, 249, 150));
        // The column rules fall just left of the text columns at x 75 and 114 that OnlineUsers
        // writes into.
        p.fillRect(QRectF(72.5, 50, 1, 144), QColor(75, 177, 211, 60));
        p.fillRect(QRectF(111.5, 50, 1, 144), QColor(75, 177, 211, 60));
        // The base carries the unpressed caps, so the unpressed scroll pictures match it pixel for
        // pixel.
        ScrollCap(p, kUsersUp, true, false);
        ScrollCap(p, kUsersDown, false, false);
        // the grip that tucks the window away
        p.fillPath(RoundRect(QRectF(5.5, 64.5, 14, 70), 7), kSlot);
        GlyphPeople(p, QRectF(6.5, 69, 12, 13), Qt::white);
        // Three arrows 12 pixels apart, with alpha 220, 170 and 120, fading downward.
        for (int k = 0; k < 3; ++k)
            GlyphArrow(p, QPointF(12.5, 95 + k * 12), 7, 0, QColor(255, 255, 255, 220 - k * 50));
        return img;
    }();
    return img;
}

// The tab pair is cropped from (35,12). friends chooses which tab gets the light face, and each
// label's ink flips so the chosen tab reads dark on light and the other white on the slot.
QImage UsersHeader(bool friends)
{
    QImage img = Crop(UsersBase(), 35, 12, 120, 20);
    QPainter p(&img);
    Prepare(p);
    p.fillPath(RoundRect(QRectF(1, 1, 118, 18), 9), kSlot);
    const QRectF all(5, 3, 35, 15), mine(45, 3, 70, 15);
    Face(p, friends ? mine : all, 7.5, QColor(250, 253, 255), Press::Up);
    Text(p, all, Qt::AlignCenter, QStringLiteral("All"), Font(10.5, true), friends ? Qt::white : pal::TealDeep);
    Text(p, mine, Qt::AlignCenter, QStringLiteral("My Friends"), Font(10.5, true), friends ? pal::TealDeep : Qt::white);
    return img;
}

QImage UsersScroll(bool up, bool pressed)
{
    const QRectF r = up ? kUsersUp : kUsersDown;
    // Truncating to int is exact here because both scroll rectangles use whole numbers.
    QImage img = Crop(UsersBase(), int(r.x()), int(r.y()), int(r.width()), int(r.height()));
    QPainter p(&img);
    Prepare(p);
    // The cap is repainted at the crop origin, over the unpressed copy the base already holds.
    ScrollCap(p, QRectF(0, 0, r.width(), r.height()), up, pressed);
    return img;
}

// ---------------------------------------------------------------- sound panel

void MeterBars(QPainter& p, const QRectF& r, const QColor& c)
{
    // Three bars of width w = r.width() / 5 start at 0.5w, 2w and 3.5w, leaving half-w gaps. For
    // the 11-wide rectangle used in SoundBase, w = 2.2 and the last bar ends at 9.9. The heights
    // are 45%, 80% and 60% of r, all standing on its bottom edge.
    const qreal w = r.width() / 5;
    const qreal hs[3] = {0.45, 0.8, 0.6};
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(r.left() + w * (0.5 + 1.5 * i), r.bottom() - r.height() * hs[i], w, r.height() * hs[i]), 1, 1);
}

// A vertical track through the centre, with a knob covering 30% to 58% of the height.
void SliderGlyph(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.28), 1.5, 1.5);
}

const QImage& SoundBase()
{
    // Built once on the first call. The muted switch, slider-mode switch and mic-on pictures are
    // cropped from it.
    static const QImage img = [] {
        QImage img = Canvas(118, 150);
        QPainter p(&img);
        Prepare(p);
        WindowBody(p, OutlineId::SoundPanel, Mix(pal::TealLight, pal::Teal, 0.25), pal::TealDark);
        // This clip is never restored, so everything below, labels included, is clipped to the
        // panel outline.
        p.setClipPath(OutlinePath(OutlineId::SoundPanel));
        // mute switch: the speaker is on
        p.fillPath(RoundRect(QRectF(10, 10, 22, 16), 6), kSlot);
        GlyphSpeaker(p, QRectF(13, 12, 16, 12), Qt::white, 2);
        Text(p, QRectF(35, 9, 56, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sound"), Font(11, true),
             Qt::white, kShade);
        // speaker slider or level meter at (10,30)-(23,95)
        Well(p, QRectF(8, 28, 17, 69), 5, QColor(16, 52, 70));
        Text(p, QRectF(2, 98, 30, 14), Qt::AlignCenter, QStringLiteral("Out"), Font(10, true), Qt::white, kShade);
        // level/slider switch at (31,29)
        Face(p, QRectF(31.5, 29.5, 17, 17), 8.5, pal::TealDeep);
        MeterBars(p, QRectF(34.5, 33, 11, 10), Qt::white);
        // microphone slider at (61,56)-(74,121)
        Well(p, QRectF(59, 54, 17, 69), 5, QColor(16, 52, 70));
        p.setPen(QPen(QColor(140, 212, 236, 90), 1, Qt::DotLine));
        p.drawLine(QPointF(67.5, 60), QPointF(67.5, 117));
        // microphone switch at (6,124)
        Face(p, QRectF(6.5, 124.5, 49, 17), 8.5, pal::TealDeep);
        GlyphMic(p, QRectF(11, 127, 9, 12), QColor(200, 230, 240));
        Text(p, QRectF(21, 124, 32, 18), Qt::AlignCenter, QStringLiteral("Mic"), Font(10.5, true), QColor(200, 230, 240));
        // close strip (92,25)-(110,84)
        p.fillPath(RoundRect(QRectF(93.5, 25.5, 15, 58), 7.5), kSlot);
        GlyphClose(p, QPointF(101, 34), 6, Qt::white, 2);
        // Three arrows 11 pixels apart at angle 180, fading as in the users grip.
        for (int k = 0; k < 3; ++k)
            GlyphArrow(p, QPointF(101, 50 + k * 11), 7, 180, QColor(255, 255, 255, 220 - k * 50));
        return img;
    }();
    return img;
}

// A red fill replaces kSlot, the speaker is drawn with 0 instead of 2 as its last argument, and a
// cross sits at its right.
QImage SoundMuted()
{
    QImage img = Crop(SoundBase(), 10, 10, 22, 16);
    QPainter p(&img);
    Prepare(p);
    p.fillPath(RoundRect(QRectF(0, 0, 22, 16), 6), QColor(232, 92, 68));
    GlyphSpeaker(p, QRectF(3, 2, 16, 12), Qt::white, 0);
    GlyphClose(p, QPointF(15.5, 8), 5, Qt::white, 1.8);
    return img;
}

QImage SoundSliderMode()
{
    // The crop is one pixel wider than the 17-pixel face so the half-pixel-offset face fits inside
    // it.
    QImage img = Crop(SoundBase(), 31, 29, 18, 18);
    QPainter p(&img);
    Prepare(p);
    Face(p, QRectF(0.5, 0.5, 17, 17), 8.5, pal::Sun);
    SliderGlyph(p, QRectF(5.5, 4, 7, 10), pal::Ink);
    return img;
}

QImage SoundMicOn()
{
    QImage img = Crop(SoundBase(), 6, 124, 50, 18);
    QPainter p(&img);
    Prepare(p);
    Face(p, QRectF(0.5, 0.5, 49, 17), 8.5, QColor(54, 168, 84));
    GlyphMic(p, QRectF(5, 3, 9, 12), Qt::white);
    Text(p, QRectF(15, 0, 32, 18), Qt::AlignCenter, QStringLiteral("Mic"), Font(10.5, true), Qt::white, kShade);
    return img;
}

// Drawn on its own 13 x 65 canvas filled with the well colour, not cut from the base. The lit and
// unlit versions share every position, so SoundPanel can lay part of one over the other.
QImage Meter(bool lit)
{
    QImage img = Canvas(13, 65, QColor(16, 52, 70));
    QPainter p(&img);
    Prepare(p);
    // ten segments; the meter lights from the top down
    for (int i = 0; i < 10; ++i) {
        // Segments are 5 high on a 6.4 pitch, so segment 9 spans y 58.6 to 63.6 inside the
        // 65-pixel height.
        const QRectF seg(1.5, 1 + i * 6.4, 10, 5);
        // The first five are mixed from green toward yellow by i/5 (0 to 0.8). The last five go
        // from yellow toward red by (i-5)/4, a weight that reaches 1 at segment 9.
        QColor c = i < 5 ? Mix(QColor(80, 220, 100), QColor(250, 220, 60), i / 5.0)
                         : Mix(QColor(250, 220, 60), QColor(240, 70, 60), (i - 5) / 4.0);
        // Unlit segments are mixed 0.78 toward the background and get no highlight stripe.
        if (!lit)
            c = Mix(c, QColor(16, 52, 70), 0.78);
        p.fillPath(RoundRect(seg, 1.5), c);
        if (lit)
            p.fillRect(QRectF(2.5, seg.top() + 0.8, 8, 1.2), QColor(255, 255, 255, 110));
    }
    return img;
}

// ------------------------------------------------------------------ room chat

const QImage& ChatBase()
{
    // Built once on the first call. The arrows, Send button and close tab are cropped from it.
    static const QImage img = [] {
        QImage img = Canvas(397, 104);
        QPainter p(&img);
        Prepare(p);
        WindowBody(p, OutlineId::TextChat, Mix(pal::TealLight, pal::Teal, 0.25), pal::TealDark);
        p.setClipPath(OutlinePath(OutlineId::TextChat));
        // line display (22,5)-(360,60) and input (23,65)-(371,83)
        Well(p, QRectF(20, 3, 342, 59), 5, pal::Paper);
        Well(p, QRectF(21, 63, 352, 22), 5, Qt::white);
        // scroll track between the arrows
        p.fillPath(RoundRect(QRectF(365, 9, 10, 44), 5), kSlot);
        // close tab and send tab along the bottom
        p.fillPath(RoundRect(QRectF(25, 90, 70, 12), 6), kSlot);
        GlyphClose(p, QPointF(34, 96), 5, Qt::white, 1.8);
        Text(p, QRectF(40, 89, 52, 14), Qt::AlignCenter, QStringLiteral("Close"), Font(10, true), Qt::white, kShade);
        return img;
    }();
    return img;
}

QImage ChatArrow(bool up, bool pressed)
{
    // The up arrow is the 10 x 9 crop at y 0 and the down arrow the one at y 53, just below the
    // track.
    const int y = up ? 0 : 53;
    QImage img = Crop(ChatBase(), 365, y, 10, 9);
    QPainter p(&img);
    Prepare(p);
    // A pressed arrow gets the deep face, the Down state and a glyph half a pixel lower.
    Face(p, QRectF(0.5, 0.5, 9, 8), 3, pressed ? pal::TealDeep : pal::TealPale, pressed ? Press::Down : Press::Up);
    GlyphArrow(p, QPointF(5, 4.5 + (pressed ? 0.5 : 0)), 5.5, up ? -90 : 90, pressed ? Qt::white : pal::TealDeep);
    return img;
}

QImage ChatSend(Press state)
{
    // Nothing for Send is painted in the base. The 36 x 17 crop at (338,86) takes whatever
    // background is there, and the 12-high face sits at y 4, or y 5 when pressed.
    QImage img = Crop(ChatBase(), 338, 86, 36, 17);
    QPainter p(&img);
    Prepare(p);
    const QRectF f = state == Press::Down ? QRectF(1, 5, 34, 12) : QRectF(1, 4, 34, 12);
    Face(p, f, 6, QColor(54, 168, 84), state);
    Text(p, f, Qt::AlignCenter, QStringLiteral("Send"), Font(10, true), Qt::white, kShade);
    return img;
}

QImage ChatDisplay()
{
    // A separate canvas, not cut from ChatBase. RoomChat writes lines into a copy of it.
    QImage img = Canvas(338, 55);
    QPainter p(&img);
    Prepare(p);
    QLinearGradient g(0, 0, 0, 55);
    g.setColorAt(0, QColor(252, 254, 255));
    g.setColorAt(1, QColor(236, 247, 251));
    p.fillRect(img.rect(), g);
    // a faint bubble in the corner, behind the text
    GlyphBubble(p, QRectF(300, 14, 30, 26), QColor(75, 177, 211, 28), Qt::transparent);
    return img;
}

// ------------------------------------------------------------------ messenger

const QImage& MessengerBase()
{
    // Unlike the other bases, this one is a plain gradient over the whole rectangle, with no
    // WindowBody outline or clip.
    static const QImage img = [] {
        QImage img = Canvas(500, 294);
        QPainter p(&img);
        Prepare(p);
        QLinearGradient g(0, 0, 0, 294);
        g.setColorAt(0, Mix(pal::TealLight, pal::Teal, 0.25));
        g.setColorAt(1, pal::TealDark);
        p.fillRect(img.rect(), g);
        Bokeh(p, QRectF(0, 0, 500, 294), 12, 61, QColor(255, 255, 255, 70));
        // labels beside the partner's nick, written at (147,11) and (92,203)
        Text(p, QRectF(14, 9, 128, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Talking with:"),
             Font(12, true), pal::Cream, kShade);
        Text(p, QRectF(14, 201, 74, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Write to:"), Font(12, true),
             pal::Cream, kShade);
        // frames for the history (20,35)-(367,197) and the edit box (21,228)-(369,281)
        Well(p, QRectF(17.5, 32.5, 352, 167), 6, Qt::white);
        Well(p, QRectF(18.5, 225.5, 353, 58), 6, Qt::white);
        // right column: partner list, options and buttons
        p.fillPath(RoundRect(QRectF(376, 36, 120, 252), 10), QColor(10, 60, 86, 100));
        Text(p, QRectF(381, 66, 110, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Options"), Font(10.5, true),
             pal::TealPale);
        Mascot(p, QRectF(384, 152, 44, 52), pal::Teal);
        return img;
    }();
    return img;
}

QImage MessengerButton(const QRect& at, const QColor& colour, Press state, const QString& label, qreal px,
                       const QColor& ink = Qt::white)
{
    // The face is inset half a pixel, 1 narrower and 2 shorter than the crop. Its radius is half
    // the height, capped at 9: the 66 x 21 Save crop gets min(9, 10) = 9, and the 58 x 17 Send
    // file crop gets 8.
    return CutButton(MessengerBase(), at, QRectF(0.5, 0.5, at.width() - 1, at.height() - 2), std::min(9, at.height() / 2),
                     colour, state, label, px, ink);
}

// CutButton is given an empty label so it draws only the face. The envelope and "New" are painted
// here instead, shifted down by dy when pressed.
QImage NewMessageButton(Press state)
{
    const QRect at(436, 197, 58, 30);
    QImage img = CutButton(MessengerBase(), at, QRectF(0.5, 0.5, 57, 28), 9, state == Press::Disabled ? pal::Grey : pal::Sun,
                           state, QString(), 10);
    QPainter p(&img);
    Prepare(p);
    const qreal dy = state == Press::Down ? 1 : 0;
    // Disabled uses the Grey face with translucent white ink. Up and Down use dark ink on the Sun
    // face.
    const QColor ink = state == Press::Disabled ? QColor(255, 255, 255, 210) : pal::Ink;
    // envelope and label
    const QRectF env(6, 9 + dy, 15, 11);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(env, 2, 2);
    // Two lines from the inset top corners meet just below the envelope's centre to draw the flap.
    p.drawLine(env.topLeft() + QPointF(1.5, 1.5), QPointF(env.center().x(), env.center().y() + 1));
    p.drawLine(env.topRight() + QPointF(-1.5, 1.5), QPointF(env.center().x(), env.center().y() + 1));
    Text(p, QRectF(22, 0 + dy, 34, 29), Qt::AlignCenter, QStringLiteral("New"), Font(11.5, true), ink);
    return img;
}

// ------------------------------------------------------------ file transfer

const QRectF kBlocks(13, 67, 177, 18);

const QImage& ProgressBase()
{
    // Built once on the first call. The progress block and Cancel button are cut from it.
    static const QImage img = [] {
        QImage img = Canvas(214, 92);
        QPainter p(&img);
        Prepare(p);
        QLinearGradient g(0, 0, 0, 92);
        g.setColorAt(0, Mix(pal::TealLight, pal::Teal, 0.2));
        g.setColorAt(1, pal::TealDark);
        p.fillRect(img.rect(), g);
        GlyphBubble(p, QRectF(10, 4, 13, 12), Qt::white, Qt::transparent);
        Text(p, QRectF(27, 3, 120, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("File transfer"),
             Font(11, true), Qt::white, kShade);
        // text lines at (14,23) and (14,40)
        Well(p, QRectF(9, 20, 196, 38), 6, Qt::white);
        // ten block slots at y 70, x 16 + 17 i
        Well(p, kBlocks, 5, QColor(16, 52, 70));
        // Slot i starts at x 16 + 17i and is 16 wide with 1-pixel gaps, so slot 9 spans 169 to 185
        // inside the well's 13 to 190.
        for (int i = 0; i < 10; ++i)
            p.fillPath(RoundRect(QRectF(16 + 17 * i, 70, 16, 12), 3), QColor(40, 90, 110));
        return img;
    }();
    return img;
}

QImage ProgressBlock()
{
    // Cropped from the first slot, so its corners carry slot background. Progress stamps this one
    // picture at each 17-pixel step.
    QImage img = Crop(ProgressBase(), 16, 70, 16, 12);
    QPainter p(&img);
    Prepare(p);
    const QRectF r(0.5, 0.5, 15, 11);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(170, 240, 170));
    g.setColorAt(0.5, QColor(70, 200, 90));
    g.setColorAt(1, QColor(40, 150, 70));
    p.fillPath(RoundRect(r, 3), g);
    p.fillRect(QRectF(2.5, 1.5, 11, 2), QColor(255, 255, 255, 120));
    return img;
}

}  // namespace

// Each gen.Add pairs a numeric id with a lambda that returns the picture. The shared bases are
// static, so repeated lambdas reuse them rather than repaint them. Cut-out pictures use the same
// rectangles their bases leave for them.
void AddPanelArt(SkinGenerator& gen)
{
    // online users
    gen.Add(403, [] { return UsersBase(); });
    gen.Add(370, [] { return UsersHeader(false); });
    gen.Add(371, [] { return UsersHeader(true); });
    // The Invite and Join pairs differ only in Press state. The Join crop starts at x 113, and its
    // face is inset to x 2.5 within it.
    gen.Add(373, [] { return CutButton(UsersBase(), QRect(40, 206, 40, 19), QRectF(0.5, 0.5, 39, 17.5), 8, QColor(54, 168, 84), Press::Up, QStringLiteral("Invite"), 10.5); });
    gen.Add(372, [] { return CutButton(UsersBase(), QRect(40, 206, 40, 19), QRectF(0.5, 0.5, 39, 17.5), 8, QColor(54, 168, 84), Press::Down, QStringLiteral("Invite"), 10.5); });
    gen.Add(376, [] { return CutButton(UsersBase(), QRect(113, 207, 42, 18), QRectF(2.5, 0.5, 39, 16.5), 8, pal::Grape, Press::Up, QStringLiteral("Join"), 10.5); });
    gen.Add(375, [] { return CutButton(UsersBase(), QRect(113, 207, 42, 18), QRectF(2.5, 0.5, 39, 16.5), 8, pal::Grape, Press::Down, QStringLiteral("Join"), 10.5); });
    gen.Add(378, [] { return UsersScroll(true, false); });
    gen.Add(379, [] { return UsersScroll(true, true); });
    gen.Add(380, [] { return UsersScroll(false, false); });
    gen.Add(381, [] { return UsersScroll(false, true); });

    // sound panel
    gen.Add(401, [] { return SoundBase(); });
    gen.Add(218, [] { return SoundMuted(); });
    gen.Add(215, [] { return SoundSliderMode(); });
    gen.Add(209, [] { return SoundMicOn(); });
    gen.Add(341, [] { return Meter(true); });
    gen.Add(340, [] { return Meter(false); });

    // room chat
    gen.Add(289, [] { return ChatBase(); });
    gen.Add(406, [] { return ChatDisplay(); });
    gen.Add(208, [] { return Crop(ChatBase(), 25, 89, 70, 13); });
    gen.Add(223, [] { return ChatSend(Press::Up); });
    gen.Add(224, [] { return ChatSend(Press::Down); });
    gen.Add(228, [] { return ChatArrow(true, false); });
    gen.Add(229, [] { return ChatArrow(true, true); });
    gen.Add(226, [] { return ChatArrow(false, false); });
    gen.Add(227, [] { return ChatArrow(false, true); });

    // private messenger
    gen.Add(358, [] { return MessengerBase(); });
    // One messenger button per row: Up id, Down id, crop rectangle in MessengerBase coordinates,
    // face colour, label and font size.
    struct Btn {
        int up, down;
        QRect at;
        QColor colour;
        const char* label;
        qreal px;
    };
    static const Btn buttons[] = {
        {366, 364, {448, 9, 40, 20}, pal::Coral, "Close", 10.5},
        {385, 384, {379, 9, 66, 21}, pal::TealDeep, "Save", 11.5},
        {383, 377, {436, 142, 58, 31}, pal::Berry, "Remove", 11},
        {389, 386, {436, 176, 58, 17}, pal::Grape, "Send file", 10},
        {388, 387, {381, 256, 65, 25}, QColor(54, 168, 84), "Send", 13},
        {360, 359, {449, 255, 40, 26}, pal::TealDark, "Clear", 10.5},
    };
    for (const Btn& b : buttons) {
        // b is captured by value, so each lambda keeps its own row. label points at a string
        // literal, which outlives the loop.
        gen.Add(b.up, [b] { return MessengerButton(b.at, b.colour, Press::Up, QString::fromLatin1(b.label), b.px); });
        gen.Add(b.down, [b] { return MessengerButton(b.at, b.colour, Press::Down, QString::fromLatin1(b.label), b.px); });
    }
    // Three states, with Disabled drawn through the Grey branch of NewMessageButton.
    gen.Add(374, [] { return NewMessageButton(Press::Up); });
    gen.Add(369, [] { return NewMessageButton(Press::Down); });
    gen.Add(367, [] { return NewMessageButton(Press::Disabled); });

    // file transfer progress
    gen.Add(234, [] { return ProgressBase(); });
    gen.Add(235, [] { return ProgressBlock(); });
    // The Cancel crop sits on the title bar, right of the "File transfer" text, which ends at x
    // 147.
    gen.Add(237, [] { return CutButton(ProgressBase(), QRect(151, 4, 56, 15), QRectF(0.5, 0.5, 55, 13.5), 7, pal::Coral, Press::Up, QStringLiteral("Cancel"), 10); });
    gen.Add(236, [] { return CutButton(ProgressBase(), QRect(151, 4, 56, 15), QRectF(0.5, 0.5, 55, 13.5), 7, pal::Coral, Press::Down, QStringLiteral("Cancel"), 10); });
}
