// A lobby of 100,000 users arriving at the online-users window the way they
// do in the client: as message 61 over a TCP connection, through the real
// connection and dispatcher, into COnLineDlg (shown, so it also paints).
// Then the sorts by name, ID and location, a page paint, 10,000 users moving
// into rooms (65) and 10,000 leaving (69).
//
// The "server" is a plain socket in a thread of its own, so the client's
// event loop carries only the client's work. A zero-interval timer ticks on
// every pass of the event loop; the longest gap between two ticks is the
// longest the window stayed frozen.
//
// With a slice size, the texts the connection reads are handed to the
// dispatcher at most that many per pass of the event loop (what a
// connection that yields between slices would do); without, the connection
// hands on everything it has read at once, as it does today.
//
//   bench_lobby_arrival [USERS [SLICE]]     (default 100000 users, no slicing)
#include "CConnection.h"
#include "CIgnoringServerEvents.h"
#include "CIncomingDispatcher.h"
#include "CMsg.h"
#include "COnLineDlg.h"
#include "CProtocolHost.h"
#include "CWaveSound.h"
#include "IOnLineHost.h"
#include "IProtocolHost.h"
#include "LobbyIds.h"
#include "MsgTypes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The main window as far as user events go.
class CBenchWindow : public CIgnoringServerEvents, public IProtocolHost, public IOnLineHost {
public:
    COnLineDlg* online = nullptr;
    UserRecord own;
    QWidget owner;

    void ForwardUserListUpdate(const UserListUpdate& u) override {
        QElapsedTimer t;
        t.start();
        switch (u.kind) {
            case UserListUpdateKind::Add: online->AddUser(&u.record); break;
            case UserListUpdateKind::InRoom: online->SetUserLocation(1, u.userId, u.roomName.c_str()); break;
            case UserListUpdateKind::InLobby: online->SetUserLocation(2, u.userId, nullptr); break;
            case UserListUpdateKind::Left: online->RemoveUser(u.userId); break;
        }
        ++events;
        windowNanos += t.nsecsElapsed();
    }
    long long events = 0;
    qint64 windowNanos = 0;  // time inside the online-users window

    // IProtocolHost
    bool HasRoomConnection() const override { return false; }
    bool OpenRoomConnection(const std::string&, int) override { return false; }
    void StartVoiceHost(const std::string&, const std::string&) override {}

    // IOnLineHost
    QWidget* MainWindow() override { return &owner; }
    const UserRecord& OwnRecord() const override { return own; }
    bool IsInRoom() const override { return false; }
    void InviteUser(std::int32_t, const std::string&) override {}
    void RequestJoin(std::int32_t, const std::string&) override {}
    void SetCurrentRoomName(const std::string&) override {}
    void OpenPrivateMessenger(std::int32_t, const std::string&) override {}
    void ShowUserProfile(const UserRecord&, const char*) override {}
};

// Measures the gaps between passes of the event loop.
class CStallMeter {
public:
    CStallMeter() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        m_max = 0;
        m_over16 = m_over50 = m_passes = 0;
        m_textsThisPass = m_mostTexts = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void Stop() {
        Tick();
        m_timer.stop();
    }
    double MaxMs() const { return static_cast<double>(m_max) / 1e6; }
    // A text was handed to the dispatcher in this pass.
    void CountText() { ++m_textsThisPass; }
    long long MostTextsInOnePass() const { return m_mostTexts; }
    long long Over16() const { return m_over16; }
    long long Over50() const { return m_over50; }
    long long Passes() const { return m_passes; }

private:
    void Tick() {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 gap = now - m_last;
        m_last = now;
        ++m_passes;
        m_max = std::max(m_max, gap);
        m_mostTexts = std::max(m_mostTexts, m_textsThisPass);
        m_textsThisPass = 0;
        if (gap > 16'000'000) ++m_over16;
        if (gap > 50'000'000) ++m_over50;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_max = 0;
    long long m_over16 = 0, m_over50 = 0, m_passes = 0;
    long long m_textsThisPass = 0, m_mostTexts = 0;
};

// Time spent handing texts to the dispatcher (decoding, the window's work).
struct CDispatchClock {
    qint64 nanos = 0;
    void Dispatch(const std::string& text) {
        QElapsedTimer t;
        t.start();
        DispatchMessageText(text);
        nanos += t.nsecsElapsed();
    }
};

std::string Wire(const std::string& text) {
    CMsg msg;
    msg.m_lstTexts.push_back(text);
    return msg.Serialize();
}

std::string RandomNick(std::mt19937& rng) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::string n;
    const int len = 3 + static_cast<int>(rng() % 12);
    for (int i = 0; i < len; ++i) n += letters[rng() % (sizeof(letters) - 1)];
    return n;
}

