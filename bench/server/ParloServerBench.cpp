// parlo_server_bench: starts parlo-server on a loopback address of its own
// and drives N protocol clients (default 2000) from this one process. They
// connect at once, log in as new users and keep alive every 5 s, as the
// client does. Two probe clients, logged in first, exchange timed private
// messages all along: during the login storm and for a steady period after.
//
// Figures printed: time until every client has its own record (logged in),
// time until a probe has seen every user (presence converged), the server's
// memory (VmRSS now, VmHWM peak), and the private-message delays.
//
// The probes run in a second process (this program again), so that their
// delays are not those of a process busy with thousands of sockets.
//
//   parlo_server_bench [--clients N] [--steady-s S] [--pm-interval-ms MS]
//                      [--server PATH] [--verbose]
#include "CEpollLoop.h"
#include "CMsg.h"
#include "CMsgDecoder.h"
#include "MsgCodec.h"
#include "MsgTypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Milliseconds between keep-alives; each client's next one is due this long after login or after
// its last keep-alive.
constexpr int kKeepAliveMs = 5000;
// Longest wait, 180 s, for every load client to log in.
constexpr int kStormTimeoutMs = 180000;

// steady_clock reads the system-wide monotonic clock on Linux. That lets a CONVERGED time printed
// by the probe process be subtracted from stormStartUs taken in this process.
qint64 NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Ends every field with '^' and writes an empty field as NULL. Compose({"35", "7"}) gives "35^7^",
// and Compose({"a", ""}) gives "a^NULL^".
std::string Compose(std::initializer_list<std::string> fields) {
    std::string out;
    for (const std::string& f : fields) out += (f.empty() ? std::string("NULL") : f) + '^';
    return out;
}

struct Stats {
    std::vector<double> delaysMs;
    void Add(double ms) { delaysMs.push_back(ms); }
    // Takes index k = floor(q·n), clamped to n−1, and finds that element with nth_element on a
    // copy, leaving delaysMs in arrival order. For 200 delays, q = 0.99 gives k = 198 and q = 0.5
    // gives k = 100. With no delays it returns 0.
    double Quantile(double q) const {
        if (delaysMs.empty()) return 0;
        std::vector<double> v = delaysMs;
        std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
        std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
        return v[k];
    }
    double Max() const { return delaysMs.empty() ? 0 : *std::max_element(delaysMs.begin(), delaysMs.end()); }
};

// What a client does with the texts it receives.
struct ClientState {
    int index = 0;  // < 0 for the probes
    // Set from field 2 of the Registered reply; 0 until then.
    int id = 0;
    bool loggedIn = false;
    bool closed = false;
    // Steady-clock microseconds at which the next keep-alive is due.
    qint64 nextKeepAliveUs = 0;
    int usersSeen = 0;  // records received (for the probes)
    std::string nickname;
};

std::string Wire(const std::string& text) {
    CMsg msg;
    msg.m_strText = text;
    return msg.Serialize();
}

// Ten fields, each ending in '^', followed by "cpp" with no separator after it; the nickname goes
// into three of the fields.
std::string LoginText(const std::string& nickname) {
    return Compose({"30", "0", "Bench " + nickname, nickname, nickname + "@bench", "20-25", "0", "1000", "Nowhere",
                    "20"}) +
           "cpp";
}

// A probe: an ordinary Qt socket, as the client uses.
struct ProbeClient : ClientState {
    QTcpSocket* socket = nullptr;
    CMsgDecoder decoder;

    // All signal connections are removed first, so abort cannot reach the disconnected handler set
    // in RunProbes, which exits the application with code 1.
    ~ProbeClient() {
        if (!socket) return;
        socket->disconnect();
        socket->abort();
        delete socket;
    }
    void Send(const std::string& text) {
        std::string wire = Wire(text);
        socket->write(wire.data(), static_cast<qint64>(wire.size()));
    }
};

