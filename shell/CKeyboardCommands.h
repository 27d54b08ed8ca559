// The main window's keys: one for each main action, so that the client can
// be used without a mouse. None of them uses the space bar (push-to-talk)
// or Enter (the room chat). They work while the main window or one of the
// windows docked to it has the keyboard.
//
//   F2 / Ctrl+U   online users (show or hide)
//   Ctrl+I        invite the user selected in the online users
//   Ctrl+J        ask to join the selected user's room
//   Ctrl+L        back to the lobby
//   Ctrl+D        sound panel
//   Ctrl+M        private messenger to the selected user
//   Ctrl+T        room text chat
//   F1            help
//   Ctrl+Q        exit
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <span>

class QWidget;

enum class KeyCommand { OnlineUsers, Invite, Join, BackToLobby, Sound, Messenger, TextChat, Help, Exit };

struct KeyBinding {
    KeyCommand command;
    QKeySequence keys;
    const char* what;  // as a user (or a screen reader) reads it
};

class CKeyboardCommands : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(KeyCommand)>;

    explicit CKeyboardCommands(Handler handler, QObject* parent = nullptr);

    // The keys work while window (or a window of the program) has the keyboard.
    void Attach(QWidget* window);

    static std::span<const KeyBinding> Bindings();
    // "Online users (F2)": the text that names a control with its key.
    static QString Describe(KeyCommand command);

private:
    Handler m_handler;
};
