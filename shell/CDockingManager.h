// The windows docked to the main window: the online-users window, the sound
// dialog, the avatar selection and the room text chat. Each is placed at its
// offset from the main window's client origin the first time it is shown
// after it was created (or after it was reset), and from then on moves by the
// same amount as the main window. The open invite/join popup moves along too.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>

class CDockingManager {
public:
    enum Child { OnlineUsers = 0, Sound = 1, AvatarSelect = 2, TextChat = 3, kChildCount = 4 };

    // The offset of each child from the main window's client origin.
    static QPoint Offset(Child child);

    // Hands a child window to the manager (null forgets it). A newly attached
    // window is placed on its next show.
    void Attach(Child child, QWidget* window);
    QWidget* Window(Child child) const;
    // Forgets the window and marks the slot as not shown, to be placed on the
    // next show (what happens when a docked dialog is destroyed).
    void Detach(Child child);

    // Shows the child, placing it first if it must be; sets its shown flag.
    // False when no window is attached.
    bool Show(Child child, QPoint ownerOrigin);
    // Hides the child and clears its shown flag.
    void Hide(Child child);

    bool IsShown(Child child) const { return m_slots[child].shown; }
    bool PlaceOnNextShow(Child child) const { return m_slots[child].placeOnNextShow; }
    void SetShown(Child child, bool shown) { m_slots[child].shown = shown; }
    // Every slot not shown and to be placed again (a change of screen).
    void ResetAll();

    // The window that follows the main window without being docked (the
    // invite/join popup).
    void SetFollower(QWidget* window) { m_follower = window; }

    // The main window moved to origin: the first call only records it; each
    // later one moves every open child and the follower by the difference.
    void OwnerMoved(QPoint origin);

private:
    struct Slot {
        QPointer<QWidget> window;
        bool shown = false;
        bool placeOnNextShow = true;
    };
    std::array<Slot, kChildCount> m_slots;
    QPointer<QWidget> m_follower;
    bool m_bHaveOrigin = false;
    QPoint m_origin;
};