// A server that sends what it is handed, batch after batch, on one client.
class CPlainServer {
public:
    CPlainServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(m_listen, 1);
        socklen_t len = sizeof(a);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~CPlainServer() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    void Send(std::string bytes) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_batches.push_back(std::move(bytes));
        }
        m_cv.notify_all();
    }

private:
    void Run() {
        const int peer = ::accept(m_listen, nullptr, nullptr);
        for (;;) {
            std::string batch;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cv.wait(lock, [this] { return m_done || !m_batches.empty(); });
                if (m_batches.empty()) break;
                batch = std::move(m_batches.front());
                m_batches.erase(m_batches.begin());
            }
            std::size_t sent = 0;
            while (sent < batch.size()) {
                const ssize_t n = ::send(peer, batch.data() + sent, batch.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
        }
        ::close(peer);
    }
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_batches;
    bool m_done = false;
};

long PeakRssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs the event loop until done() or a minute has passed.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (t.elapsed() > 60000) return false;
    }
    return true;
}

// Hands texts to the dispatcher in slices, one slice per pass of the loop.
class CSlicer {
public:
    CSlicer(int slice, CDispatchClock& clock, CStallMeter& meter) : m_slice(slice), m_clock(clock), m_meter(meter) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Drain(); });
    }
    void Add(const std::string& text) {
        m_queue.push_back(text);
        if (!m_timer.isActive()) m_timer.start();
    }

private:
    void Drain() {
        for (int i = 0; i < m_slice && !m_queue.empty(); ++i) {
            const std::string text = std::move(m_queue.front());
            m_queue.pop_front();
            m_meter.CountText();
            m_clock.Dispatch(text);
        }
        if (m_queue.empty()) m_timer.stop();
    }
    int m_slice;
    CDispatchClock& m_clock;
    CStallMeter& m_meter;
    std::deque<std::string> m_queue;
    QTimer m_timer;
};

