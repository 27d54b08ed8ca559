// Fixed values of the voice path: the audio format, the frame, the codec's
// settings and the limits on what crosses the wire.
#pragma once

#include <cstddef>

namespace voice {

// 48 kHz mono, 16-bit samples, 20 ms frames.
constexpr int kSampleRate = 48000;
constexpr int kFrameMs = 20;
constexpr int kFrameSamples = kSampleRate / 1000 * kFrameMs;  // 960

// Opus: speech at 24 kbit/s with in-band forward error correction sized for
// a tenth of the packets lost.
constexpr int kBitrate = 24000;
constexpr int kExpectedLossPercent = 10;
constexpr int kMaxOpusPayload = 1275;  // the largest Opus packet of one frame

// Datagrams: the voice argument line, a kind byte, a 16-bit sequence number
// and the payload. Anything larger is not ours.
constexpr std::size_t kMaxVoiceArg = 23;  // field width of the voice start argument
constexpr std::size_t kMaxKey = 16;
constexpr std::size_t kMaxDatagram = 1500;

// An idle voice host greets the relay this often so that the relay knows
// where to send what others say (and NAT mappings stay open).
constexpr int kHelloIntervalMs = 2000;

// Jitter buffer depth in frames: at least one, at most eight (160 ms).
constexpr int kMinDepth = 1;
constexpr int kMaxDepth = 8;
// Packets held at most; anything further ahead starts a new stream.
constexpr int kBufferCapacity = 50;
// Frames of concealment without any packet before a stream counts as ended.
constexpr int kEndOfStreamFrames = 5;

// The voice log is cut back once it grows past this many bytes; the previous
// part is kept beside it with ".1" appended.
constexpr long long kMaxLogBytes = 256 * 1024;

}  // namespace voice
