/*
 * Loads and saves the local user's fixed-size record as one block in user.dat, converting it with
 * DeserializeUserData and SerializeUserData. Loading returns 0 with the registration fields
 * cleared when the file is missing or too short to hold a TalkId; otherwise it returns 1, even
 * when a read error left the record untouched. Saving refuses a file without write permission,
 * writes to a temporary file beside it, flushes and closes that, renames it over the target and
 * then syncs the directory; on any failure the temporary file is removed. Error numbers become
 * user messages only when the two message functions know them; Report drops empty messages. The
 * disk calls are virtual so tests can make them fail.
 */
#include "CUserDataFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFileName[] = "user.dat";

// The error numbers treated as the file being held by someone else.
bool IsSharingError(int err) {
    return err == EBUSY || err == ETXTBSY || err == EAGAIN || err == EWOULDBLOCK || err == ENOLCK;
}

// Clears the registration fields, leaving the rest of the record alone.
void ClearRegistration(UserRecord& r) {
    // Only TalkId through Country are cleared; the other fields of the record keep their values.
    r.TalkId = 0;
    std::memset(r.Name, 0, sizeof r.Name);
    std::memset(r.Nickname, 0, sizeof r.Nickname);
    std::memset(r.Email, 0, sizeof r.Email);
    std::memset(r.AgeGroup, 0, sizeof r.AgeGroup);
    r.Gender = 0;
    std::memset(r.ZipCode, 0, sizeof r.ZipCode);
    std::memset(r.Country, 0, sizeof r.Country);
}

// Makes a finished rename last across a crash (best effort).
void SyncDirectory(const std::filesystem::path& dir) {
    // A relative file name has an empty parent, which means the current directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

CUserDataFile::CUserDataFile(Reporter reporter) : m_reporter(std::move(reporter)) {}

std::filesystem::path CUserDataFile::Path() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::current_path(ec);
    // If the current directory cannot be read, the bare name is used, which open still resolves
    // against the current directory.
    return ec ? std::filesystem::path(kFileName) : dir / kFileName;
}

std::string CUserDataFile::LoadFailureMessage(int err) {
    if (err == EIO) return "Hardware error";
    if (IsSharingError(err)) return "File Sharing violation";
    return {};
}

std::string CUserDataFile::SaveFailureMessage(int err) {
    if (err == EIO) return "File error:\nHardware error.";
    if (IsSharingError(err)) return "File error:\nSharing violation.";
    if (err == ENOSPC || err == EDQUOT) return "File error:\nDisk is full.";
    return {};
}

void CUserDataFile::Report(const std::string& message) const {
    if (!message.empty() && m_reporter) m_reporter(message);
}

ssize_t CUserDataFile::ReadFile(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }

ssize_t CUserDataFile::WriteFile(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int CUserDataFile::SyncFile(int fd) { return ::fsync(fd); }

int CUserDataFile::RenameFile(const char* from, const char* to) { return std::rename(from, to); }

int CUserDataFile::LoadUserData(UserRecord& record) {
    const std::filesystem::path path = Path();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // A missing file is not an error: the user registers.
        if (err == ENOENT) {
            ClearRegistration(record);
            return 0;
        }
        Report(LoadFailureMessage(err));
        return 1;
    }
    unsigned char block[kUserDataSize];
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so reading goes on until the block is full or
    // a read returns 0 at end of file; EINTR is retried.
    while (got < kUserDataSize) {
        const ssize_t n = ReadFile(fd, block + got, kUserDataSize - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            // Nothing of a read that failed is taken: the record stays as it was.
            Report(LoadFailureMessage(err));
            return 1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A 2-byte file, for example, is smaller than TalkId, so the registration is cleared and 0
    // returned just as for a missing file.
    if (got < sizeof record.TalkId) {
        // Not even a whole Vore ID: none is made up from the bytes there
        // are. The user registers as if there were no file.
        std::fprintf(stderr, "CUserDataFile::LoadUserData: %s holds %zu bytes, no Vore ID; registering anew\n",
                     path.c_str(), got);
        ClearRegistration(record);
        return 0;
    }
    // Only the bytes actually read are handed over.
    DeserializeUserData(record, block, got);
    return 1;
}

int CUserDataFile::SaveUserData(const UserRecord& record) {
    const std::filesystem::path path = Path();

    // A read-only file keeps its content: the replacing rename would not ask.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        // Both the mode's write bits and this process's own access are checked; SaveFailureMessage
        // has no text for EACCES, so this refusal reaches the user as no message.
        const bool writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
                              ::access(path.c_str(), W_OK) == 0;
        if (!writable) {
            Report(SaveFailureMessage(EACCES));
            return 1;
        }
    }

    // The temporary file lies in the target's directory so that the rename stays within one
    // filesystem; mkstemp replaces the six X's and creates the file.
    std::string temp = (path.parent_path() / ".user.dat.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Report(SaveFailureMessage(errno));
        return 1;
    }
    // The registration holds personal data: owner only, unless the file it
    // replaces was shared on purpose.
    ::fchmod(fd, exists ? (st.st_mode & 07777) : (S_IRUSR | S_IWUSR));

    unsigned char block[kUserDataSize];
    SerializeUserData(record, block);

    int err = 0;
    std::size_t written = 0;
    // EINTR is retried; a write of 0 bytes is taken as a full disk, so the loop cannot spin.
    while (written < kUserDataSize && err == 0) {
        const ssize_t n = WriteFile(fd, block + written, kUserDataSize - written);
        if (n < 0) {
            if (errno != EINTR) err = errno;
        } else if (n == 0) {
            err = ENOSPC;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    // Each step runs only if every earlier one succeeded, except close, which always runs so the
    // descriptor is never leaked.
    if (err == 0 && SyncFile(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && RenameFile(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        Report(SaveFailureMessage(err));
        return 1;
    }
    // Failures here are ignored; the result stays 1.
    SyncDirectory(path.parent_path());
    return 1;
}