template <class F>
double TimeMs(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QUILLO_NO_SOUND", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CWaveSound::SetOutputEnabled(false);
    const int users = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int slice = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;

    // friends.dat lives in the current directory.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    CBenchWindow window;
    window.own.TalkId = 1;
    COnLineDlg online(&window, nullptr);
    window.online = &online;
    online.show();
    CProtocolHost::Install(&window, &window);

    // What the server will say.
    std::mt19937 rng(61);
    std::vector<int> ids;
    std::string arrival;
    for (int i = 0; i < users; ++i) {
        const int id = 2 + static_cast<int>(rng() % 2000000000);
        ids.push_back(id);
        const bool inRoom = rng() % 10 == 0;
        const std::string nick = RandomNick(rng);
        arrival += Wire("61^" + std::to_string(id) + "^Name " + nick + "^" + nick + "^" + nick + "@example.org^20-25^" +
                        std::to_string(rng() % 2) + "^12345^Canada^" + (inRoom ? "1" : "0") + "^10.1." +
                        std::to_string(i / 250 % 250) + "." + std::to_string(i % 250) + "^" +
                        (inRoom ? "Room " + std::to_string(rng() % 5000) : std::string("NULL")) + "^");
    }
    std::shuffle(ids.begin(), ids.end(), rng);
    const int moving = std::min(users, 10000);
    std::string moves, leaves;
    for (int i = 0; i < moving; ++i) moves += Wire("65^" + std::to_string(ids[static_cast<std::size_t>(i)]) + "^Hall " + std::to_string(i) + "^");
    for (int i = 0; i < moving; ++i) leaves += Wire("69^" + std::to_string(ids[static_cast<std::size_t>(i)]) + "^");

    CPlainServer server;
    CStallMeter meter;
    CDispatchClock dispatchClock;
    CSlicer slicer(slice, dispatchClock, meter);
    auto* connection = slice > 0 ? new CConnection([&slicer](const std::string& text) { slicer.Add(text); })
                                 : new CConnection([&](const std::string& text) {
                                       meter.CountText();
                                       dispatchClock.Dispatch(text);
                                   });
    if (!connection->Open("127.0.0.1", server.Port() - kPortOffset)) {
        std::fprintf(stderr, "could not connect to the stand-in server\n");
        return 1;
    }
    g_pLobbyConnection = connection;

    std::printf("users: %d, message 61 bytes on the wire: %.1f MB, %s\n", users, arrival.size() / 1e6,
                slice > 0 ? qPrintable(QStringLiteral("dispatched in slices of %1").arg(slice))
                          : "dispatched as the connection reads them");

    const auto phase = [&](const char* name, std::string bytes, const std::function<bool()>& done) {
        meter.Start();
        dispatchClock.nanos = 0;
        window.windowNanos = 0;
        QElapsedTimer t;
        t.start();
        server.Send(std::move(bytes));
        const bool finished = RunUntil(done);
        meter.Stop();
        std::printf("%-26s %6.1f ms, dispatch %6.1f ms (window %6.1f ms); longest stall %6.2f ms (%lld texts in one "
                    "pass); stalls >16 ms: %lld, >50 ms: %lld%s\n",
                    name, static_cast<double>(t.nsecsElapsed()) / 1e6, static_cast<double>(dispatchClock.nanos) / 1e6,
                    static_cast<double>(window.windowNanos) / 1e6,
                    meter.MaxMs(), meter.MostTextsInOnePass(), meter.Over16(), meter.Over50(),
                    finished ? "" : "  (TIMED OUT)");
    };

    const long long base = window.events;
    phase("arrival (61)", std::move(arrival), [&] { return window.events - base >= users; });
    std::printf("  listed: %d all users, %d friends\n", online.AllUsers().Count(), online.Friends().Count());

    // The re-sort by ID a second after the last arrival, then the menu's sorts.
    std::printf("%-26s %6.1f ms\n", "re-sort by ID (timer 102)", TimeMs([&] { online.Timers().Fire(IDT_ONLINE_RESORT); }));
    std::printf("%-26s %6.1f ms\n", "sort by name (menu)", TimeMs([&] { online.OnCommand(ID_SORT_BY_NAME); }));
    std::printf("%-26s %6.1f ms\n", "sort by ID (menu)", TimeMs([&] { online.OnCommand(ID_SORT_BY_ID); }));
    std::printf("%-26s %6.1f ms\n", "sort by location (menu)", TimeMs([&] { online.OnCommand(ID_SORT_BY_LOCATION); }));
    online.AllUsers().SetTopIndex(users / 2);
    online.AllUsers().SetSelected(users / 2 + 3);
    std::printf("%-26s %6.2f ms\n", "paint one page (window grab)", TimeMs([&] { online.grab(); }));
    std::printf("%-26s %6.3f ms\n", "tooltip texts of 12 lines", TimeMs([&] {
                    for (int i = 0; i < 12; ++i) online.TooltipText(i);
                }));
    std::printf("%-26s %6.3f ms\n", "room name check (RoomNameInUse)", TimeMs([&] { online.RoomNameInUse("Room 42"); }));

    // The search field, typed a key at a time: each key filters both lists
    // and the window paints the first page of what was found. "1" finds
    // the Vore IDs starting with 1 (about one in nine), "ab" and "abc" the
    // nicknames holding them, "Canada" everyone (the country); the last key
    // empties the field again.
    for (const char* typed : {"a", "ab", "abc", "1", "12", "Canada", ""}) {
        char label[40];
        std::snprintf(label, sizeof label, "search \"%s\" + paint", typed);
        const double ms = TimeMs([&] {
            online.AllUsers().SetFilter(QString::fromLatin1(typed));
            online.Friends().SetFilter(QString::fromLatin1(typed));
            online.grab();
        });
        std::printf("%-26s %6.1f ms (%d shown)\n", label, ms, online.AllUsers().Count());
    }

    online.OnCommand(ID_SORT_BY_NAME);
    const long long before = window.events;
    phase("10,000 into rooms (65)", std::move(moves), [&] { return window.events - before >= moving; });
    const long long beforeLeave = window.events;
    phase("10,000 leave (69)", std::move(leaves), [&] { return window.events - beforeLeave >= moving; });
    std::printf("  listed: %d all users\n", online.AllUsers().Count());
    std::printf("peak resident memory: %.1f MB\n", PeakRssKb() / 1024.0);

    CProtocolHost::Install(nullptr, nullptr);
    g_pLobbyConnection = nullptr;
    delete connection;
    return 0;
}
