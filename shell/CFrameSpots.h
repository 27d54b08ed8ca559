// The main window's painted frame controls as assistive tools see them: the
// minimise and exit buttons, the grips on the left (online users) and right
// (sound panel) edges and the "Text chat" tab. Each is an accessible hot
// spot over the painted part whose "press" does what a click there does.
#pragma once

#include <functional>

class QWidget;

class CFrameSpots {
public:
    struct Actions {
        std::function<void()> minimize;
        std::function<void()> exit;
        std::function<void()> onlineUsers;
        std::function<void()> sound;
        std::function<void()> textChat;
        std::function<bool()> textChatAvailable;  // a room with voice
    };

    // Puts the spots on mainWindow (which owns them).
    static void Attach(QWidget* mainWindow, const Actions& actions);
};
