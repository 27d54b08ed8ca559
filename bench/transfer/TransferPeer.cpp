// One side of a benchmark transfer, as a process of its own:
//   TransferPeer receive ADDR PORT DIR   accept one file into DIR, then exit
//   TransferPeer send ADDR PORT FILE     send FILE, then exit
//   TransferPeer plain-receive ADDR PORT OUT / plain-send ADDR PORT FILE
//                                        the same bytes over a plain socket
// The transfer modes use the client's own listener and transfer threads
// with a user who always accepts. Prints the seconds the transfer took.
#include "CFileTransfer.h"
#include "ITransferAsker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Accepts every offer without asking, saves each incoming file under m_dir by its offered name,
// prints messages to stderr and gives no progress object (nullptr).
class AlwaysYes : public ITransferAsker {
public:
    explicit AlwaysYes(QString dir) : m_dir(std::move(dir)) {}
    bool AskAccept(const QString&) override { return true; }
    QString ChooseSavePath(const QString& name) override { return QDir(m_dir).filePath(name); }
    void ShowMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    ITransferProgress* CreateProgress(std::function<void()>) override { return nullptr; }

private:
    QString m_dir;
};

// host must be dotted IPv4 text; the port is put into network byte order.
sockaddr_in Address(const char* host, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host, &a.sin_addr);
    return a;
}

int PlainReceive(const char* host, int port, const char* out) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = Address(host, port);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0) return 1;
    // The parent waits for "ready" before starting the sender; the flush is needed because stdout
    // into a pipe is block-buffered, so the line would otherwise sit unseen while accept blocks.
    std::printf("ready\n");
    std::fflush(stdout);
    const int s = ::accept(listener, nullptr, nullptr);
    QElapsedTimer t;
    // Timing starts after accept, so the wait for the sender is left out.
    t.start();
    const int fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char> buffer(50000);
    // The copy ends when read returns 0, that is, when the sender closes its socket, or on a read
    // error.
    for (ssize_t n; (n = ::read(s, buffer.data(), buffer.size())) > 0;)
        if (::write(fd, buffer.data(), static_cast<size_t>(n)) != n) return 1;
    ::close(fd);
    std::printf("%.3f\n", t.elapsed() / 1000.0);
    return 0;
}

// Does no timing itself, so it prints nothing on success.
int PlainSend(const char* host, int port, const char* file) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Address(host, port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
    const int fd = ::open(file, O_RDONLY);
    std::vector<char> buffer(50000);
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(s, buffer.data() + done, static_cast<size_t>(n - done));
            if (w <= 0) return 1;
            done += w;
        }
    ::close(s);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: TransferPeer receive|send|plain-receive|plain-send ADDR PORT PATH\n");
        return 2;
    }
    const QString mode = QString::fromLatin1(argv[1]);
    const int port = std::atoi(argv[3]);
    // The plain modes return before any QCoreApplication exists, so no Qt event loop is involved.
    if (mode == QLatin1String("plain-receive")) return PlainReceive(argv[2], port, argv[4]);
    if (mode == QLatin1String("plain-send")) return PlainSend(argv[2], port, argv[4]);

    QCoreApplication app(argc, argv);
    // In receive mode argv[4] is the directory that received files are saved into.
    AlwaysYes asker(QString::fromLocal8Bit(argv[4]));
    CFileTransfer transfer(&asker);
    QElapsedTimer t;
    // Prints the elapsed seconds and ends the event loop with exit code 1 if the end text is
    // empty, 0 otherwise.
    QObject::connect(&transfer, &CFileTransfer::TransferEnded, [&](const QString& text) {
        std::printf("%.3f\n", t.elapsed() / 1000.0);
        QCoreApplication::exit(text.isEmpty() ? 1 : 0);
    });
    QString error;
    if (mode == QLatin1String("receive")) {
        if (!transfer.Listen(QHostAddress(QString::fromLatin1(argv[2])), static_cast<quint16>(port), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        // Started after "ready", so the receiver's time also covers the sender's start and
        // connection.
        t.start();
    } else {
        // Started before StartSend, so connecting and setup count towards the sender's time.
        t.start();
        if (!transfer.StartSend(argv[2], QString::fromLocal8Bit(argv[4]), "Bench", port, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return app.exec();
}
