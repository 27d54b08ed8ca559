// The receiving end of one speaker's stream: Opus packets by sequence number
// in, one frame's worth of decoding instructions out every frame time.
//
// Adapting to the network: the buffer measures how unevenly packets arrive
// (the spread of arrival time against sequence over the last second) and
// keeps that much in reserve, at least one frame. A stream starts playing
// once that reserve is there (or has had time to arrive). When the next
// packet is missing and nothing later has come either, playback waits for it
// (concealing one frame) instead of skipping, which grows the delay by one
// frame when the network got slower; if a later packet comes instead, the
// awaited one was lost and the concealed frame stands in for it. When the
// next packet is missing but the one after it is already there, the missing
// one is rebuilt from that packet's forward error correction. A reserve that stays larger than needed is cut back by
// one packet at a time. Late, duplicated and far-off packets are dropped.
//
// Standard library only; the caller owns the clock and the decoder.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

class CJitterBuffer {
public:
    enum class PutResult { Accepted, Duplicate, Late, Restarted };
    PutResult Put(std::uint16_t seq, std::string payload, std::int64_t nowMs);

    struct Frame {
        enum class Kind { Silence, Packet, Fec, Conceal } kind = Kind::Silence;
        std::string payload;  // the packet to decode (Packet), or the later packet whose FEC rebuilds this one (Fec)
        bool dropped = false;  // one packet was skipped before this frame to cut the reserve back
    };
    // The next frame's instructions; called once per frame time.
    Frame Get(std::int64_t nowMs);

    bool IsPlaying() const { return m_bPlaying; }
    int Buffered() const { return static_cast<int>(m_packets.size()); }
    int TargetDepth() const;
    std::uint16_t NextSeq() const { return m_nNext; }

    void Reset();

private:
    void Measure(std::uint16_t seq, std::int64_t nowMs);
    // A packet far from the stream: what was held goes, the reserve learnt stays.
    void StartOver(std::uint16_t seq, std::int64_t nowMs);

    std::map<int, std::string> m_packets;  // keyed by distance from m_nBase
    std::uint16_t m_nBase = 0;             // sequence number that key 0 stands for
    std::uint16_t m_nNext = 0;             // next sequence to play while playing
    bool m_bPlaying = false;
    bool m_bHaveBase = false;
    int m_nMisses = 0;          // frames concealed in a row with nothing buffered
    int m_nSurplusFrames = 0;   // frames in a row with more buffered than needed
    bool m_bWaiting = false;    // the last frame was concealed waiting for m_nNext
    std::int64_t m_nFirstArrivalMs = 0;  // of the oldest packet while waiting to start

    // Arrival time minus the packet's place in the stream, for the last
    // second of packets: its spread is the jitter.
    std::deque<std::int64_t> m_transit;
    std::int64_t m_nStreamSeq = 0;  // unwrapped sequence of the last measured packet
    std::uint16_t m_nLastMeasured = 0;
    bool m_bMeasuring = false;
    int m_nLearnedDepth = 1;
};
