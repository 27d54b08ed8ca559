// Where a press on the main window lands: the four shaped hot regions (each
// with a press counter, so that a click is a press and a release inside the
// same region) and the rectangular hot spots of the frame.
//
// The regions are tested in a fixed order on every press and release: 5 (the
// "Ask to talk" pill), 6 (the talk light's right half), 3 (room text chat),
// 4 (exit); the first one that holds the point counts.
#pragma once

#include <QPoint>
#include <QRect>

#include <array>

class CHotRegions {
public:
    // Region numbers as the main window dispatches them; 0 is none.
    static constexpr int kNone = 0;
    static constexpr int kTextChat = 3;
    static constexpr int kExit = 4;
    static constexpr int kTalk = 5;
    static constexpr int kLight = 6;

    enum class HotSpot {
        None,
        Light,        // the talk light: presses there get the default handling only
        Minimize,     // to the tray
        OnlineUsers,  // left-edge strip
        Sound,        // right-edge strip
        TextChat,     // the "Text chat" label (only while voice is active)
    };

    // The first region that holds p, or kNone.
    static int HitTest(QPoint p);

    // A press at p: raises the counter of the region hit; returns that region.
    int Press(QPoint p);
    // A release at p: raises the counter of the region hit, then returns the
    // region pressed and released inside (counter 2), or kNone; every
    // counter returns to 0.
    int Release(QPoint p);
    void Reset() { m_counters.fill(0); }
    int Counter(int region) const;

    // The hot spot at p (client coordinates, both bounds inclusive). The
    // light is tested first; the others do not overlap.
    static HotSpot HotSpotAt(QPoint p);
    // The rectangle of a hot spot (empty for None).
    static QRect Rect(HotSpot spot);
    // The rectangle around a shaped region as placed on the window (empty
    // for kNone).
    static QRect RegionRect(int region);

private:
    static int Slot(int region);
    std::array<int, 4> m_counters{};  // regions 5, 6, 3, 4
};
