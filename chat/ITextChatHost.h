// What the room chat window asks of the window that owns it (the main
// window, through the room view).
#pragma once

#include <QString>

class ITextChatHost {
public:
    virtual ~ITextChatHost() = default;

    // The user sends text (at most 256 characters, never empty): the host
    // forms the room line from it, shows that line with AddChatLine(line,
    // true) and sends it to the room.
    virtual void SendRoomChatLine(const QString& text) = 0;

    // Return was pressed in the input box: while the user is in the room,
    // the host runs the dialog's SendInput.
    virtual void ChatReturnPressed() = 0;
};
