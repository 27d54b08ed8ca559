// How often one sender may do one thing: a bucket of count tokens that
// refills at count per seconds. A message that finds a token passes; one
// that finds none is dropped, and the debt is kept, so that a sender who
// goes on sending after the drops (a further count messages before the
// bucket refills) is told to lose its link. A sender who pauses pays the
// debt back with time.
//
// Standard library only.
#pragma once

#include <chrono>
#include <string>

struct RateLimit {
    int count = 0;    // 0 = no limit
    int seconds = 1;

    // "N/S" (N messages per S seconds) or "0" (no limit).
    static bool Parse(const std::string& text, RateLimit* out);
    std::string Text() const;
};

class CRateLimit {
public:
    enum class Verdict { Pass, Drop, Close };
    using Clock = std::chrono::steady_clock;

    explicit CRateLimit(RateLimit limit = {});

    Verdict Take(Clock::time_point now = Clock::now());
    // True when the bucket is full again (nothing to remember any more).
    bool IsIdle(Clock::time_point now = Clock::now());

private:
    void Refill(Clock::time_point now);

    RateLimit m_limit;
    double m_dTokens;
    Clock::time_point m_last;
};
