/*
 * Paints the room in a fixed order. The background goes at the origin. When seats are given, every
 * occupied seat's avatar is drawn, then every label, so labels lie over avatars. The talk light
 * and the queue chip come last. The area methods use the same position tables and bitmap
 * numbering, so a partial repaint covers what a full paint draws. Labels and the queue chip use
 * the bold skin font built once in the constructor.
 */
#include "CRoomPainter.h"

#include "CSkinFont.h"
#include "CSkin.h"
#include "RoomIds.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
// Idle, and any value outside the listed cases, falls back to the idle light.
int LightBitmap(LightState light) {
    switch (light) {
    case LightState::Pressed: return RoomBitmap::LightPressed;
    case LightState::Waiting: return RoomBitmap::LightWaiting;
    case LightState::Green: return RoomBitmap::LightGreen;
    case LightState::Idle: break;
    }
    return RoomBitmap::LightIdle;
}

// Texts from the server are drawn on one row, as they are.
void TextOnColour(QPainter& painter, QPoint at, const QString& text, QColor ink, QColor paper) {
    // The paper box is exactly the text's advance by the line height, so the colour hugs the text;
    // single-line drawing keeps a server text's line breaks from wrapping it.
    const QFontMetrics metrics(painter.font());
    const QRect box(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
    painter.fillRect(box, paper);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
}  // namespace

CRoomPainter::CRoomPainter()
    : m_font(CSkinFont::Make({QString::fromLatin1(kBoldFontFace)}, kBoldFontHeight, kBoldFontWidth,
                             kBoldFontWeight)) {}

// Bitmaps are numbered seat by seat, then kind, then frame: seat 2, kind 1, frame 3 lands at
// FirstAvatar + kAvatarsPerSeat*kFramesPerAvatar + kFramesPerAvatar + 3.
int CRoomPainter::AvatarBitmap(int seat, int kind, int frame) {
    return RoomBitmap::FirstAvatar + (seat - 1) * RoomBitmap::kAvatarsPerSeat * RoomBitmap::kFramesPerAvatar +
           kind * RoomBitmap::kFramesPerAvatar + frame;
}

QPoint CRoomPainter::FramePos(int seat, int kind, int frame) {
    if (seat < 1 || seat > kSeatCount || kind < 0 || kind > 1) return {};
    // A speaking frame uses its own value as the index into the position table; every other frame
    // uses index 0. A bad seat or kind gives the origin.
    const int slot = frame == AvatarFrame::Speaking1 || frame == AvatarFrame::Speaking2 ? frame : 0;
    return kAvatarFramePos[static_cast<std::size_t>(seat - 1)][static_cast<std::size_t>(kind)]
                          [static_cast<std::size_t>(slot)];
}

QRect CRoomPainter::SeatArea(int seat, int kind) {
    QRect area;
    for (int frame = 0; frame < AvatarFrame::kCount; ++frame) {
        // The union over all frames, so repainting this rectangle erases whichever frame was drawn
        // before.
        const QPixmap pixmap = CSkin::Pixmap(AvatarBitmap(seat, kind, frame));
        area |= QRect(FramePos(seat, kind, frame), CSkin::LogicalSize(pixmap));
    }
    return area;
}

QRect CRoomPainter::LabelArea(int seat) const {
    if (seat < 1 || seat > kSeatCount) return {};
    const QPoint at = kNameLabelPos[static_cast<std::size_t>(seat - 1)];
    // The badge starts left of the label and a long nickname runs on past
    // its nominal end: the whole of both.
    const QFontMetrics metrics(m_font);
    // Measured with a maximum-length nickname of a wide letter, so the area covers any nickname
    // the seats keep.
    const int longest = metrics.horizontalAdvance(LabelText(QString(kSeatNicknameChars, QLatin1Char('W'))));
    const int left = at.x() + std::min(kBadgeDx, kLabelRepaintLeft);
    const int right = at.x() + std::max(kLabelRepaintRight, kLabelTextDx + longest);
    return QRect(left, at.y(), right - left, std::max(kLabelRepaintHeight, metrics.height()) + 1);
}

QRect CRoomPainter::LightArea() { return kLightRect; }

QRect CRoomPainter::QueueLineArea() { return kQueueLineRect; }

QString CRoomPainter::BadgeText(int position) { return QStringLiteral("   %1 ").arg(position - 1); }

QString CRoomPainter::LabelText(const QString& nickname) { return QLatin1Char(' ') + nickname; }

void CRoomPainter::Paint(QPainter& painter, const RoomPicture& picture) const {
    // At the window's origin, like the lobby picture: the skin draws its
    // pictures and the window outline from the same polygon, so there is no
    // one-pixel shift between them to make up for.
    painter.drawPixmap(0, 0, CSkin::Pixmap(RoomBitmap::Background));
    // Without seats only the background, the light and the queue chip are drawn; the font is set
    // once for all four labels.
    if (picture.seats) {
        for (int seat = 1; seat <= kSeatCount; ++seat) PaintSeat(painter, picture, seat);
        painter.setFont(m_font);
        for (int seat = 1; seat <= kSeatCount; ++seat) PaintLabel(painter, seat, picture.seats->Seat(seat));
    }
    painter.drawPixmap(kLightPos, CSkin::Pixmap(LightBitmap(picture.light)));
    PaintQueueLine(painter, picture);
}

void CRoomPainter::PaintQueueLine(QPainter& painter, const RoomPicture& picture) const {
    if (picture.queueLine.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    // The chip fits the text plus 8 pixels on each side, capped at the queue rectangle: text 60
    // pixels wide gives a 76-pixel chip.
    const int width = std::min(kQueueLineRect.width(), metrics.horizontalAdvance(picture.queueLine) + 2 * 8);
    // Half-pixel offsets put the one-pixel antialiased border on pixel centres, and one pixel less
    // in each size keeps it inside the rectangle that QueueLineArea repaints.
    const QRectF chip(kQueueLineRect.x() + 0.5, kQueueLineRect.y() + 0.5, width - 1, kQueueLineRect.height() - 1);
    const QColor paper = QColor::fromRgb(picture.ourTurn ? kSpeakerLabelRgb : kWaitingLabelRgb);
    painter.setPen(QPen(paper.darker(150), 1));
    painter.setBrush(paper);
    painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter.setPen(Qt::black);
    painter.drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, picture.queueLine);
    painter.restore();
}

void CRoomPainter::PaintSeat(QPainter& painter, const RoomPicture& picture, int seat) const {
    const RoomSeat& s = picture.seats->Seat(seat);
    if (!s.occupied) return;
    const bool speaking = seat == picture.speakerSeat;
    // The speaker sits in the neutral pose with the mouth frames over it.
    const int base = speaking ? AvatarFrame::Neutral : s.frame;
    painter.drawPixmap(FramePos(seat, s.kind, base), CSkin::Pixmap(AvatarBitmap(seat, s.kind, base)));
    // Step 0 draws only the neutral pose. Steps 1 and 2 lay that frame number over it, so cycling
    // the step animates the speaker.
    if (speaking && (picture.animationStep == 1 || picture.animationStep == 2)) {
        const int frame = picture.animationStep;
        painter.drawPixmap(FramePos(seat, s.kind, frame), CSkin::Pixmap(AvatarBitmap(seat, s.kind, frame)));
    }
}

void CRoomPainter::PaintLabel(QPainter& painter, int seat, const RoomSeat& s) const {
    // Positions 0 and -1, and anything above four, draw no label at all, so an unqueued seat shows
    // no nickname.
    if (s.queuePosition < 1 || s.queuePosition > kSeatCount) return;
    const QPoint at = kNameLabelPos[static_cast<std::size_t>(seat - 1)];
    const QPoint nameAt = at + QPoint(kLabelTextDx, 0);
    // The speaker gets only the name on the speaker colour; a waiting seat also gets a white badge
    // at the badge offset.
    if (s.queuePosition == 1) {
        TextOnColour(painter, nameAt, LabelText(s.nickname), Qt::black, QColor::fromRgb(kSpeakerLabelRgb));
        return;
    }
    TextOnColour(painter, at + QPoint(kBadgeDx, 0), BadgeText(s.queuePosition), Qt::white,
                 QColor::fromRgb(kBadgeRgb));
    TextOnColour(painter, nameAt, LabelText(s.nickname), Qt::black, QColor::fromRgb(kWaitingLabelRgb));
}
