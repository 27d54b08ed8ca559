/*
 * Adds one interval per failed tick and reports the link lost once the limit is reached; any fully
 * sent tick restarts the count.
 */
#include "CKeepAlive.h"

CKeepAlive::CKeepAlive(int intervalMs, int lostAfterMs) : m_nIntervalMs(intervalMs), m_nLostAfterMs(lostAfterMs) {}

bool CKeepAlive::Tick(bool allSent) {
    if (allSent) {
        m_nFailureMs = 0;
        return false;
    }
    m_nFailureMs += m_nIntervalMs;
    return m_nFailureMs >= m_nLostAfterMs;
}