// One of the many: a plain non-blocking socket in the epoll set, so that the
// benchmark's own side costs little and the figures are the server's.
struct LoadClient : ClientState, CEpollLoop::Handler {
    // Stays -1 until Start, and the destructor then does nothing.
    int fd = -1;
    // The handle returned by CEpollLoop::Add; Start treats 0 as failure.
    std::uint64_t watch = 0;
    bool connected = false;
    CMsgDecoder decoder;
    // Wire bytes the kernel has not accepted yet; Pump sends them from the front.
    std::string outbox;
    // Set by main: onText runs for every decoded text, onClosed once when the client fails.
    std::function<void(LoadClient&, const std::string&)> onText;
    std::function<void(LoadClient&)> onClosed;

    ~LoadClient() override {
        if (fd < 0) return;
        CEpollLoop::Instance().Remove(watch, fd);
        ::close(fd);
    }

    // Binding before connect fixes the source address. On a non-blocking socket connect normally
    // fails with EINPROGRESS, and the outcome arrives later as an epoll event. On any failure fd
    // stays set, so the destructor still closes it.
    bool Start(const QString& local, const QString& server, int port) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in a{}, b{};
        a.sin_family = b.sin_family = AF_INET;
        ::inet_pton(AF_INET, local.toLatin1().constData(), &a.sin_addr);
        ::inet_pton(AF_INET, server.toLatin1().constData(), &b.sin_addr);
        b.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        // EINPROGRESS is the usual answer here, not a failure.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0 && errno != EINPROGRESS) return false;
        // Write readiness is watched as well, because it reports that the connection attempt has
        // finished.
        watch = CEpollLoop::Instance().Add(fd, EPOLLIN | EPOLLOUT, this);
        return watch != 0;
    }

    // Queues the text and tries to send right away rather than waiting for an epoll event.
    void Send(const std::string& text) {
        outbox += Wire(text);
        Pump();
    }

    // Sends until the outbox is empty or send accepts nothing. EPOLLOUT stays requested only while
    // bytes remain. If 300 bytes are queued and send takes 200, the other 100 wait for the next
    // EPOLLOUT event, which calls Pump again.
    void Pump() {
        while (!outbox.empty()) {
            ssize_t n = ::send(fd, outbox.data(), outbox.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            outbox.erase(0, static_cast<std::size_t>(n));
        }
        CEpollLoop::Instance().Modify(watch, fd, EPOLLIN | (outbox.empty() ? 0u : EPOLLOUT));
    }

    // The closed flag makes this run once. The descriptor leaves the epoll set but stays open
    // until the destructor, and onClosed lets main count the drop.
    void Fail() {
        if (closed) return;
        closed = true;
        CEpollLoop::Instance().Remove(watch, fd);
        if (onClosed) onClosed(*this);
    }

    // The first write, error or hang-up event before the client is connected carries the connect
    // result, read from SO_ERROR. On success the login text goes out and the first keep-alive is
    // scheduled 5 s ahead; reading waits for a later event.
    void OnEpollEvent(std::uint32_t events) override {
        if (closed) return;
        if (!connected && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
            int error = 0;
            socklen_t len = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
            if (error != 0) {
                Fail();
                return;
            }
            connected = true;
            nextKeepAliveUs = NowUs() + kKeepAliveMs * 1000LL;
            Send(LoginText(nickname));
            return;
        }
        if (events & EPOLLOUT) Pump();
        if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
            char buffer[65536];
            // Reads until recv reports EAGAIN or EWOULDBLOCK, so every byte available now is fed.
            // A return of 0, meaning the peer closed, or any other error makes the client fail.
            for (;;) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
                    continue;
                }
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    Fail();
                    return;
                }
                break;
            }
            // Decoding starts only once reading stops, and each decoded CMsg may carry several
            // texts.
            CMsg msg;
            while (decoder.Next(msg))
                for (const std::string& t : msg.m_lstTexts) onText(*this, t);
        }
    }
};

