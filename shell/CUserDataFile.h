// "user.dat": the local user's registration between runs, 228 bytes in the
// current directory (the record's stored form, see UserRecord.h). The path is
// rebuilt on every call, so it follows the current directory.
//
// Saving never leaves a half-written file: the block goes to a temporary file
// beside it, is flushed to the disk, and then replaces the old file in one
// rename. A file that is read-only keeps its content. Failures are told apart
// by their cause; those the user must hear of go to the reporter (the
// client's message box), the others pass silently, as the user can do
// nothing about them.
//
// Standard library and POSIX only.
#pragma once

#include "UserRecord.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

class CUserDataFile {
public:
    using Reporter = std::function<void(const std::string& message)>;

    explicit CUserDataFile(Reporter reporter = {});
    virtual ~CUserDataFile() = default;

    // Reads the file into record: 0 when there is no file, or one too short
    // to hold a Vore ID (TalkId to Country are cleared; the user must
    // register), 1 otherwise. A file shorter than 228 bytes changes only what
    // it covers.
    int LoadUserData(UserRecord& record);

    // Writes the 228 bytes of record; always 1.
    int SaveUserData(const UserRecord& record);

    // The file in the current directory.
    static std::filesystem::path Path();

    // The message for a failure with the system error err (empty: none).
    static std::string LoadFailureMessage(int err);
    static std::string SaveFailureMessage(int err);

protected:
    // The calls that touch the disk, so that a test can make one fail with
    // the error it wants to see handled.
    virtual ssize_t ReadFile(int fd, void* data, std::size_t size);
    virtual ssize_t WriteFile(int fd, const void* data, std::size_t size);
    virtual int SyncFile(int fd);
    virtual int RenameFile(const char* from, const char* to);

private:
    void Report(const std::string& message) const;

    Reporter m_reporter;
};
