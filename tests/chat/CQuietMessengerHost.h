// A messenger host that sends everything, asks nothing and knows nobody:
// for pictures and benchmarks, where only the window's own work counts.
#pragma once

#include "CPrivateUnreadState.h"
#include "IPrivateMessengerHost.h"
#include "MessengerIds.h"

class CQuietMessengerHost : public IPrivateMessengerHost {
public:
    bool SendPrivateMessage(std::int32_t, const QString&) override { return true; }
    int MaxMessageLength(std::int32_t) override { return kMaxPrivateInput; }
    void ShowMessage(const QString&) override {}
    bool AskYesNo(const QString&) override { return false; }
    QString AskSaveFileName() override { return {}; }
    QString AskFileToSend() override { return {}; }
    bool FindUserAddress(std::int32_t, std::string*) override { return false; }
    std::string OwnFullName() const override { return {}; }
    CPrivateUnreadState& Unread() override { return unread; }
    QString LastSenderNick() const override { return lastNick; }
    std::int32_t LastSenderId() const override { return lastId; }

    CPrivateUnreadState unread;
    QString lastNick;
    std::int32_t lastId = 0;
};
