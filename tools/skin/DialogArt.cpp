// Message boxes, the registration form, the thank-you dialog, the
// invitation popup and the splash picture.

#include "AvatarArt.h"
#include "SkinGenerator.h"
#include "SkinPaint.h"

using namespace skin;

namespace {

// ---------------------------------------------------------------- message box

const QImage& MessageBoxBase()
{
    // Built once, on the first call, and kept for the program's life; every message button crops
    // from this same image, so a button laid over the box matches the pixels under it.
    static const QImage img = [] {
        QImage img = Canvas(408, 155);
        QPainter p(&img);
        Prepare(p);
        WindowBody(p, OutlineId::MessageBox, Mix(pal::TealLight, pal::Teal, 0.3), pal::TealDark);
        p.setClipPath(OutlinePath(OutlineId::MessageBox));
        CloseButton(p);
        Logo(p, QRectF(34, 7, 110, 22), true);
        Card(p, QRectF(12, 38, 384, 106), 12);
        Mascot(p, QRectF(336, 54, 52, 60));
        return img;
    }();
    return img;
}

// Fill colours of the OK and Yes face and of the No face.
const QColor kGo{54, 168, 84};
const QColor kStop{232, 92, 68};

enum class MsgButton { Ok, Yes, No };

QImage MessageButton(MsgButton which, Press state)
{
    const bool no = which == MsgButton::No;
    // These rectangles are the button spots in the message box picture; the crop copies that part
    // of the box so the button's corners carry the box's own background.
    const QRect at = no ? QRect(83, 55, 62, 68) : QRect(20, 50, 64, 73);
    QImage img = Crop(MessageBoxBase(), at.x(), at.y(), at.width(), at.height());
    QPainter p(&img);
    Prepare(p);
    // Both faces cover the same screen rows (56..112), side by side.
    QRectF face = no ? QRectF(4, 1, 54, 56) : QRectF(4, 6, 56, 56);
    // A pressed face drops by one pixel, so it looks pushed in.
    if (state == Press::Down)
        face.translate(0, 1);
    Face(p, face, 15, no ? kStop : kGo, state);
    const QColor shadow(0, 40, 20, 150);
    if (which == MsgButton::Ok) {
        Text(p, face, Qt::AlignCenter, QStringLiteral("OK"), Font(21, true), Qt::white, shadow);
    } else {
        // Yes and No stack a glyph over a word: the glyph centre sits 20 pixels below the face top
        // and the word starts 30 pixels below it.
        const QPointF c(face.center().x(), face.top() + 20);
        if (no) {
            // A translucent dark copy one pixel lower is drawn first, so the white glyph drawn
            // over it gets a drop shadow.
            GlyphClose(p, c + QPointF(0, 1), 12, QColor(0, 0, 0, 60), 3.4);
            GlyphClose(p, c, 12, Qt::white, 3.4);
        } else {
            GlyphCheck(p, QRectF(c.x() - 8, c.y() - 6, 16, 13).translated(0, 1), QColor(0, 0, 0, 60), 3.4);
            GlyphCheck(p, QRectF(c.x() - 8, c.y() - 6, 16, 13), Qt::white, 3.4);
        }
        Text(p, QRectF(face.left(), face.top() + 30, face.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
             no ? QStringLiteral("No") : QStringLiteral("Yes"), Font(15, true), Qt::white, shadow);
    }
    return img;
}

// ------------------------------------------------------------ registration

// Rows of the form: label and the top of the control or text beside it.
struct FormRow {
    const char* label;
    int y;
};

// view picks one of two forms: false gives the sign-up form with seven labelled rows, true gives
// the profile view with eight labels and a dark slot for each value. Both share the frame, the
// title block and the OK button dock.
QImage RegistrationForm(bool view)
{
    QImage img = Canvas(400, 400);
    QPainter p(&img);
    Prepare(p);
    WindowBody(p, OutlineId::Registration, Mix(pal::TealLight, pal::Teal, 0.25), pal::TealDark);
    p.setClipPath(OutlinePath(OutlineId::Registration));
    Bokeh(p, QRectF(0, 0, 400, 120), 10, view ? 71 : 17, QColor(255, 255, 255, 90));
    CloseButton(p);
    Logo(p, QRectF(40, 12, 150, 30), true);
    const QColor shade(0, 40, 60, 120);
    Text(p, QRectF(40, 44, 330, 28), Qt::AlignLeft | Qt::AlignVCenter,
         view ? QStringLiteral("Parloer profile") : QStringLiteral("Join the conversation!"), Font(21, true),
         Qt::white, shade);
    Text(p, QRectF(40, 71, 330, 18), Qt::AlignLeft | Qt::AlignVCenter,
         view ? QStringLiteral("Who you are talking to.") : QStringLiteral("Tell us a little about yourself."),
         Font(12.5), pal::Cream, shade);

    // The profile panel starts higher and runs longer to fit its extra row.
    const QRectF panel = view ? QRectF(34, 95, 340, 262) : QRectF(34, 117, 340, 236);
    p.fillPath(RoundRect(panel, 14), QColor(10, 60, 86, 120));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 14));

