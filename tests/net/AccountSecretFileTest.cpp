// "user.key": the account secret beside "user.dat", private to the owner and
// replaced whole.
#include "CAccountSecretFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each test runs with the current directory switched to a fresh temporary directory, where Path()
// is expected to resolve (see the first test), so no test reads or writes a real user.key; SetUp
// records the old directory before switching so TearDown can restore it.
class AccountSecretFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_strOld = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override { QDir::setCurrent(m_strOld); }

    static void Put(const QByteArray& bytes) {
        QFile f(CAccountSecretFile::Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An unopenable file yields an empty array, so a missing file and an empty one read alike.
    static QByteArray Contents() {
        QFile f(CAccountSecretFile::Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_strOld;
};

const std::string kSecret = "0123456789abcdef0123456789abcdef";

}  // namespace

TEST_F(AccountSecretFile, SavedBesideUserDataReadableByTheOwnerOnly) {
    EXPECT_EQ(CAccountSecretFile::Path(), QDir(m_dir.path()).filePath(QStringLiteral("user.key")));
    EXPECT_EQ(CAccountSecretFile::Load(), "");  // no file yet
    ASSERT_TRUE(CAccountSecretFile::Save(kSecret));
    EXPECT_EQ(Contents(), QByteArray::fromStdString(kSecret) + '\n');
    // Zero-initialised so the mode checks never read garbage if stat fails before the ASSERT stops
    // the test.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(CAccountSecretFile::Path()).constData(), &st), 0);
    // Masking with 0777 keeps only the permission bits; 0600 is read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(CAccountSecretFile::Load(), kSecret);

    // Replacing an existing file: the new secret, still private, and nothing
    // left beside it.
    ASSERT_EQ(::chmod(QFile::encodeName(CAccountSecretFile::Path()).constData(), 0644), 0);
    // The file was widened to 0644 just before, so a 0600 result shows Save sets the mode itself
    // rather than keeping the old one.
    ASSERT_TRUE(CAccountSecretFile::Save("ABCDEF0123456789"));
    EXPECT_EQ(CAccountSecretFile::Load(), "ABCDEF0123456789");
    ASSERT_EQ(::stat(QFile::encodeName(CAccountSecretFile::Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Hidden is included so a leftover dot-named temporary from the replacement would also be
    // caught.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("user.key")});
}

TEST_F(AccountSecretFile, WhatIsNotASecretReadsAsNone) {
    // Each pair is the file's bytes and what Load should return: too short, too long, a stray
    // character, or extra lines give none, while a leading blank, CRLF, or no line end still give
    // the secret.
    const std::pair<QByteArray, std::string> cases[] = {
        {"", ""},
        {"short\n", ""},
        {QByteArray(65, 'a'), ""},
        {"0123456789abcdef^0123\n", ""},
        {QByteArray::fromStdString(kSecret) + "\nmore lines\n", ""},
        {QByteArray::fromStdString(kSecret), kSecret},          // no line end
        {" " + QByteArray::fromStdString(kSecret) + "\r\n", kSecret},
        {QByteArray(4096, 'x'), ""},
    };
    for (const auto& [bytes, expected] : cases) {
        Put(bytes);
        // Only the first 40 bytes go into the failure message, so the 4096-byte case stays
        // readable.
        EXPECT_EQ(CAccountSecretFile::Load(), expected) << bytes.left(40).toStdString();
    }
}
