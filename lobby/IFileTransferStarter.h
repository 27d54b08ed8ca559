// The peer file-transfer listener as the online-users window uses it: start
// sending one file to another user. The main window hands the window its
// listener (or none) at creation.
#pragma once

#include <QString>

#include <string>

class IFileTransferStarter {
public:
    virtual ~IFileTransferStarter() = default;

    // Starts sending the file at path to address (dotted) on port, signed
    // with senderName. True when the transfer started. On failure,
    // errorText holds the text to show the user, or stays empty when the
    // failure has no text of its own.
    virtual bool StartSend(const std::string& address, const QString& path, const std::string& senderName,
                           int port, QString* errorText) = 0;
};
