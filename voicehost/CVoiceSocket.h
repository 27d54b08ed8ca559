// The voice host's UDP socket: bound to the client's local address (so that
// several clients on one machine each have their own voice) and connected
// to the room server's relay, so that the kernel already drops datagrams
// from anyone else; Receive() checks the sender once more.
#pragma once

#include <string>

class CVoiceSocket {
public:
    CVoiceSocket() = default;
    ~CVoiceSocket();
    CVoiceSocket(const CVoiceSocket&) = delete;
    CVoiceSocket& operator=(const CVoiceSocket&) = delete;

    // bindAddress may be empty (any local address). False with *error set
    // when the relay's host does not resolve or the socket cannot be made.
    bool Open(const std::string& bindAddress, const std::string& relayHost, int relayPort, std::string* error);
    void Close();

    int Fd() const { return m_nFd; }

    // Never blocks; a datagram that does not fit the socket's buffer is lost,
    // as on the network.
    void Send(const char* data, std::size_t size) const;

    // One waiting datagram from the relay into buf: its size, or -1 when
    // none is waiting. Datagrams from elsewhere are skipped.
    long Receive(char* buf, std::size_t size) const;

private:
    int m_nFd = -1;
    unsigned char m_relay[128] = {};  // sockaddr_storage of the relay
    unsigned m_nRelayLen = 0;
};