// Defaults; main clamps any values given on the command line.
struct Options {
    int clients = 2000;
    int steadyS = 15;
    int pmIntervalMs = 20;
    QString server = QStringLiteral(PARLO_SERVER_PATH);
    bool verbose = false;
};

// Returns the first number after key in /proc/<pid>/status, so a line "VmRSS:   12345 kB" gives
// 12345. Gives -1 if the file cannot be read or the key is missing.
long ProcKb(qint64 pid, const char* key) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(static_cast<int>(strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// User and system CPU time of a process so far, in milliseconds.
double ProcCpuMs(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QByteArray line = f.readAll();
    // Splitting after the ')' that closes the command name avoids spaces inside the name. The list
    // then starts at the state field, so indices 11 and 12 hold utime and stime in clock ticks;
    // 250 ticks at 100 per second give 2500 ms.
    QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    // "?" if /proc/loadavg cannot be read.
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toStdString() : std::string("?");
}

// Runs the event loop until done() or the time is up. (The processEvents
// overload with a time limit spins instead of sleeping.)
template <typename Done>
bool WaitFor(Done done, qint64 timeoutMs) {
    QElapsedTimer t;
    t.start();
    // Each pass arms a single-shot timer of 1 to 50 ms, so that waiting for events returns in time
    // to recheck done and the deadline. With 30 ms left the timer is set to 30 ms.
    while (!done() && t.elapsed() < timeoutMs) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(static_cast<int>(std::clamp<qint64>(timeoutMs - t.elapsed(), 1, 50)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Reports the state at return, not whether time ran out.
    return done();
}

// The probe process: two clients and nothing else, so that the delays it
// measures are not those of a process busy with thousands of sockets. It
// takes commands on stdin ("storm", "expect N", "steady", "report") and
// answers on stdout ("READY", "CONVERGED <us>", "STATS ...").
int RunProbes(const QString& serverAddress, const QString& prefix, int intervalMs) {
    // The phase picks which Stats a delay goes into; delays that arrive while Idle are dropped.
    enum class Phase { Idle, Storm, Steady } phase = Phase::Idle;
    Stats stormPm, steadyPm;
    int pmSent = 0;
    // -1 means no count is awaited; "expect N" sets it.
    int expected = -1;

    auto send = [](ProbeClient& c, const std::string& text) { c.Send(text); };
    ProbeClient probes[2];
    ProbeClient& sender = probes[0];
    ProbeClient& receiver = probes[1];
    // Registered gives the client its id. UserInfo raises usersSeen and marks the client logged in
    // when its own id comes back. When the receiver's count reaches expected it prints CONVERGED
    // once and resets expected to -1. A private message whose body starts with "t=" yields the
    // delay since the time written after it.
    auto handle = [&](ProbeClient& c, const std::string& t) {
        int type = GetMsgType(t);
        if (type == ServerMsg::Registered) {
            c.id = MsgToInt(GetMsgField(t, 2));
        } else if (type == ServerMsg::UserInfo) {
            ++c.usersSeen;
            if (!c.loggedIn && MsgToInt(GetMsgField(t, 2)) == c.id) c.loggedIn = true;
            if (&c == &receiver && expected >= 0 && c.usersSeen >= expected) {
                std::printf("CONVERGED %lld\n", static_cast<long long>(NowUs()));
                std::fflush(stdout);
                expected = -1;
            }
        } else if (type == ServerMsg::PrivateMessage) {
            std::string body = GetMsgField(t, 3);
            // rfind from position 0 works as a prefix test.
            if (body.rfind("t=", 0) == 0 && phase != Phase::Idle) {
                double ms = static_cast<double>(NowUs() - std::stoll(body.substr(2))) / 1000.0;
                (phase == Phase::Storm ? stormPm : steadyPm).Add(ms);
            }
        }
    };
    for (int i = 0; i < 2; ++i) {
        ProbeClient& c = probes[i];
        // Probes get the negative indexes -1 and -2.
        c.index = -1 - i;
        c.nickname = "probe" + std::to_string(i + 1);
        c.socket = new QTcpSocket;
        // The probes bind to host numbers 2 and 3 of the prefix, next to the server on 1.
        c.socket->bind(QHostAddress(prefix + QString::number(2 + i)), 0);
        // The probe sends far more often than a person types: without this
        // its own small segments would wait for acknowledgements.
        c.socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The lambdas keep the element's address; the probes array lives until RunProbes returns,
        // after exec.
        ProbeClient* raw = &c;
        QObject::connect(c.socket, &QTcpSocket::connected, [raw] {
            raw->Send(LoginText(raw->nickname));
            raw->nextKeepAliveUs = NowUs() + kKeepAliveMs * 1000LL;
        });
        // A probe losing its link ends the probe process with code 1, so main gets no STATS lines.
        QObject::connect(c.socket, &QTcpSocket::disconnected, [] {
            std::fprintf(stderr, "probe: the server closed a probe's link\n");
            QCoreApplication::exit(1);
        });
        QObject::connect(c.socket, &QTcpSocket::readyRead, [&, raw] {
            QByteArray bytes = raw->socket->readAll();
            raw->decoder.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            CMsg msg;
            while (raw->decoder.Next(msg))
                for (const std::string& t : msg.m_lstTexts) handle(*raw, t);
        });
        c.socket->connectToHost(serverAddress, 1702);
    }
    // Events are processed while waiting, so the connects and logins can finish within the 10 s.
    if (!WaitFor([&] { return sender.loggedIn && receiver.loggedIn; }, 10000)) {
        std::fprintf(stderr, "probe: could not log in\n");
        return 1;
    }
    // Records received during the probes' own logins do not count toward "expect N".
    receiver.usersSeen = 0;

    QTimer keepAlive;
    // Checked every 100 ms, so a probe's keep-alive goes out at most about 100 ms late.
    QObject::connect(&keepAlive, &QTimer::timeout, [&] {
        for (ProbeClient& c : probes) {
            if (NowUs() >= c.nextKeepAliveUs) {
                send(c, Compose({"35", std::to_string(c.id)}));
                c.nextKeepAliveUs = NowUs() + kKeepAliveMs * 1000LL;
            }
        }
    });
    keepAlive.start(100);
    QTimer pm;
    // Outside Idle, the sender sends the receiver a text carrying the current time after "t=".
    // Both probes share this process's clock, so the receiver's subtraction gives the delay.
    QObject::connect(&pm, &QTimer::timeout, [&] {
        if (phase == Phase::Idle) return;
        send(sender, Compose({"77", sender.nickname, std::to_string(receiver.id), "t=" + std::to_string(NowUs()),
                              std::to_string(sender.id)}));
        ++pmSent;
    });
    pm.start(intervalMs);

    // Stdin may deliver partial or several lines per read; pending keeps the rest, and each
    // complete line is one command. "storm\nexpect 2000\n" read at once gives two commands.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error on stdin ends the probe process with code 1.
        if (n <= 0) {
            QCoreApplication::exit(1);
            return;
        }
        pending.append(buffer, static_cast<int>(n));
        int eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            QByteArray command = pending.left(eol).trimmed();
            pending.remove(0, eol + 1);
            if (command == "storm") {
                phase = Phase::Storm;
            } else if (command.startsWith("expect ")) {
                // mid(7) skips "expect ".
                expected = command.mid(7).toInt();
            } else if (command == "steady") {
                phase = Phase::Steady;
            } else if (command == "report") {
                pm.stop();
                // Each line reads STATS, name, count, max, p99 and median: six parts, which main's
                // stats lambda checks for.
                for (const auto& [name, st] : {std::pair{"storm", &stormPm}, std::pair{"steady", &steadyPm}})
                    std::printf("STATS %s %zu %.1f %.1f %.1f\n", name, st->delaysMs.size(), st->Max(),
                                st->Quantile(0.99), st->Quantile(0.5));
                std::printf("SENT %d\n", pmSent);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        }
    });
    // READY is printed only after both probes have logged in, and main waits for it.
    std::printf("READY\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// Reads lines from the probe process until one starts with prefix.
QByteArray ProbeLine(QProcess& probe, const QByteArray& prefix, int timeoutMs) {
    // Returns the first line starting with prefix and drops the others read before it. Waits in
    // steps of at most 200 ms, and gives an empty array on timeout or once the probe has exited.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        while (probe.canReadLine()) {
            QByteArray line = probe.readLine().trimmed();
            if (line.startsWith(prefix)) return line;
        }
        if (probe.state() == QProcess::NotRunning) break;
        WaitFor([&] { return probe.canReadLine(); }, std::min<qint64>(200, timeoutMs - t.elapsed()));
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options opt;
    QStringList args = app.arguments();
    // The probe process is this program started with exactly four arguments.
    if (args.size() == 5 && args[1] == QLatin1String("--probe-process"))
        return RunProbes(args[2], args[3], args[4].toInt());
    for (int i = 1; i < args.size(); ++i) {
        // Advances past the option's value and returns it, or an empty string if none follows;
        // toInt then gives 0, which the clamp raises to the minimum.
        auto next = [&] { return i + 1 < args.size() ? args[++i] : QString(); };
        if (args[i] == QLatin1String("--clients")) opt.clients = std::clamp(next().toInt(), 1, 20000);
        else if (args[i] == QLatin1String("--steady-s")) opt.steadyS = std::clamp(next().toInt(), 1, 600);
        else if (args[i] == QLatin1String("--pm-interval-ms")) opt.pmIntervalMs = std::clamp(next().toInt(), 1, 10000);
        else if (args[i] == QLatin1String("--server")) opt.server = next();
        else if (args[i] == QLatin1String("--verbose")) opt.verbose = true;
        else {
            std::fprintf(stderr, "usage: parlo_server_bench [--clients N] [--steady-s S] [--pm-interval-ms MS] "
                                 "[--server PATH] [--verbose]\n");
            return 2;
        }
    }

    // Every client is a descriptor here and one in the server.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // The soft limit is raised to the hard limit. The check keeps 64 descriptors spare beyond one
    // per client.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    if (static_cast<long long>(limit.rlim_cur) < opt.clients + 64) {
        std::fprintf(stderr, "only %llu descriptors allowed; use fewer clients\n",
                     static_cast<unsigned long long>(limit.rlim_cur));
        return 1;
    }

    // The server, on an address of its own.
    const int pid = static_cast<int>(getpid());
    const QString prefix = QStringLiteral("127.%1.%2.").arg(200 + pid % 50).arg((pid / 50) % 256);
    const QString serverAddress = prefix + QStringLiteral("1");
    QTemporaryDir data;
    QProcess server;
    // Without --verbose, the server's stderr is kept so it can be printed if startup or shutdown
    // fails.
    server.setProcessChannelMode(opt.verbose ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
    QStringList serverArgs{QStringLiteral("--bind"), serverAddress, QStringLiteral("--data"), data.path(),
                           QStringLiteral("--notify-ready"), QStringLiteral("--max-clients"),
                           QString::number(opt.clients + 100),
                           // Many clients from few addresses, probes faster than a person
                           // types: the load measured here, not the limits against abuse.
                           QStringLiteral("--max-per-address"), QString::number(opt.clients + 100),
                           QStringLiteral("--rate-registrations"), QStringLiteral("0"),
                           QStringLiteral("--rate-private"), QStringLiteral("0")};
    if (opt.verbose) serverArgs << QStringLiteral("--verbose");
    server.start(opt.server, serverArgs);
    if (!server.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(opt.server));
        return 1;
    }
    QByteArray out;
    QElapsedTimer wait;
    wait.start();
    // Polls the server's stdout every 200 ms for READY, for up to 15 s, stopping early if the
    // server exits.
    while (!out.contains("READY") && wait.elapsed() < 15000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        out += server.readAllStandardOutput();
    }
    if (!out.contains("READY")) {
        std::fprintf(stderr, "parlo-server did not start: %s\n", server.readAllStandardError().constData());
        return 1;
    }
    const qint64 serverPid = server.processId();
    std::printf("parlo-server pid %lld on %s, idle RSS %ld kB\n", serverPid, qPrintable(serverAddress),
                ProcKb(serverPid, "VmRSS:"));

    // The probes, in a process of their own.
    QProcess probe;
    // The probe's stderr passes through, while its stdout is read by ProbeLine.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--probe-process"), serverAddress, prefix, QString::number(opt.pmIntervalMs)});
    if (!probe.waitForStarted(10000) || ProbeLine(probe, "READY", 15000).isEmpty()) {
        std::fprintf(stderr, "the probes could not log in\n");
        return 1;
    }

    std::vector<std::unique_ptr<LoadClient>> clients;
    int loggedIn = 0;
    int dropped = 0;
    qint64 allLoggedInUs = 0;
    // Counts each client's first login once and stamps the time when the count reaches
    // opt.clients.
    auto handle = [&](LoadClient& c, const std::string& t) {
        int type = GetMsgType(t);
        if (type == ServerMsg::Registered) {
            c.id = MsgToInt(GetMsgField(t, 2));
        } else if (type == ServerMsg::UserInfo && !c.loggedIn && MsgToInt(GetMsgField(t, 2)) == c.id) {
            c.loggedIn = true;
            if (++loggedIn == opt.clients) allLoggedInUs = NowUs();
        }
    };

    // Checked every 50 ms and only for clients that are logged in and not closed.
    QTimer keepAlive;
    QObject::connect(&keepAlive, &QTimer::timeout, [&] {
        qint64 now = NowUs();
        for (auto& c : clients) {
            if (c->loggedIn && !c->closed && now >= c->nextKeepAliveUs) {
                c->Send(Compose({"35", std::to_string(c->id)}));
                c->nextKeepAliveUs = now + kKeepAliveMs * 1000LL;
            }
        }
    });
    keepAlive.start(50);

    // The storm: every client connects at once.
    probe.write("storm\nexpect " + QByteArray::number(opt.clients) + "\n");
    // CPU baseline; the storm's CPU figure is the increase from here.
    const double cpuIdle = ProcCpuMs(serverPid);
    const qint64 stormStartUs = NowUs();
    clients.reserve(static_cast<std::size_t>(opt.clients));
    for (int i = 0; i < opt.clients; ++i) {
        auto c = std::make_unique<LoadClient>();
        c->index = i;
        c->nickname = "b" + std::to_string(i);
        c->onText = handle;
        c->onClosed = [&](LoadClient&) { ++dropped; };
        // Spread over a few source addresses, as separate machines would be.
        if (!c->Start(prefix + QString::number(10 + i % 8), serverAddress, 1702)) {
            c->closed = true;
            ++dropped;
        }
        clients.push_back(std::move(c));
        // The event loop runs every 200 starts, so earlier connections make progress while later
        // ones are being created.
        if (i % 200 == 199) QCoreApplication::processEvents();
    }
    // Ends early on the first drop as well as when everyone is in.
    bool all = WaitFor([&] { return loggedIn == opt.clients || dropped > 0; }, kStormTimeoutMs);
    QByteArray converged = ProbeLine(probe, "CONVERGED", 30000);
    // "CONVERGED " is 10 characters, so mid(10) leaves the microseconds; 0 means no line arrived
    // within 30 s.
    const qint64 convergedUs = converged.isEmpty() ? 0 : converged.mid(10).toLongLong();
    // From here on, the probe files its delays under steady.
    probe.write("steady\n");
    long rssAfterStorm = ProcKb(serverPid, "VmRSS:");
    double cpuAfterStorm = ProcCpuMs(serverPid);
    if (!all) std::fprintf(stderr, "only %d of %d clients logged in (%d dropped)\n", loggedIn, opt.clients, dropped);

    // Steady state: everyone keeps alive; the probes keep talking.
    QElapsedTimer steady;
    steady.start();
    // The extra second keeps the time limit from ending the wait before the condition itself is
    // met.
    WaitFor([&] { return steady.elapsed() >= opt.steadyS * 1000LL || dropped > 0; }, opt.steadyS * 1000 + 1000);
    double cpuSteady = ProcCpuMs(serverPid) - cpuAfterStorm;
    probe.write("report\n");
    QByteArray stormLine = ProbeLine(probe, "STATS storm", 10000);
    QByteArray steadyLine = ProbeLine(probe, "STATS steady", 10000);
    QByteArray sentLine = ProbeLine(probe, "SENT", 10000);
    probe.waitForFinished(5000);
    // Past the server's periodic return of freed memory to the system.
    WaitFor([] { return false; }, 6000);
    long rssEnd = ProcKb(serverPid, "VmRSS:");
    long hwm = ProcKb(serverPid, "VmHWM:");

    auto stats = [](const QByteArray& line) {
        QList<QByteArray> f = line.split(' ');
        // Parts 2 to 5 are count, max, p99 and median; any other shape prints "(no figures)".
        return f.size() == 6 ? QStringLiteral("%1 received, max %2 ms, p99 %3 ms, median %4 ms")
                                   .arg(QString::fromLatin1(f[2]), QString::fromLatin1(f[3]),
                                        QString::fromLatin1(f[4]), QString::fromLatin1(f[5]))
                             : QStringLiteral("(no figures)");
    };
    std::printf("machine load average       %s\n", LoadAverage().c_str());
    std::printf("clients                    %d (+2 probes), %d logged in, %d dropped\n", opt.clients, loggedIn, dropped);
    std::printf("time to log everyone in    %.0f ms\n",
                all ? static_cast<double>(allLoggedInUs - stormStartUs) / 1000.0 : -1.0);
    std::printf("presence converged         %.0f ms (a probe saw every newcomer: %s)\n",
                convergedUs ? static_cast<double>(convergedUs - stormStartUs) / 1000.0 : -1.0,
                convergedUs ? "yes" : "no");
    std::printf("server memory              VmRSS %ld kB after the storm, %ld kB at rest; peak VmHWM %ld kB\n",
                rssAfterStorm, rssEnd, hwm);
    std::printf("server CPU time            %.0f ms for the storm, %.0f ms for %d s of keep-alives and messages\n",
                cpuAfterStorm - cpuIdle, cpuSteady, opt.steadyS);
    std::printf("private messages, storm    %s\n", qPrintable(stats(stormLine)));
    std::printf("private messages, steady   %s (%d s)\n", qPrintable(stats(steadyLine)), opt.steadyS);
    // mid(5) skips "SENT ".
    std::printf("private messages sent      %s\n", sentLine.mid(5).constData());
    std::fflush(stdout);

    // Each client's destructor takes its descriptor out of the epoll set and closes it before the
    // server is stopped.
    clients.clear();
    server.terminate();
    // A clean stop needs a normal exit with code 0 within 10 s of the termination signal.
    bool clean = server.waitForFinished(10000) && server.exitStatus() == QProcess::NormalExit && server.exitCode() == 0;
    if (!clean) std::fprintf(stderr, "parlo-server did not stop cleanly:\n%s\n", server.readAllStandardError().constData());
    // Success needs every client logged in, no drops, a clean server stop and the storm figures
    // from the probes.
    return all && dropped == 0 && clean && !stormLine.isEmpty() ? 0 : 1;
}
