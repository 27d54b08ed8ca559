// Whole-program start-up until the login request leaves: the client
// ("quillo -min --server HOST", a stored registration in its working
// directory) against a bare Qt dialog program started the same way. A
// listener on HOST port 1702 takes the time from the start of the process to
// the first bytes that arrive.
//
//   bench_startup --quillo PATH --bare PATH [--runs N] [--host ADDR]
//
// The display is whatever QT_QPA_PLATFORM / DISPLAY say (offscreen when
// neither is set).
#include "UserRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

struct Stats {
    double min, median, mean;
};

Stats Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    return {v.front(), v[v.size() / 2], mean};
}

void WriteUserData(const QString& dir) {
    UserRecord r;
    r.TalkId = 1001;
    SetRecordText(r.Name, "Ada Lovelace");
    SetRecordText(r.Nickname, "ada");
    SetRecordText(r.Email, "ada@example.org");
    SetRecordText(r.AgeGroup, "20-25");
    r.Gender = 1;
    SetRecordText(r.ZipCode, "12345");
    SetRecordText(r.Country, "Algeria");
    unsigned char bytes[kUserDataSize];
    SerializeUserData(r, bytes);
    QFile f(dir + "/user.dat");
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(bytes), kUserDataSize);
}

// Milliseconds from the start of program to its first bytes on the
// listener, or -1.
double TimeOneRun(const QString& program, const QStringList& args, const QString& host) {
    QTcpServer listener;
    if (!listener.listen(QHostAddress(host), 1702)) {
        std::fprintf(stderr, "cannot listen on %s:1702\n", qPrintable(host));
        return -1;
    }
    QTemporaryDir dir;
    WriteUserData(dir.path());
    QProcess process;
    process.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM") && !env.contains("DISPLAY")) env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUILLO_NO_SOUND", "1");
    if (!env.contains("XDG_RUNTIME_DIR")) env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("QUILLO_ENDPOINT_DIR", dir.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());

    double elapsedMs = -1;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    QTcpSocket* peer = nullptr;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        peer = listener.nextPendingConnection();
        auto arrived = [&] {
            if (elapsedMs < 0 && peer->bytesAvailable() > 0) {
                elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                loop.quit();
            }
        };
        QObject::connect(peer, &QTcpSocket::readyRead, arrived);
        arrived();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    clock.start();
    process.start(program, args);
    deadline.start(30000);
    loop.exec();
    process.disconnect();
    if (elapsedMs < 0) std::fprintf(stderr, "%s: no bytes (%s)\n", qPrintable(program), qPrintable(process.errorString()));
    process.kill();
    process.waitForFinished(5000);
    return elapsedMs;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString quillo, bare, host = "127.64.0.1";
    int runs = 15;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        // Absolute: each program starts in a working directory of its own.
        if (args[i] == "--quillo") quillo = QFileInfo(args[i + 1]).absoluteFilePath();
        else if (args[i] == "--bare") bare = QFileInfo(args[i + 1]).absoluteFilePath();
        else if (args[i] == "--runs") runs = args[i + 1].toInt();
        else if (args[i] == "--host") host = args[i + 1];
    }
    if (quillo.isEmpty() || bare.isEmpty() || runs < 1) {
        std::fprintf(stderr, "usage: bench_startup --quillo PATH --bare PATH [--runs N] [--host ADDR]\n");
        return 2;
    }
    std::vector<double> client, yardstick;
    // One unmeasured start of each warms the file cache.
    TimeOneRun(quillo, {"-min", "--server", host}, host);
    TimeOneRun(bare, {host}, host);
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that a busy moment of the machine touches both.
        const double c = TimeOneRun(quillo, {"-min", "--server", host}, host);
        const double b = TimeOneRun(bare, {host}, host);
        if (c < 0 || b < 0) {
            std::fprintf(stderr, "run %d failed (client %.1f ms, bare %.1f ms)\n", i, c, b);
            return 1;
        }
        client.push_back(c);
        yardstick.push_back(b);
    }
    const Stats c = Summarise(client), b = Summarise(yardstick);
    std::printf("start-up until the first bytes reach the lobby port, %d runs each\n", runs);
    std::printf("  %-28s min %7.1f ms  median %7.1f ms  mean %7.1f ms\n", "quillo -min (login request)", c.min,
                c.median, c.mean);
    std::printf("  %-28s min %7.1f ms  median %7.1f ms  mean %7.1f ms\n", "bare Qt dialog", b.min, b.median, b.mean);
    std::printf("  ratio of medians: %.2f\n", c.median / b.median);
    return 0;
}
