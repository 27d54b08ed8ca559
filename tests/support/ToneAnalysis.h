// How much of a stretch of 16-bit mono audio is one frequency: the RMS level
// and the share of the signal's power at that frequency (Goertzel). A clean
// tone gives a share near 1, silence a level near 0.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ToneReading {
    double rms = 0;       // full scale = 32768
    double share = 0;     // power at the frequency / total power
};

inline ToneReading ReadTone(const std::int16_t* pcm, std::size_t n, double hz, double rate = 48000) {
    ToneReading r;
    if (n == 0) return r;
    const double w = 2 * M_PI * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0, energy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = pcm[i];
        energy += x * x;
        double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;  // |X(f)|^2
    r.rms = std::sqrt(energy / static_cast<double>(n));
    // A pure sine of amplitude A over n samples: |X|^2 = (A n / 2)^2, energy = A^2 n / 2.
    r.share = energy > 0 ? power * 2 / (energy * static_cast<double>(n)) : 0;
    return r;
}

inline ToneReading ReadTone(const std::vector<std::int16_t>& pcm, double hz, double rate = 48000) {
    return ReadTone(pcm.data(), pcm.size(), hz, rate);
}

// Samples of a sine, continuing from *phase.
inline void AddSine(std::vector<std::int16_t>* out, std::size_t n, double hz, double amplitude, double* phase,
                    double rate = 48000) {
    for (std::size_t i = 0; i < n; ++i) {
        out->push_back(static_cast<std::int16_t>(amplitude * std::sin(*phase)));
        *phase += 2 * M_PI * hz / rate;
    }
}

// The share of 100 ms windows in which the tone is clearly there (at least
// half the power at hz, and at least minRms loud). Per window, so that a
// concealed or skipped frame costs its window, not the phase of the rest.
inline double ToneCoverage(const std::int16_t* pcm, std::size_t n, double hz, double minRms, double rate = 48000) {
    const std::size_t window = static_cast<std::size_t>(rate / 10);
    std::size_t windows = 0, toned = 0;
    for (std::size_t at = 0; at + window <= n; at += window) {
        ToneReading r = ReadTone(pcm + at, window, hz, rate);
        ++windows;
        if (r.share > 0.5 && r.rms >= minRms) ++toned;
    }
    return windows ? static_cast<double>(toned) / static_cast<double>(windows) : 0;
}
