#include "CJitterBuffer.h"

#include "VoiceIds.h"
#include "VoicePacket.h"

#include <algorithm>

namespace {

constexpr std::size_t kTransitWindow = 1000 / voice::kFrameMs;  // one second of packets
constexpr int kSurplusPatienceFrames = 25;                       // half a second

}  // namespace

void CJitterBuffer::Reset() {
    m_packets.clear();
    m_bPlaying = false;
    m_bHaveBase = false;
    m_nMisses = 0;
    m_nSurplusFrames = 0;
    m_bWaiting = false;
}

int CJitterBuffer::TargetDepth() const {
    // Until a stream has shown its own jitter, the last stream's depth holds.
    if (m_transit.size() < kTransitWindow / 5) return m_nLearnedDepth;
    auto [lo, hi] = std::minmax_element(m_transit.begin(), m_transit.end());
    std::int64_t spread = *hi - *lo;
    int frames = 1 + static_cast<int>((spread + voice::kFrameMs - 1) / voice::kFrameMs);
    return std::clamp(frames, voice::kMinDepth, voice::kMaxDepth);
}

void CJitterBuffer::Measure(std::uint16_t seq, std::int64_t nowMs) {
    std::int64_t place = 0;
    if (!m_bMeasuring) {
        m_bMeasuring = true;
        m_nStreamSeq = 0;
        m_nLastMeasured = seq;
    } else {
        // Late and reordered packets count too: their lateness is the jitter.
        place = m_nStreamSeq + voice::SeqDistance(m_nLastMeasured, seq);
        if (place > m_nStreamSeq) {
            m_nStreamSeq = place;
            m_nLastMeasured = seq;
        }
    }
    m_transit.push_back(nowMs - place * voice::kFrameMs);
    while (m_transit.size() > kTransitWindow) m_transit.pop_front();
}

void CJitterBuffer::StartOver(std::uint16_t seq, std::int64_t nowMs) {
    m_nLearnedDepth = TargetDepth();
    Reset();
    m_transit.clear();
    m_bMeasuring = false;
    Measure(seq, nowMs);
}

CJitterBuffer::PutResult CJitterBuffer::Put(std::uint16_t seq, std::string payload, std::int64_t nowMs) {
    PutResult result = PutResult::Accepted;
    Measure(seq, nowMs);
    if (m_bPlaying) {
        int ahead = voice::SeqDistance(m_nNext, seq);
        if (ahead < 0 && ahead > -voice::kBufferCapacity) return PutResult::Late;
        if (ahead < 0 || ahead >= voice::kBufferCapacity) {
            // Far from where we are: the speaker started over.
            StartOver(seq, nowMs);
            result = PutResult::Restarted;
        }
    }
    if (!m_bHaveBase) {
        m_bHaveBase = true;
        m_nBase = seq;
        m_nFirstArrivalMs = nowMs;
    }
    int key = voice::SeqDistance(m_nBase, seq);
    if (!m_bPlaying) {
        if (key < 0) {
            // Older than the oldest held while waiting to start: rebase.
            if (-key >= voice::kBufferCapacity) return PutResult::Late;
            std::map<int, std::string> moved;
            for (auto& [k, p] : m_packets) moved[k - key] = std::move(p);
            m_packets.swap(moved);
            m_nBase = seq;
            key = 0;
        } else if (key >= voice::kBufferCapacity) {
            StartOver(seq, nowMs);
            m_bHaveBase = true;
            m_nBase = seq;
            m_nFirstArrivalMs = nowMs;
            key = 0;
            result = PutResult::Restarted;
        }
    }
    if (m_packets.count(key)) return PutResult::Duplicate;
    m_packets.emplace(key, std::move(payload));
    return result;
}

CJitterBuffer::Frame CJitterBuffer::Get(std::int64_t nowMs) {
    Frame out;
    if (!m_bPlaying) {
        if (m_packets.empty()) return out;
        int target = TargetDepth();
        int held = static_cast<int>(m_packets.size());
        bool waitedEnough = nowMs - m_nFirstArrivalMs >= static_cast<std::int64_t>(target - 1) * voice::kFrameMs;
        if (held < target && !waitedEnough) return out;
        m_bPlaying = true;
        m_nNext = static_cast<std::uint16_t>(m_nBase + m_packets.begin()->first);
        m_nMisses = 0;
        m_nSurplusFrames = 0;
    }

    auto keyOf = [this](std::uint16_t seq) { return voice::SeqDistance(m_nBase, seq); };
    // Packets behind the play position are gone for good.
    while (!m_packets.empty() && m_packets.begin()->first < keyOf(m_nNext)) m_packets.erase(m_packets.begin());

    // Cut a lasting surplus back by one packet.
    if (static_cast<int>(m_packets.size()) > TargetDepth() + 1) {
        if (++m_nSurplusFrames >= kSurplusPatienceFrames && m_packets.count(keyOf(m_nNext))) {
            m_packets.erase(keyOf(m_nNext));
            ++m_nNext;
            m_nSurplusFrames = 0;
            out.dropped = true;
        }
    } else {
        m_nSurplusFrames = 0;
    }

    auto it = m_packets.find(keyOf(m_nNext));
    if (it == m_packets.end() && m_bWaiting && !m_packets.empty()) {
        // We waited a frame for this packet and a later one came instead:
        // it is lost, and the frame already concealed stands in for it.
        ++m_nNext;
        it = m_packets.find(keyOf(m_nNext));
    }
    m_bWaiting = false;
    if (it != m_packets.end()) {
        out.kind = Frame::Kind::Packet;
        out.payload = std::move(it->second);
        m_packets.erase(it);
        ++m_nNext;
        m_nMisses = 0;
    } else if (!m_packets.empty()) {
        // Lost: a later packet is here. Its FEC rebuilds this frame when it
        // is the very next one; otherwise conceal.
        auto later = m_packets.find(keyOf(static_cast<std::uint16_t>(m_nNext + 1)));
        if (later != m_packets.end()) {
            out.kind = Frame::Kind::Fec;
            out.payload = later->second;
        } else {
            out.kind = Frame::Kind::Conceal;
        }
        ++m_nNext;
        m_nMisses = 0;
    } else if (++m_nMisses > voice::kEndOfStreamFrames) {
        // Nothing for a while: the speaker stopped. The next stream's
        // sequence numbers go on from here but its time does not.
        m_nLearnedDepth = TargetDepth();
        m_transit.clear();
        m_bMeasuring = false;
        m_bPlaying = false;
        m_bHaveBase = false;
        m_nMisses = 0;
    } else {
        // Nothing yet: wait for it, concealing this frame.
        out.kind = Frame::Kind::Conceal;
        m_bWaiting = true;
    }
    // Keep keys small: move the base along with the play position.
    if (m_bPlaying && keyOf(m_nNext) > voice::kBufferCapacity) {
        int shift = keyOf(m_nNext);
        std::map<int, std::string> moved;
        for (auto& [k, p] : m_packets) moved[k - shift] = std::move(p);
        m_packets.swap(moved);
        m_nBase = m_nNext;
    }
    return out;
}
