// Resource ids, timer ids and texts of the client shell, named once.
#pragma once

// Bitmaps.
constexpr int IDB_SPLASH = 342;  // 400 x 383, also the About picture

// Icons.
constexpr int IDI_APPLICATION_ICON = 128;

// The main window's title: other programs (a second start, the agent) find
// the running client by it.
inline constexpr char kMainWindowTitle[] = "Quillo";

// The splash stays up while the main window initialises and goes as soon
// as the event loop runs again.
constexpr int kSplashDisplayMs = 10;

// Dialog colours of the whole program.
constexpr int kDialogRed = 75, kDialogGreen = 177, kDialogBlue = 211;
