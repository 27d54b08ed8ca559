// The voice of one member in one room, apart from sound devices and sockets:
// captured frames become Opus datagrams to the relay while transmitting;
// datagrams from the relay go through one jitter buffer and decoder per
// speaking seat and come out mixed as frames to play.
//
// One thread drives it (the audio thread); only SetTransmitting() may be
// called from elsewhere.
#pragma once

#include "CJitterBuffer.h"
#include "VoicePacket.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

struct OpusEncoder;
struct OpusDecoder;

class CVoiceEngine {
public:
    using Sender = std::function<void(std::string_view datagram)>;

    CVoiceEngine(voice::Speaker self, Sender send);
    ~CVoiceEngine();
    CVoiceEngine(const CVoiceEngine&) = delete;
    CVoiceEngine& operator=(const CVoiceEngine&) = delete;

    bool IsValid() const { return m_pEncoder != nullptr; }

    void SetTransmitting(bool on) { m_bTransmitting.store(on); }
    bool IsTransmitting() const { return m_bTransmitting.load(); }

    // Tells the relay where this member listens.
    void Greet();

    // One captured frame of voice::kFrameSamples samples: encoded and sent
    // at once while transmitting, otherwise dropped.
    void OnCaptured(const std::int16_t* pcm);

    // One datagram that came from the relay. Anything that is not another
    // seat's voice in this room is dropped.
    void OnDatagram(std::string_view bytes, std::int64_t nowMs);

    // The next frame to play (voice::kFrameSamples samples): every speaking
    // seat's stream, mixed; silence when nobody speaks.
    void Render(std::int16_t* pcm, std::int64_t nowMs);

    struct Stats {
        long long framesSent = 0;
        long long bytesSent = 0;  // datagrams, headers included
        long long framesReceived = 0;
        long long bytesReceived = 0;
        long long dropped = 0;    // malformed, foreign, late or duplicated datagrams
        long long rebuilt = 0;    // lost frames rebuilt from forward error correction
        long long concealed = 0;  // frames the decoder had to invent
    };
    Stats GetStats() const { return m_stats; }

private:
    struct Stream {
        int user = 0;
        CJitterBuffer buffer;
        OpusDecoder* decoder = nullptr;
    };
    bool DecodeInto(Stream& s, const CJitterBuffer::Frame& frame, std::int16_t* pcm);

    voice::Speaker m_self;
    Sender m_send;
    OpusEncoder* m_pEncoder = nullptr;
    std::atomic<bool> m_bTransmitting{false};
    std::uint16_t m_nSeq = 0;
    std::array<Stream, 4> m_streams;  // by seat
    Stats m_stats;
};
