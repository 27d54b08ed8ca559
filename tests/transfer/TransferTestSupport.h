// What the transfer tests share: loopback addresses of their own, waiting
// on conditions while events run, files of random bytes, and a listener
// that records how its transfers ended.
#pragma once

#include "CFileTransfer.h"
#include "FakeAsker.h"
#include "TransferFraming.h"
#include "TransferIds.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>

namespace transfer_test {

// Not the client's port, so that a client running beside the tests keeps it.
constexpr quint16 kTestPort = 41905;

// 127.12.<pid>.<n>: each test of each run on addresses of its own.
inline QString Address() {
    static int next = 1;
    return QStringLiteral("127.12.%1.%2").arg(::getpid() % 250).arg(next++ % 250 + 1);
}

inline bool WaitUntil(const std::function<bool()>& condition, int ms = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(5);
    }
    return true;
}

inline QByteArray RandomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(static_cast<quint32>(size));
    for (qint64 i = 0; i < size; ++i) bytes[i] = static_cast<char>(gen.generate() & 0xFF);
    return bytes;
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under dir, relative.
inline QStringList FilesUnder(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A client's transfer side: a listener and its asker, with the texts its
// transfers ended with.
struct Client {
    explicit Client(const QString& saveDir) : asker(saveDir), transfer(&asker) {
        QObject::connect(&transfer, &CFileTransfer::TransferEnded, [this](const QString& text) { ended << text; });
    }
    bool Listen(const QString& address) {
        QString error;
        return transfer.Listen(QHostAddress(address), kTestPort, &error);
    }
    bool Idle() const { return transfer.RunningTransfers() == 0; }
    FakeAsker asker;
    CFileTransfer transfer;
    QStringList ended;
};

}  // namespace transfer_test
