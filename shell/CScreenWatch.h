// Tells a change of the screen's own resolution from the window moving to
// another screen: only the first counts as a screen change. A move to a
// screen of another width is no change; the new screen is watched from then.
#pragma once

class CScreenWatch {
public:
    // The window's screen (any identity; null when none) and its width now.
    // True when the same screen as last time has a new width.
    bool Changed(const void* screen, int width);

private:
    const void* m_pScreen = nullptr;
    int m_nWidth = 0;
};
