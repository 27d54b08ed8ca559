// "user.key": the secret of the local user's account (see ProtocolState.h),
// in the current directory beside "user.dat", which keeps its own layout.
// One line of text, readable and writable by the owner only, replaced
// atomically (QSaveFile: a temporary file beside it, flushed, then renamed
// over the old one), so that a crash leaves the old secret or the new one.
#pragma once

#include <QString>

#include <string>

class CAccountSecretFile {
public:
    static constexpr const char* kFileName = "user.key";

    // The file in the current directory.
    static QString Path();

    // The stored secret; empty when there is no file or what it holds is not
    // a secret.
    static std::string Load();

    // Replaces the file with secret. False when it could not be written (the
    // old file, if any, is then unchanged).
    static bool Save(const std::string& secret);
};
