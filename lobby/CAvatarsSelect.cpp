/*
 * Lets the user pick one of a room's four seats and confirm it. The window draws its background,
 * then each seat's taken, free or picked picture clipped to that seat's hotspot, then the confirm
 * button. A left press and a release on the same enabled hotspot select that hotspot. Seat
 * pictures are drawn only after Setup, which loads them and sets the ready flag that paintEvent
 * checks; Close drops them again. Hotspot 0 is the confirm button and stays enabled; hotspots 1-4
 * are the seats, enabled from the free-seat flags.
 */
#include "CAvatarsSelect.h"

#include "CSkin.h"
#include "CWindowShape.h"
#include "LobbyMessages.h"
#include "LobbyIds.h"
#include "WindowMessage.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTaken = 0, kFree = 1, kPicked = 2;
}  // namespace

CAvatarsSelect::CAvatarsSelect(QObject* owner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_pOwner(owner) {
    setFixedSize(kAvatarsSize);
    setWindowTitle(QStringLiteral("Select Avatar"));  // never shown: no caption
#ifdef QUILLO_HAVE_SKIN_DATA
    m_Hotspots[0] = CSkin::WindowShape(OutlineId::AvatarConfirm);
    const OutlineId seats[4] = {OutlineId::AvatarSeat1, OutlineId::AvatarSeat2, OutlineId::AvatarSeat3,
                                OutlineId::AvatarSeat4};
    for (int i = 0; i < 4; ++i) m_Hotspots[static_cast<std::size_t>(i + 1)] = CSkin::WindowShape(seats[i]);
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::AvatarSelect));
#else
    m_Hotspots[0] = QRegion(QRect(kAvatarConfirmAt, kAvatarConfirmSize), QRegion::Ellipse);
    for (int i = 0; i < 4; ++i) m_Hotspots[static_cast<std::size_t>(i + 1)] = QRegion(QRect(kAvatarSeatAt[i], kAvatarSeatSize));
#endif
    m_background = CSkin::Pixmap(IDB_AVATARS_BACKGROUND);
}

CAvatarsSelect::~CAvatarsSelect() = default;

void CAvatarsSelect::Setup(const SeatFlags& freeSeats, int gender) {
    // SeatFlags index i is hotspot i + 1. Hotspot 0, the confirm button, is never touched here and
    // stays enabled.
    for (std::size_t i = 0; i < 4; ++i) m_bEnabled[i + 1] = freeSeats[i];
    ReleasePictures();
    if (m_background.isNull()) m_background = CSkin::Pixmap(IDB_AVATARS_BACKGROUND);
    m_confirm = CSkin::Pixmap(IDB_AVATARS_CONFIRM);
    m_confirmDown = CSkin::Pixmap(IDB_AVATARS_CONFIRM_DOWN);
    const auto& ids = gender == 0 ? kAvatarSeatBitmapsMale : kAvatarSeatBitmapsFemale;
    for (std::size_t seat = 0; seat < 4; ++seat)
        for (std::size_t kind = 0; kind < 3; ++kind) {
            m_seatIds[seat][kind] = ids[seat][kind];
            m_seatPictures[seat][kind] = CSkin::Pixmap(ids[seat][kind]);
        }
    // paintEvent draws seats only once this is set, after every picture has been loaded.
    m_bReady = true;
    update();
}

void CAvatarsSelect::SetFreeSeats(const SeatFlags& freeSeats) {
    for (std::size_t i = 0; i < 4; ++i) m_bEnabled[i + 1] = freeSeats[i];
    update();
}

void CAvatarsSelect::Close() {
    ReleasePictures();
    m_background = QPixmap();
    hide();
}

void CAvatarsSelect::ReleasePictures() {
    m_bReady = false;
    m_confirm = QPixmap();
    m_confirmDown = QPixmap();
    for (auto& seat : m_seatPictures)
        for (QPixmap& picture : seat) picture = QPixmap();
    // With the ids zeroed, SeatPictureId returns 0 until the next Setup.
    m_seatIds = {};
}

// Hotspots are tried from 0 up, so where the confirm region overlaps a seat, the confirm button
// wins. A disabled hotspot is skipped even when the point lies inside it.
int CAvatarsSelect::HitTest(QPoint p) const {
    for (std::size_t i = 0; i < m_Hotspots.size(); ++i)
        if (m_bEnabled[i] && m_Hotspots[i].contains(p)) return static_cast<int>(i);
    return -1;
}

int CAvatarsSelect::SeatPictureId(int seat) const {
    if (seat < 1 || seat > 4) return 0;
    const auto& ids = m_seatIds[static_cast<std::size_t>(seat - 1)];
    const bool free = m_bEnabled[static_cast<std::size_t>(seat)];
    // For example, free seat 2 with m_nPressed 2 gives ids[kPicked]; the same seat, once taken,
    // gives ids[kTaken].
    if (free && m_nPressed == seat) return ids[kPicked];
    return ids[free ? kFree : kTaken];
}

void CAvatarsSelect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
    if (!m_bReady) return;
    for (int seat = 1; seat <= 4; ++seat) {
        const bool free = m_bEnabled[static_cast<std::size_t>(seat)];
        const int kind = free && m_nPressed == seat ? kPicked : free ? kFree : kTaken;
        p.save();
        p.setClipRegion(m_Hotspots[static_cast<std::size_t>(seat)]);
        p.drawPixmap(kAvatarSeatAt[seat - 1],
                     m_seatPictures[static_cast<std::size_t>(seat - 1)][static_cast<std::size_t>(kind)]);
        p.restore();
    }
    // The confirm button is drawn down while it is the pressed hotspot, which includes after a
    // confirm, since m_nPressed stays 0.
    p.drawPixmap(kAvatarConfirmAt, m_nPressed == 0 ? m_confirmDown : m_confirm);
}

void CAvatarsSelect::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(e);
        return;
    }
    m_nPressed = HitTest(e->position().toPoint());
    if (m_nPressed >= 0) update();
}

void CAvatarsSelect::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(e);
        return;
    }
    // A confirm posts only once a seat is chosen, because m_nChosen starts at -1 and is reset to
    // 0.
    if (m_nPressed >= 0 && HitTest(e->position().toPoint()) == m_nPressed) {
        // The activated hotspot stays pressed, so a picked seat stays drawn
        // picked.
        if (m_nPressed > 0)
            m_nChosen = m_nPressed;
        else if (m_nChosen > 0)
            PostWindowMessage(m_pOwner, WM_CLIENT_AVATAR_CHOSEN, static_cast<quint64>(m_nChosen), 0);
    } else {
        // Pressing seat 3 and releasing over seat 2 leaves no seat chosen, and seat 3 is drawn
        // free again.
        m_nChosen = 0;
        m_nPressed = -1;
    }
    update();
}
