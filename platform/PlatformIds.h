// Window message numbers that the platform layer itself knows. Messages
// owned by one subsystem are named in that subsystem's own header.
#pragma once

// Asks a window (or another program's endpoint) to close.
constexpr int WM_CLOSE = 16;
// A key went down / up; wParam is the virtual key code, lParam the key data.
constexpr int WM_KEYDOWN = 0x100;
constexpr int WM_KEYUP = 0x101;
// Virtual key code of the space bar (push-to-talk).
constexpr int VK_SPACE = 32;
// Bring a window to the front and give it the focus.
constexpr int WM_BRING_TO_FRONT = 9999;
