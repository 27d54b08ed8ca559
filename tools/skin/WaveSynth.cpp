/*
 * Synthesises the client's named sounds as mono 16-bit samples and wraps samples in a WAVE file.
 * Most sounds mix struck tones from Strike into a double buffer as long as the sound; the popup is
 * one gliding sine instead. Finish then normalises, fades both ends and rounds to int16, and
 * WaveFile puts the 44-byte RIFF header in front.
 */
#include "WaveSynth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One overtone of a struck tone: its frequency as a multiple of the note, its starting amplitude
// and its exponential decay time.
struct Partial {
    double ratio;   // of the note's frequency
    double amp;
    double decay;   // seconds for the amplitude to fall to 1/e
};

// A struck tone: a few partials, each dying away at its own rate, with a
// short attack so that nothing clicks.
void Strike(std::vector<double>& out, double start, double freq, double gain, std::initializer_list<Partial> partials,
            double length)
{
    // Seconds become sample offsets by truncation, e.g. a start of 0.11 s is sample 4851 at 44100
    // Hz; tones are added into out, so overlapping notes sum, and samples past its end are
    // dropped.
    const std::size_t first = static_cast<std::size_t>(start * kWaveRate);
    const std::size_t count = static_cast<std::size_t>(length * kWaveRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kWaveRate;
        // The attack rises over 4 ms (176 samples) and the release falls over the last 30 ms of
        // length; the max with 0 keeps the release from going negative.
        const double attack = std::min(1.0, t / 0.004);
        const double release = std::min(1.0, (length - t) / 0.03);
        double v = 0;
        for (const Partial& p : partials)
            v += p.amp * std::exp(-t / p.decay) * std::sin(2 * kPi * freq * p.ratio * t);
        out[first + i] += gain * attack * std::max(0.0, release) * v;
    }
}

const std::initializer_list<Partial> kBell = {{1.0, 1.0, 0.35}, {2.0, 0.35, 0.12}, {3.01, 0.12, 0.06}, {4.2, 0.05, 0.03}};
const std::initializer_list<Partial> kMarimba = {{1.0, 1.0, 0.16}, {3.93, 0.25, 0.03}, {2.0, 0.1, 0.05}};
const std::initializer_list<Partial> kSoft = {{1.0, 1.0, 0.25}, {2.0, 0.18, 0.1}};
const std::initializer_list<Partial> kHollow = {{1.0, 1.0, 0.07}, {3.0, 0.3, 0.05}, {5.0, 0.12, 0.03}};

// The loudest sample lands at 70% of full scale, e.g. a peak of 2.0 gives a scale of about 11468;
// a silent buffer gets scale 0 and stays silent.
std::vector<std::int16_t> Finish(std::vector<double>& v)
{
    double peak = 0;
    for (double s : v)
        peak = std::max(peak, std::fabs(s));
    const double scale = peak > 0 ? 0.7 * 32767 / peak : 0;
    // fade the very ends, so that starting or stopping never clicks
    const std::size_t fadeIn = kWaveRate / 500, fadeOut = kWaveRate / 50;
    // Linear ramps over the first 88 samples (2 ms) and the last 882 (20 ms), applied before
    // scaling.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i < fadeIn)
            v[i] *= static_cast<double>(i) / fadeIn;
        if (i + fadeOut > v.size())
            v[i] *= static_cast<double>(v.size() - i) / fadeOut;
    }
    std::vector<std::int16_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(v[i] * scale));
    return out;
}

}  // namespace

// Each name mixes its notes into its own buffer; an unknown name gives an empty vector, which
// WaveFile turns into a header with no data.
std::vector<std::int16_t> SynthesizeSound(std::string_view name)
{
    auto buffer = [](double seconds) { return std::vector<double>(static_cast<std::size_t>(seconds * kWaveRate)); };
    if (name == "inviteSound") {
        // three rising bell notes: someone wants you
        auto v = buffer(0.85);
        // Each later note starts later and is shorter by the same amount, so all three end at 0.85
        // s, the buffer's length.
        Strike(v, 0.00, 659.25, 0.8, kBell, 0.85);
        Strike(v, 0.11, 987.77, 0.7, kBell, 0.74);
        Strike(v, 0.22, 1318.51, 0.6, kBell, 0.63);
        return Finish(v);
    }
    if (name == "joinSound") {
        // quick marimba arpeggio up a major chord: you're in
        auto v = buffer(0.6);
        const double notes[] = {392.00, 523.25, 659.25, 783.99};
        for (int i = 0; i < 4; ++i)
            Strike(v, 0.065 * i, notes[i], i == 3 ? 1.0 : 0.8, kMarimba, 0.6 - 0.065 * i);
        return Finish(v);
    }
    if (name == "declineSound") {
        // two soft notes falling a third
        auto v = buffer(0.65);
        Strike(v, 0.00, 523.25, 0.8, kSoft, 0.3);
        Strike(v, 0.17, 415.30, 0.9, kSoft, 0.48);
        return Finish(v);
    }
    if (name == "popupSound") {
        // a bubble: a short sine that glides upwards
        auto v = buffer(0.16);
        double phase = 0;
        // The phase is accumulated sample by sample rather than taken as frequency times time, so
        // the pitch rising from 480 Hz to 1180 Hz over 70 ms, then held, stays continuous.
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double t = static_cast<double>(i) / kWaveRate;
            const double f = 480 + 700 * std::min(1.0, t / 0.07);
            phase += 2 * kPi * f / kWaveRate;
            const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.045);
            v[i] = env * (std::sin(phase) + 0.15 * std::sin(2 * phase));
        }
        return Finish(v);
    }
    if (name == "redLightSound") {
        // two low hollow bops: not yet
        auto v = buffer(0.32);
        Strike(v, 0.00, 311.13, 1.0, kHollow, 0.12);
        Strike(v, 0.15, 311.13, 0.9, kHollow, 0.16);
        return Finish(v);
    }
    if (name == "turnSound") {
        // a bright bell fifth, rising: your turn, the light is green
        auto v = buffer(0.45);
        Strike(v, 0.00, 880.00, 0.7, kBell, 0.45);
        Strike(v, 0.08, 1318.51, 0.8, kBell, 0.37);
        return Finish(v);
    }
    return {};
}

std::vector<std::uint8_t> WaveFile(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> f;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        f.push_back(static_cast<std::uint8_t>(v));
        f.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            f.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.reserve(44 + dataBytes);
    tag("RIFF");
    // The RIFF size counts the 36 header bytes after it plus the data, e.g. 1000 samples give 2000
    // data bytes and 2036.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kWaveRate);
    put32(kWaveRate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (std::int16_t s : samples)
        put16(static_cast<std::uint16_t>(s));
    return f;
}
