// The avatar choice: a small skinned window that shows a room's four seats
// as avatars of the user's own gender, greys out the taken ones, lets the
// user pick a free seat and confirm it with the round centre button. The
// confirmed seat goes to the owner as WM_CLIENT_AVATAR_CHOSEN (600, wParam =
// seat 1..4), posted; the owner closes the window.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QRegion>

#include <array>

class CAvatarsSelect : public QDialog {
    Q_OBJECT
public:
    using SeatFlags = std::array<bool, 4>;  // seat 1 first; true = free

    // owner receives message 600; parent keeps the window above it.
    explicit CAvatarsSelect(QObject* owner, QWidget* parent = nullptr);
    ~CAvatarsSelect() override;

    // The free seats and the pictures of gender (0 male, else female).
    void Setup(const SeatFlags& freeSeats, int gender);
    // New free seats while the window is open; repaints.
    void SetFreeSeats(const SeatFlags& freeSeats);
    // Releases the pictures and ends (hides) the window.
    void Close();

    // The hotspot under a point: 0 the confirm button, 1-4 a seat, -1 none.
    // Only enabled hotspots count (a taken seat is not there to press).
    int HitTest(QPoint p) const;

    int Chosen() const { return m_nChosen; }
    int Pressed() const { return m_nPressed; }
    bool IsReady() const { return m_bReady; }
    bool IsEnabled(int hotspot) const { return m_bEnabled[static_cast<std::size_t>(hotspot)]; }
    // The picture a seat (1-4) shows now: its taken, free or picked id.
    int SeatPictureId(int seat) const;
    QRegion Hotspot(int index) const { return m_Hotspots[static_cast<std::size_t>(index)]; }

public slots:
    // Enter and Escape leave the choice to the mouse.
    void accept() override {}
    void reject() override {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ReleasePictures();

    QPointer<QObject> m_pOwner;
    int m_nChosen = -1;
    int m_nPressed = -1;
    std::array<bool, 5> m_bEnabled{true, false, false, false, false};
    bool m_bReady = false;
    std::array<QRegion, 5> m_Hotspots;
    std::array<std::array<int, 3>, 4> m_seatIds{};  // [seat][taken, free, picked]
    std::array<std::array<QPixmap, 3>, 4> m_seatPictures;
    QPixmap m_confirm;
    QPixmap m_confirmDown;
    QPixmap m_background;
};
