// The keep-alive count of the main window: every tick (timer 105) the client
// sends a keep-alive on each open connection. A tick whose sends all went out
// clears the failure time; a tick with a failed send adds one interval. When
// the failure time reaches eight intervals in a row the link counts as lost.
#pragma once

class CKeepAlive {
public:
    explicit CKeepAlive(int intervalMs, int lostAfterMs);

    // One tick: allSent tells whether every send succeeded. Returns true once
    // the link counts as lost; the caller then ends the client (and Reset()s).
    bool Tick(bool allSent);

    void Reset() { m_nFailureMs = 0; }
    int FailureMs() const { return m_nFailureMs; }

private:
    int m_nIntervalMs;
    int m_nLostAfterMs;
    int m_nFailureMs = 0;
};
