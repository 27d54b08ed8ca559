/*
 * Parses and prints "N/S" rate settings, and keeps a token bucket that starts full and refills in
 * step with elapsed steady-clock time. Its balance may go below zero. Take and IsIdle both refill
 * first, then judge or report.
 */
#include "CRateLimit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

bool RateLimit::Parse(const std::string& text, RateLimit* out) {
    // "0" alone means no limit and leaves out at count 0, seconds 1.
    if (text == "0") {
        *out = RateLimit{};
        return true;
    }
    std::size_t slash = text.find('/');
    // Exactly one slash with text on both sides: "/5" and "5/" fail here.
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return false;
    auto number = [](const std::string& part, long maximum, int* value) {
        // Digits only, nine at most, so strtol cannot overflow and signs or spaces fail; N must be
        // 1..1000000 and S 1..86400, so "0/5" is refused.
        if (part.find_first_not_of("0123456789") != std::string::npos || part.size() > 9) return false;
        long v = std::strtol(part.c_str(), nullptr, 10);
        if (v < 1 || v > maximum) return false;
        *value = static_cast<int>(v);
        return true;
    };
    // *out stays untouched unless both parts parse.
    RateLimit r;
    if (!number(text.substr(0, slash), 1000000, &r.count) || !number(text.substr(slash + 1), 86400, &r.seconds))
        return false;
    *out = r;
    return true;
}

std::string RateLimit::Text() const {
    if (count == 0) return "0";
    return std::to_string(count) + '/' + std::to_string(seconds);
}

CRateLimit::CRateLimit(RateLimit limit) : m_limit(limit), m_dTokens(limit.count), m_last(Clock::now()) {}

void CRateLimit::Refill(Clock::time_point now) {
    // An equal or earlier time adds nothing and never moves m_last back.
    if (now <= m_last) return;
    double seconds = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    // Tokens accrue at count/seconds per second, capped at count: with 5/10, four idle seconds add
    // 2.
    m_dTokens = std::min<double>(m_limit.count, m_dTokens + seconds * m_limit.count / m_limit.seconds);
}

CRateLimit::Verdict CRateLimit::Take(Clock::time_point now) {
    if (m_limit.count == 0) return Verdict::Pass;
    Refill(now);
    if (m_dTokens >= 1.0) {
        m_dTokens -= 1.0;
        return Verdict::Pass;
    }
    // The debt deepens on every refused message. With 5/10 and an empty bucket, the next five
    // messages are dropped at -1 to -5, and the sixth, at -6, closes.
    m_dTokens -= 1.0;
    return m_dTokens < -m_limit.count ? Verdict::Close : Verdict::Drop;
}

bool CRateLimit::IsIdle(Clock::time_point now) {
    if (m_limit.count == 0) return true;
    Refill(now);
    return m_dTokens >= m_limit.count;
}
