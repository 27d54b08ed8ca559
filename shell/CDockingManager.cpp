/*
 * Keeps one slot per docked child, holding a guarded window pointer, a shown flag and a
 * place-on-next-show flag. Attach and Detach mark a slot for placement. Show moves the window to
 * the owner origin plus its fixed offset only while that flag is set, then clears it, so later
 * shows keep wherever the window was left. OwnerMoved shifts the visible children and the follower
 * by the owner's movement.
 */
#include "CDockingManager.h"

QPoint CDockingManager::Offset(Child child) {
    switch (child) {
    case OnlineUsers: return {-113, 89};
    case Sound: return {533, 104};
    case AvatarSelect: return {531, 260};
    case TextChat: return {146, 425};
    default: return {};
    }
}

void CDockingManager::Attach(Child child, QWidget* window) {
    Slot& slot = m_slots[child];
    // Attaching the same window again keeps its position and shown flag; only a different window
    // is set up to be placed again.
    if (slot.window == window) return;
    slot.window = window;
    slot.shown = false;
    slot.placeOnNextShow = true;
}

QWidget* CDockingManager::Window(Child child) const { return m_slots[child].window; }

void CDockingManager::Detach(Child child) {
    Slot& slot = m_slots[child];
    slot.window = nullptr;
    slot.shown = false;
    slot.placeOnNextShow = true;
}

bool CDockingManager::Show(Child child, QPoint ownerOrigin) {
    Slot& slot = m_slots[child];
    if (!slot.window) return false;
    if (slot.placeOnNextShow) {
        slot.window->move(ownerOrigin + Offset(child));
        slot.placeOnNextShow = false;
    }
    slot.window->show();
    slot.window->raise();
    slot.shown = true;
    return true;
}

void CDockingManager::Hide(Child child) {
    Slot& slot = m_slots[child];
    if (slot.window) slot.window->hide();
    slot.shown = false;
}

void CDockingManager::ResetAll() {
    for (Slot& slot : m_slots) {
        slot.shown = false;
        slot.placeOnNextShow = true;
    }
}

void CDockingManager::OwnerMoved(QPoint origin) {
    if (!m_bHaveOrigin) {
        m_bHaveOrigin = true;
        m_origin = origin;
        return;
    }
    const QPoint delta = origin - m_origin;
    m_origin = origin;
    if (delta.isNull()) return;
    // Example: origin (100,50) followed by (130,40) moves each visible child by (30,-10); a hidden
    // child stays put and reappears at its old place on its next show.
    for (Slot& slot : m_slots)
        if (slot.window && slot.window->isVisible()) slot.window->move(slot.window->pos() + delta);
    if (m_follower && m_follower->isVisible()) m_follower->move(m_follower->pos() + delta);
}
