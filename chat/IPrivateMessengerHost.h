// What the private messenger asks of the window that owns it (the main
// window, through its messenger bridge). Tests fake it.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

struct CPrivateUnreadState;

class IPrivateMessengerHost {
public:
    virtual ~IPrivateMessengerHost() = default;

    // Request 77 on the lobby connection: own nick, recipient, text, own
    // Vore ID. False when it was not sent.
    virtual bool SendPrivateMessage(std::int32_t recipientId, const QString& text) = 0;
    // The longest text (in characters) that request 77 to recipientId carries.
    virtual int MaxMessageLength(std::int32_t recipientId) = 0;

    // The skinned OK box and the Yes/No box, owned by the messenger.
    virtual void ShowMessage(const QString& text) = 0;
    virtual bool AskYesNo(const QString& text) = 0;
    // The file dialogs; an empty path: the user cancelled.
    virtual QString AskSaveFileName() = 0;
    virtual QString AskFileToSend() = 0;

    // The address of a listed user; false when the user is not known.
    virtual bool FindUserAddress(std::int32_t talkId, std::string* address) = 0;
    // The local user's full name (it signs file transfers).
    virtual std::string OwnFullName() const = 0;

    // The unread private messages and the last sender.
    virtual CPrivateUnreadState& Unread() = 0;
    virtual QString LastSenderNick() const = 0;
    virtual std::int32_t LastSenderId() const = 0;
};