    // Each y is in picture pixels: sign-up labels are drawn from y in a 22 pixel box, and profile
    // labels from y - 1 in an 18 pixel box.
    static const FormRow kInput[] = {{"Full name", 129}, {"Nickname", 159}, {"E-mail", 189}, {"Age group", 223},
                                     {"Gender", 255},    {"Zip code", 287}, {"Country", 317}};
    static const FormRow kView[] = {{"Vore ID", 103},  {"Location", 137}, {"Nickname", 170}, {"E-mail", 203},
                                    {"Age group", 236}, {"Gender", 269},   {"Zip code", 302}, {"Country", 332}};
    const QFont label = Font(13, true);
    if (view) {
        for (const FormRow& r : kView) {
            Text(p, QRectF(44, r.y - 1, 132, 18), Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(r.label),
                 label, pal::TealPale, shade);
            // a darker slot under each value; the lower ones stop short of the OK button
            const qreal right = r.y >= 300 ? 312 : 366;
            // For example, the Zip code row at y 302 gets a slot from x 184 to 312, 128 wide,
            // while the rows above y 300 reach x 366, 182 wide.
            p.fillPath(RoundRect(QRectF(184, r.y - 3, right - 184, 22), 8), QColor(5, 35, 55, 110));
        }
    } else {
        for (const FormRow& r : kInput)
            Text(p, QRectF(44, r.y, 136, 22), Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(r.label), label,
                 Qt::white, shade);
        // the gender radio buttons write their labels in black: give them a light strip
        p.fillPath(RoundRect(QRectF(186, 253, 178, 26), 8), QColor(255, 255, 255, 215));
        Text(p, QRectF(40, 360, 270, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Others can see these details, e-mail too."), Font(10.5), Qt::white, shade);
    }
    // The OK button sits on a paper dock, so its picture blends in. The
    // dock starts right of the country box (which ends at x 321), so that
    // neither hides the other; the form shows the button from there on.
    Card(p, QRectF(322, 309, 73, 80), 12);
    // Only the top 64 x 67 of the 64 x 73 OK button picture is pasted, at (320, 315), so it lies
    // over the paper dock card.
    p.drawImage(320, 315, Crop(MessageButton(MsgButton::Ok, Press::Up), 0, 0, 64, 67));
    return img;
}

// --------------------------------------------------------------- thank you

QImage ThankYou(bool waiting)
{
    // waiting true gives the in-progress picture, with no confetti and no close button; false
    // gives the welcome, with a panel for the nickname and the Vore ID.
    QImage img = Canvas(400, 268);
    QPainter p(&img);
    Prepare(p);
    WindowBody(p, OutlineId::ThankYou, Mix(pal::TealLight, pal::Teal, 0.2), pal::TealDark);
    p.setClipPath(OutlinePath(OutlineId::ThankYou));
    Bokeh(p, QRectF(0, 0, 400, 268), 12, waiting ? 5 : 9, QColor(255, 255, 255, 80));
    const QColor shade(0, 40, 60, 130);
    if (!waiting) {
        Confetti(p, QRectF(120, 8, 270, 30), 26, 3, 6);
        CloseButton(p);
    }
    Mascot(p, QRectF(30, 40, 76, 88), waiting ? pal::Teal : pal::Sun, !waiting);
    Text(p, QRectF(122, 40, 270, 32), Qt::AlignLeft | Qt::AlignVCenter,
         waiting ? QStringLiteral("Almost there…") : QStringLiteral("Thank you for joining!"), Font(20, true),
         Qt::white, shade);
    Text(p, QRectF(122, 74, 270, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
         waiting ? QStringLiteral("We are registering you with the Parlo server.")
                 : QStringLiteral("Welcome to Quillo. Here is who you are:"),
         Font(13), pal::Cream, shade);
    if (waiting) {
        // a ring of dots fading round, like a spinner caught mid-turn
        const QPointF c(200, 190);
        // Twelve dots 30 degrees apart on a 26 pixel circle round (200, 190); dot i grows more
        // opaque and larger, with alpha 40 + 18i and radius 3 + 0.25i, so the last dot reaches
        // alpha 238 and radius 5.75.
        for (int i = 0; i < 12; ++i) {
            const qreal a = i * 30 * M_PI / 180;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 40 + i * 18));
            p.drawEllipse(c + QPointF(std::cos(a) * 26, std::sin(a) * 26), 3 + i * 0.25, 3 + i * 0.25);
        }
        Text(p, QRectF(40, 230, 320, 22), Qt::AlignCenter, QStringLiteral("Your Vore ID is on its way."), Font(13, true),
             Qt::white, shade);
    } else {
        // The panel behind the two labels; the darker slots at y 161 and 191 line up with the
        // label rows at y 164 and 194.
        p.fillPath(RoundRect(QRectF(24, 152, 352, 76), 12), QColor(10, 60, 86, 130));
        const QFont label = Font(14, true);
        Text(p, QRectF(30, 164, 114, 24), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Nickname"), label,
             pal::TealPale, shade);
        Text(p, QRectF(30, 194, 114, 24), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Vore ID"), label,
             pal::TealPale, shade);
        p.fillPath(RoundRect(QRectF(152, 161, 216, 28), 9), QColor(5, 35, 55, 120));
        p.fillPath(RoundRect(QRectF(152, 191, 216, 28), 9), QColor(5, 35, 55, 120));
        Text(p, QRectF(30, 236, 340, 22), Qt::AlignCenter, QStringLiteral("Say hello in the lobby!"), Font(13, true),
             Qt::white, shade);
    }
    return img;
}

// ------------------------------------------------------------------ popup

const QImage& PopupBase()
{
    // Cached like the message box: built on first use, and the popup button crops its background
    // from it.
    static const QImage img = [] {
        QImage img = Canvas(197, 109);
        QPainter p(&img);
        Prepare(p);
        WindowBody(p, OutlineId::Popup, Mix(pal::Navy, pal::TealDeep, 0.55), pal::Night);
        p.setClipPath(OutlinePath(OutlineId::Popup));
        Bokeh(p, QRectF(0, 0, 197, 60), 5, 33, QColor(75, 177, 211, 70));
        // frame for the message field (10,65)-(180,80)
        p.fillPath(RoundRect(QRectF(7.5, 62.5, 175, 21), 5), QColor(75, 177, 211, 150));
        p.fillRect(QRectF(9, 64, 172, 18), Qt::white);
        GlyphBubble(p, QRectF(171, 88, 18, 15), pal::Teal, Qt::transparent);
        return img;
    }();
    return img;
}

QImage PopupButton(Press state)
{
    // The crop rectangle is the button spot in the popup picture; the pill is drawn over that
    // copy, pale when up and TealLight when down.
    QImage img = Crop(PopupBase(), 25, 87, 54, 16);
    QPainter p(&img);
    Prepare(p);
    Face(p, QRectF(0.5, 0.5, 53, 15), 7.5, state == Press::Down ? pal::TealLight : QColor(236, 249, 253), state);
    return img;
}

// ----------------------------------------------------------------- splash

QImage Splash()
{
    QImage img = Canvas(400, 383);
    QPainter p(&img);
    Prepare(p);
    // A vertical sky over the full height: whitened light teal at the top, Teal at 55 percent of
    // the way down and deep teal at the bottom.
    QLinearGradient sky(0, 0, 0, 383);
    sky.setColorAt(0, Mix(pal::TealLight, Qt::white, 0.25));
    sky.setColorAt(0.55, pal::Teal);
    sky.setColorAt(1, pal::TealDeep);
    p.fillRect(img.rect(), sky);
    Bokeh(p, QRectF(0, 0, 400, 383), 22, 42, QColor(255, 255, 255, 110));
    Confetti(p, QRectF(8, 8, 74, 84), 12, 11, 6);
    Confetti(p, QRectF(322, 8, 70, 84), 12, 12, 6);
    Logo(p, QRectF(88, 26, 230, 62), true);
    const QColor shade(0, 40, 60, 140);
    Text(p, QRectF(0, 94, 400, 22), Qt::AlignCenter, QStringLiteral("Voice and text chat with friends"), Font(15, true),
         Qt::white, shade);

    // four friends around a table, one of them talking
    DrawSplashFriends(p, QRectF(20, 128, 360, 170));

    // The paper card behind the two bottom lines of text.
    Card(p, QRectF(24, 306, 352, 58), 14);
    Text(p, QRectF(40, 312, 320, 24), Qt::AlignCenter, QStringLiteral("Hold the space bar to talk"), Font(15, true),
         pal::TealDeep);
    Text(p, QRectF(40, 336, 320, 20), Qt::AlignCenter, QStringLiteral("Quillo 0.1  ·  starting up…"), Font(12),
         pal::Ink);
    return img;
}

}  // namespace

