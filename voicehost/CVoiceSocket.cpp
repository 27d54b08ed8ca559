/*
 * Resolves the relay, makes a non-blocking close-on-exec UDP socket of the relay's address family,
 * optionally binds it to a numeric local address with a kernel-chosen port, connects it to the
 * relay and keeps the relay's address so Receive() can compare senders against it. Open() closes
 * any earlier socket first and closes the new one on any failure, so Fd() is -1 after a failed
 * Open().
 */
#include "CVoiceSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CVoiceSocket::~CVoiceSocket() { Close(); }

void CVoiceSocket::Close() {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = -1;
}

bool CVoiceSocket::Open(const std::string& bindAddress, const std::string& relayHost, int relayPort,
                        std::string* error) {
    Close();
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* relay = nullptr;
    std::string port = std::to_string(relayPort);
    // Only the first address the resolver returns is used; error must not be null.
    if (int rc = getaddrinfo(relayHost.c_str(), port.c_str(), &hints, &relay); rc != 0 || !relay) {
        *error = "cannot resolve " + relayHost + ": " + gai_strerror(rc);
        return false;
    }
    m_nFd = ::socket(relay->ai_family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = m_nFd >= 0;
    if (ok && !bindAddress.empty()) {
        addrinfo* local = nullptr;
        hints.ai_family = relay->ai_family;
        hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
        ok = getaddrinfo(bindAddress.c_str(), "0", &hints, &local) == 0 && local &&
             ::bind(m_nFd, local->ai_addr, local->ai_addrlen) == 0;
        if (!ok) *error = "cannot use the local address " + bindAddress + ": " + std::strerror(errno);
        if (local) freeaddrinfo(local);
    }
    if (ok && ::connect(m_nFd, relay->ai_addr, relay->ai_addrlen) != 0) {
        ok = false;
        *error = "cannot reach " + relayHost + ": " + std::strerror(errno);
    }
    // A failure that left no message yet, such as socket() itself failing, gets errno's text
    // below.
    if (ok) {
        std::memcpy(m_relay, relay->ai_addr, relay->ai_addrlen);
        m_nRelayLen = relay->ai_addrlen;
    } else if (error->empty()) {
        *error = std::string("no socket: ") + std::strerror(errno);
    }
    freeaddrinfo(relay);
    if (!ok) Close();
    return ok;
}

void CVoiceSocket::Send(const char* data, std::size_t size) const {
    if (m_nFd >= 0) (void)::send(m_nFd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
}

long CVoiceSocket::Receive(char* buf, std::size_t size) const {
    while (m_nFd >= 0) {
        sockaddr_storage from{};
        socklen_t fromLen = sizeof from;
        // MSG_TRUNC makes recvfrom return the datagram's full length, which lets an oversized one
        // be recognised and skipped.
        ssize_t n = ::recvfrom(m_nFd, buf, size, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            // A refused earlier send (nobody at the relay yet) is reported
            // here once; it is not a datagram.
            if (errno == EINTR || errno == ECONNREFUSED) continue;
            return -1;
        }
        // Loops past anything not from the relay's exact address, returning -1 only when nothing
        // is waiting or on another error.
        if (fromLen != m_nRelayLen || std::memcmp(&from, m_relay, fromLen) != 0) continue;
        if (static_cast<std::size_t>(n) > size) continue;  // truncated: larger than any of ours
        return static_cast<long>(n);
    }
    return -1;
}
