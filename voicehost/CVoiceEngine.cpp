/*
 * Encodes captured frames into numbered Opus datagrams for the sender while transmission is on,
 * and feeds datagrams from the relay into one jitter buffer and decoder per seat, indexed by seat
 * minus one. Render pulls one frame from each stream that has heard a member, decodes it as a
 * packet, as forward error correction or as concealment, and sums the results into one clamped
 * frame. The encoder is made once in the constructor; decoders are made on first use and reset
 * when a seat changes hands.
 */
#include "CVoiceEngine.h"

#include "VoiceIds.h"

#include <opus/opus.h>

#include <algorithm>
#include <cstring>

CVoiceEngine::CVoiceEngine(voice::Speaker self, Sender send) : m_self(std::move(self)), m_send(std::move(send)) {
    int error = 0;
    m_pEncoder = opus_encoder_create(voice::kSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    // On failure the encoder stays null: IsValid() is false and OnCaptured() sends nothing, while
    // receiving and playing still work.
    if (error != OPUS_OK) {
        m_pEncoder = nullptr;
        return;
    }
    opus_encoder_ctl(m_pEncoder, OPUS_SET_BITRATE(voice::kBitrate));
    opus_encoder_ctl(m_pEncoder, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(m_pEncoder, OPUS_SET_PACKET_LOSS_PERC(voice::kExpectedLossPercent));
    opus_encoder_ctl(m_pEncoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
}

CVoiceEngine::~CVoiceEngine() {
    if (m_pEncoder) opus_encoder_destroy(m_pEncoder);
    for (Stream& s : m_streams)
        if (s.decoder) opus_decoder_destroy(s.decoder);
}

void CVoiceEngine::Greet() { m_send(voice::ComposeGreeting(m_self)); }

void CVoiceEngine::OnCaptured(const std::int16_t* pcm) {
    if (!m_bTransmitting.load() || !m_pEncoder) return;
    unsigned char packet[voice::kMaxOpusPayload];
    // A failed encode returns before m_nSeq advances, so sequence numbers only count datagrams
    // actually sent.
    opus_int32 size = opus_encode(m_pEncoder, pcm, voice::kFrameSamples, packet, sizeof packet);
    if (size <= 0) return;
    std::string datagram = voice::ComposeFrame(
        m_self, true, m_nSeq++, std::string_view(reinterpret_cast<const char*>(packet), static_cast<std::size_t>(size)));
    m_send(datagram);
    ++m_stats.framesSent;
    m_stats.bytesSent += static_cast<long long>(datagram.size());
}

void CVoiceEngine::OnDatagram(std::string_view bytes, std::int64_t nowMs) {
    std::optional<voice::Datagram> d = voice::ParseDatagram(bytes);
    if (!d || !d->hasBody || d->speaker.room != m_self.room || d->speaker.seat == m_self.seat) {
        ++m_stats.dropped;
        return;
    }
    // ParseSpeaker only accepts seats 1 to 4, so the index is 0 to 3.
    Stream& s = m_streams[static_cast<std::size_t>(d->speaker.seat - 1)];
    if (s.user != d->speaker.user) {
        // Somebody else on that seat now: start afresh.
        s.buffer.Reset();
        if (s.decoder) opus_decoder_ctl(s.decoder, OPUS_RESET_STATE);
        s.user = d->speaker.user;
    }
    ++m_stats.framesReceived;
    m_stats.bytesReceived += static_cast<long long>(bytes.size());
    // framesReceived counts every datagram that parsed, so a late or duplicate one is counted both
    // there and as dropped.
    CJitterBuffer::PutResult r = s.buffer.Put(d->seq, std::string(d->payload), nowMs);
    if (r == CJitterBuffer::PutResult::Late || r == CJitterBuffer::PutResult::Duplicate) ++m_stats.dropped;
}

bool CVoiceEngine::DecodeInto(Stream& s, const CJitterBuffer::Frame& frame, std::int16_t* pcm) {
    using Kind = CJitterBuffer::Frame::Kind;
    if (frame.kind == Kind::Silence) return false;
    if (!s.decoder) {
        int error = 0;
        s.decoder = opus_decoder_create(voice::kSampleRate, 1, &error);
        if (error != OPUS_OK) {
            s.decoder = nullptr;
            return false;
        }
    }
    const auto* data = reinterpret_cast<const unsigned char*>(frame.payload.data());
    auto size = static_cast<opus_int32>(frame.payload.size());
    int n = -1;
    if (frame.kind == Kind::Packet) {
        n = opus_decode(s.decoder, data, size, pcm, voice::kFrameSamples, 0);
    } else if (frame.kind == Kind::Fec) {
        // With the last argument 1, Opus rebuilds the missing frame from the error-correction data
        // carried in this later packet.
        n = opus_decode(s.decoder, data, size, pcm, voice::kFrameSamples, 1);
        if (n > 0) ++m_stats.rebuilt;
    }
    // Any other frame kind leaves n at -1 and lands here as well.
    if (n != voice::kFrameSamples) {
        // Concealment, or a payload the decoder refused: let Opus invent
        // the frame from what it heard last.
        n = opus_decode(s.decoder, nullptr, 0, pcm, voice::kFrameSamples, 0);
        ++m_stats.concealed;
    }
    return n == voice::kFrameSamples;
}

void CVoiceEngine::Render(std::int16_t* pcm, std::int64_t nowMs) {
    std::fill(pcm, pcm + voice::kFrameSamples, std::int16_t{0});
    // Sums in 32 bits so four seats at full scale cannot overflow; for example 20000 + 20000 =
    // 40000 becomes 32767 after the clamp.
    std::int32_t mix[voice::kFrameSamples] = {};
    bool any = false;
    std::int16_t frame[voice::kFrameSamples];
    for (Stream& s : m_streams) {
        if (s.user == 0) continue;
        if (!DecodeInto(s, s.buffer.Get(nowMs), frame)) continue;
        any = true;
        for (int i = 0; i < voice::kFrameSamples; ++i) mix[i] += frame[i];
    }
    // pcm was zeroed first, so a frame with no speaker comes out as silence.
    if (!any) return;
    for (int i = 0; i < voice::kFrameSamples; ++i) pcm[i] = static_cast<std::int16_t>(std::clamp(mix[i], -32768, 32767));
}
