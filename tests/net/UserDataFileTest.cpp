// "user.dat" in a directory of its own: layout on disk, a missing or short
// file, a read-only one, and every failure told apart by its cause.
#include "CUserDataFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A complete registration with every stored text field set, so loads and saves can be checked
// against all of them.
UserRecord Registered(std::int32_t id) {
    UserRecord r;
    r.TalkId = id;
    SetRecordText(r.Name, "Ann Smith");
    SetRecordText(r.Nickname, "annie");
    SetRecordText(r.Email, "ann@example.org");
    SetRecordText(r.AgeGroup, "20-25");
    r.Gender = 1;
    SetRecordText(r.ZipCode, "12345");
    SetRecordText(r.Country, "Canada");
    return r;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The exact bytes SerializeUserData writes for a record, used as the expected file content.
std::string Stored(const UserRecord& r) {
    unsigned char block[kUserDataSize];
    SerializeUserData(r, block);
    return std::string(reinterpret_cast<char*>(block), sizeof block);
}

// A file whose disk calls fail on request, with the error a real disk gives.
class CFaultyUserDataFile : public CUserDataFile {
public:
    using CUserDataFile::CUserDataFile;
    // A nonzero value makes the matching call fail with that errno; zero passes the call through
    // to the real one.
    int readError = 0;
    int writeError = 0;
    int syncError = 0;
    int renameError = 0;
    // Hands the real write one byte at a time, so a save succeeds only if the caller keeps looping
    // over short writes.
    bool oneByteWrites = false;
    // A write that reports no bytes and no error. The save must stop rather than retry forever,
    // and the tests expect it to be reported as a full disk.
    bool writeReturnsZero = false;

protected:
    ssize_t ReadFile(int fd, void* data, std::size_t size) override {
        if (readError) return Fail(readError);
        return CUserDataFile::ReadFile(fd, data, size);
    }
    ssize_t WriteFile(int fd, const void* data, std::size_t size) override {
        if (writeError) return Fail(writeError);
        if (writeReturnsZero) return 0;
        return CUserDataFile::WriteFile(fd, data, oneByteWrites ? 1 : size);
    }
    int SyncFile(int fd) override { return syncError ? static_cast<int>(Fail(syncError)) : CUserDataFile::SyncFile(fd); }
    int RenameFile(const char* from, const char* to) override {
        return renameError ? static_cast<int>(Fail(renameError)) : CUserDataFile::RenameFile(from, to);
    }

private:
    // Follows the POSIX convention of returning -1 with errno set, so the class under test reads
    // the error just as it would from the system call.
    static ssize_t Fail(int err) {
        errno = err;
        return -1;
    }
};

class UserDataFile : public ::testing::Test {
protected:
    // Each test runs inside a fresh mkdtemp directory, because CUserDataFile resolves user.dat
    // against the current directory; the old directory is saved so TearDown can return to it.
    void SetUp() override {
        char buf[PATH_MAX];
        ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
        m_oldDir = buf;
        std::string templ = (fs::temp_directory_path() / "quillo-userdata-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_dir = templ;
        fs::current_path(m_dir);
    }
    // Returns to the saved directory before removing, so later tests do not run from a deleted
    // one. Owner permissions are restored first, and the error_code overloads keep teardown from
    // throwing.
    void TearDown() override {
        fs::current_path(m_oldDir);
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }

    fs::path File() const { return m_dir / "user.dat"; }
    // Whatever is in the directory besides user.dat (left-over temporaries).
    std::vector<std::string> Others() const {
        // Any name here means a save left a temporary file beside user.dat; the tests expect this
        // list to be empty after both successful and failed saves.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().filename() != "user.dat") names.push_back(e.path().filename().string());
        return names;
    }
    // A reporter that appends each user-facing message, so tests can tell a reported failure from
    // a silent one.
    CUserDataFile::Reporter Record() {
        return [this](const std::string& m) { messages.push_back(m); };
    }

    std::vector<std::string> messages;
    fs::path m_dir;

private:
    fs::path m_oldDir;
};

TEST_F(UserDataFile, NoFileMeansRegisterAndClearsTheRegistration) {
    CUserDataFile file(Record());
    UserRecord r = Registered(77);
    SetRecordText(r.Address, "10.0.0.7");
    // Returns 0 when no file exists, which the caller treats as "register"; the registration
    // fields are cleared, but the address is not.
    EXPECT_EQ(file.LoadUserData(r), 0);
    EXPECT_EQ(r.TalkId, 0);
    EXPECT_EQ(RecordText(r.Name), "");
    EXPECT_EQ(RecordText(r.Country), "");
    EXPECT_EQ(r.Gender, 0);
    EXPECT_EQ(RecordText(r.Address), "10.0.0.7");  // not part of the registration
    EXPECT_TRUE(messages.empty());
}

TEST_F(UserDataFile, SaveWritesExactlyTheStoredForm) {
    CUserDataFile file(Record());
    UserRecord r = Registered(0);  // after the form, before the server's answer
    EXPECT_EQ(file.SaveUserData(r), 1);
    const std::string bytes = ReadAll(File());
    ASSERT_EQ(bytes.size(), kUserDataSize);
    EXPECT_EQ(bytes, Stored(r));
    // A TalkId of 0 is stored as four zero bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Others().empty());
    // Personal data: readable by its owner only.
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    UserRecord back;
    EXPECT_EQ(file.LoadUserData(back), 1);
    // Round trip: the loaded record serialises back to the same bytes.
    EXPECT_EQ(Stored(back), bytes);
}

TEST_F(UserDataFile, ConfirmationRewritesTheIdAndKeepsTheRest) {
    CUserDataFile file(Record());
    UserRecord r = Registered(0);
    file.SaveUserData(r);
    r.TalkId = 4711;
    file.SaveUserData(r);
    const std::string bytes = ReadAll(File());
    // 4711 is 0x1267, stored low byte first as 67 12 00 00.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x67\x12\0\0", 4));
    // The second save leaves everything after the id identical to the first.
    EXPECT_EQ(bytes.substr(4), Stored(Registered(0)).substr(4));
}

TEST_F(UserDataFile, AFourByteFileChangesOnlyTheId) {
    WriteAll(File(), std::string("\x2A\0\0\0", 4));
    CUserDataFile file(Record());
    UserRecord r = Registered(9);
    EXPECT_EQ(file.LoadUserData(r), 1);  // no registration form
    // 0x2A is read as the id 42, and the other fields keep what Registered(9) set, since a short
    // block changes only what it covers.
    EXPECT_EQ(r.TalkId, 42);
    EXPECT_EQ(Stored(r).substr(4), Stored(Registered(9)).substr(4));
    EXPECT_TRUE(messages.empty());
}

// Fewer bytes than a Vore ID: no ID is made up from part of one; the user
// registers, as without a file, and the log says why.
TEST_F(UserDataFile, AFileTooShortForAVoreIdMeansRegister) {
    // Zero, one and three bytes, all fewer than the four-byte id.
    for (const std::string& bytes : {std::string(), std::string("\x2A", 1), std::string("\x2A\x01\x02", 3)}) {
        SCOPED_TRACE(bytes.size());
        WriteAll(File(), bytes);
        CUserDataFile file(Record());
        UserRecord r = Registered(9);
        testing::internal::CaptureStderr();
        // Returns 0 and clears the record, as happens with no file. The reason goes to stderr,
        // where the log must name LoadUserData, while the reporter stays silent.
        EXPECT_EQ(file.LoadUserData(r), 0);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.TalkId, 0);
        EXPECT_EQ(RecordText(r.Name), "");
        EXPECT_NE(log.find("CUserDataFile::LoadUserData"), std::string::npos);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(UserDataFile, ALongerFileIsReadForItsFirst228Bytes) {
    // 1000 extra bytes after a full block; only the first block is read.
    WriteAll(File(), Stored(Registered(5)) + std::string(1000, 'x'));
    CUserDataFile file(Record());
    UserRecord r;
    EXPECT_EQ(file.LoadUserData(r), 1);
    EXPECT_EQ(Stored(r), Stored(Registered(5)));
}

TEST_F(UserDataFile, AReadOnlyFileKeepsItsContentSilently) {
    const std::string old = Stored(Registered(5));
    WriteAll(File(), old);
    // Without owner write permission, the save cannot replace the file.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read);
    CUserDataFile file(Record());
    // The save still returns 1 here, keeps the old content, reports nothing and leaves no
    // temporary file.
    EXPECT_EQ(file.SaveUserData(Registered(6)), 1);
    EXPECT_EQ(ReadAll(File()), old);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Others().empty());
}

TEST_F(UserDataFile, TheReplacementKeepsTheModeOfTheFileItReplaces) {
    WriteAll(File(), Stored(Registered(5)));
    // Mode 0640, which differs from the 0600 a new file gets, so the check shows that the mode is
    // copied rather than defaulted.
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(File(), shared);
    CUserDataFile(Record()).SaveUserData(Registered(6));
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, shared);
}

TEST_F(UserDataFile, SaveFailuresAreToldApartByCause) {
    struct Case {
        const char* where;
        int err;
        const char* message;  // nullptr: none
    };
    // The busy errors EBUSY, ETXTBSY and EAGAIN share the sharing message, and ENOSPC and EDQUOT
    // share the full-disk one. EACCES, EFBIG and EXDEV are silent. A cause gives the same text
    // whether write, sync or rename failed.
    const Case cases[] = {
        {"write", EIO, "File error:\nHardware error."},
        {"write", EBUSY, "File error:\nSharing violation."},
        {"write", ETXTBSY, "File error:\nSharing violation."},
        {"write", EAGAIN, "File error:\nSharing violation."},
        {"write", ENOSPC, "File error:\nDisk is full."},
        {"write", EDQUOT, "File error:\nDisk is full."},
        {"write", EACCES, nullptr},
        {"write", EFBIG, nullptr},
        {"sync", ENOSPC, "File error:\nDisk is full."},
        {"sync", EIO, "File error:\nHardware error."},
        {"rename", EBUSY, "File error:\nSharing violation."},
        {"rename", EXDEV, nullptr},
    };
    const std::string old = Stored(Registered(5));
    for (const Case& c : cases) {
        // The old file is rewritten before each case, so one case's outcome cannot affect the
        // next.
        WriteAll(File(), old);
        messages.clear();
        CFaultyUserDataFile file(Record());
        if (std::string(c.where) == "write") file.writeError = c.err;
        if (std::string(c.where) == "sync") file.syncError = c.err;
        if (std::string(c.where) == "rename") file.renameError = c.err;
        // The save returns 1 even when it fails; the outcome shows only through the reporter and
        // the unchanged file.
        EXPECT_EQ(file.SaveUserData(Registered(6)), 1);
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(messages, expected) << c.where << " " << std::strerror(c.err);
        // The old registration is whole, and nothing is left behind.
        EXPECT_EQ(ReadAll(File()), old) << c.where << " " << std::strerror(c.err);
        EXPECT_TRUE(Others().empty()) << c.where << " " << std::strerror(c.err);
    }
}

TEST_F(UserDataFile, AFailedFirstSaveLeavesNoFile) {
    CFaultyUserDataFile file(Record());
    file.writeError = ENOSPC;
    file.SaveUserData(Registered(0));
    // With no earlier file, a failed save must not create one, not even an empty or partial
    // user.dat.
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(messages, std::vector<std::string>{"File error:\nDisk is full."});
}

TEST_F(UserDataFile, PiecemealWritesStillWriteTheWholeBlock) {
    CFaultyUserDataFile file(Record());
    file.oneByteWrites = true;
    file.SaveUserData(Registered(8));
    // One-byte writes, repeated until the block is done, still produce the whole block.
    EXPECT_EQ(ReadAll(File()), Stored(Registered(8)));

    CFaultyUserDataFile stuck(Record());
    stuck.writeReturnsZero = true;  // a disk that takes nothing more
    stuck.SaveUserData(Registered(9));
    // The stuck save leaves the block from the first save intact.
    EXPECT_EQ(ReadAll(File()), Stored(Registered(8)));
    EXPECT_EQ(messages, std::vector<std::string>{"File error:\nDisk is full."});
}

TEST_F(UserDataFile, LoadFailuresAreToldApartByCause) {
    struct Case {
        int err;
        const char* message;
    };
    // Load messages differ from save messages: they have no "File error:" prefix and no trailing
    // period. EBUSY and EAGAIN share one text, and ENOSPC and EINVAL give none.
    const Case cases[] = {
        {EIO, "Hardware error"},
        {EBUSY, "File Sharing violation"},
        {EAGAIN, "File Sharing violation"},
        {ENOSPC, nullptr},
        {EINVAL, nullptr},
    };
    WriteAll(File(), Stored(Registered(5)));
    for (const Case& c : cases) {
        messages.clear();
        CFaultyUserDataFile file(Record());
        file.readError = c.err;
        UserRecord r = Registered(9);
        EXPECT_EQ(file.LoadUserData(r), 1) << std::strerror(c.err);  // goes on as registered
        // A failed read leaves every field of the passed record as it was.
        EXPECT_EQ(Stored(r), Stored(Registered(9))) << std::strerror(c.err);
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(messages, expected) << std::strerror(c.err);
    }
}

TEST_F(UserDataFile, AnUnreadableFileIsNotAMissingOne) {
    // A directory in the file's place: it exists, so no registration form.
    fs::create_directory(File());
    CUserDataFile file(Record());
    UserRecord r = Registered(9);
    EXPECT_EQ(file.LoadUserData(r), 1);
    // The id set before the call survives, and nothing is reported.
    EXPECT_EQ(r.TalkId, 9);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UserDataFile, ThePathFollowsTheCurrentDirectory) {
    CUserDataFile file(Record());
    file.SaveUserData(Registered(1));
    fs::create_directory(m_dir / "other");
    fs::current_path(m_dir / "other");
    // Path() is computed from the current directory at each call, not fixed when the object was
    // made.
    EXPECT_EQ(CUserDataFile::Path(), m_dir / "other" / "user.dat");
    UserRecord r = Registered(9);
    // The same object now finds no file and returns 0. It then saves into the new directory and
    // leaves the first file as it was.
    EXPECT_EQ(file.LoadUserData(r), 0);
    file.SaveUserData(Registered(2));
    EXPECT_EQ(ReadAll(m_dir / "other" / "user.dat"), Stored(Registered(2)));
    EXPECT_EQ(ReadAll(File()), Stored(Registered(1)));
}

}  // namespace