void AddDialogArt(SkinGenerator& gen)
{
    // Each id is registered with a lambda that paints its picture, and the up and down faces of
    // one button get separate ids. The two cached bases are returned from lambdas whose deduced
    // return type is QImage, so they hand back a QImage value rather than a reference.
    gen.Add(355, [] { return MessageBoxBase(); });
    gen.Add(362, [] { return MessageButton(MsgButton::Ok, Press::Up); });
    gen.Add(361, [] { return MessageButton(MsgButton::Ok, Press::Down); });
    gen.Add(356, [] { return MessageButton(MsgButton::Yes, Press::Up); });
    gen.Add(351, [] { return MessageButton(MsgButton::Yes, Press::Down); });
    gen.Add(357, [] { return MessageButton(MsgButton::No, Press::Up); });
    gen.Add(354, [] { return MessageButton(MsgButton::No, Press::Down); });
    gen.Add(288, [] { return RegistrationForm(false); });
    gen.Add(363, [] { return RegistrationForm(true); });
    gen.Add(365, [] { return ThankYou(false); });
    gen.Add(368, [] { return ThankYou(true); });
    gen.Add(292, [] { return PopupBase(); });
    gen.Add(295, [] { return PopupButton(Press::Up); });
    gen.Add(294, [] { return PopupButton(Press::Down); });
    gen.Add(342, [] { return Splash(); });
}
