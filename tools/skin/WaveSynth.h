// The client's sounds, synthesised: short bell and marimba tones.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int kWaveRate = 44100;

// Mono 16-bit samples of the named sound; empty for an unknown name.
std::vector<std::int16_t> SynthesizeSound(std::string_view name);

// A complete RIFF/WAVE file (PCM, mono, 16-bit, kWaveRate).
std::vector<std::uint8_t> WaveFile(const std::vector<std::int16_t>& samples);
