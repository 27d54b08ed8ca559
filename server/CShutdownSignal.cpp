/*
 * Turns SIGTERM and SIGINT into a Qt signal through a Unix socket pair: the handler writes the
 * signal number as one byte into one end, and a QSocketNotifier on the other end reads it inside
 * the event loop and emits Requested with that number. The handler and the object share the pair
 * through the file-scope array.
 */
#include "CShutdownSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_aPipe[2] = {-1, -1};

// Runs asynchronously, so it does nothing but one write(); SIGTERM (15) becomes the byte 15, which
// Requested later reports as 15.
void OnSignal(int number) {
    unsigned char byte = static_cast<unsigned char>(number);
    ssize_t n = ::write(g_aPipe[1], &byte, 1);
    (void)n;
}
}  // namespace

CShutdownSignal::CShutdownSignal(QObject* parent) : QObject(parent) {
    // If the pair cannot be made, no handler is installed and both signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_aPipe) != 0) return;
    ::fcntl(g_aPipe[1], F_SETFL, O_NONBLOCK);
    m_pNotifier = new QSocketNotifier(g_aPipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(g_aPipe[0], &byte, 1) == 1) emit Requested(byte);
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // A client that vanishes mid-write must not end the whole server.
    ::signal(SIGPIPE, SIG_IGN);
}

// The default actions come back before the descriptors close, so a late signal no longer reaches a
// closed descriptor.
CShutdownSignal::~CShutdownSignal() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    delete m_pNotifier;
    if (g_aPipe[0] >= 0) ::close(g_aPipe[0]);
    if (g_aPipe[1] >= 0) ::close(g_aPipe[1]);
    g_aPipe[0] = g_aPipe[1] = -1;
}
