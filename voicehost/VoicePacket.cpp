/*
 * Parses and builds the speaker line and the binary body of voice datagrams, with strict checks so
 * that each accepted text has one spelling and a bounded size.
 */
#include "VoicePacket.h"

#include "VoiceIds.h"

#include <charconv>
#include <vector>

namespace voice {

namespace {

bool PositiveNumber(std::string_view text, int* out) {
    // Leading zeros are refused, so "07" and "0" fail; ten digits bound the text, and from_chars
    // reports values beyond int as an error.
    if (text.empty() || text.size() > 10 || text.front() == '0') return false;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return false;
    *out = value;
    return true;
}

bool IsKey(std::string_view text) {
    if (text.empty() || text.size() > kMaxKey) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    // At most six parts are collected; more separators still yield six, which ParseSpeaker rejects
    // by count.
    while (parts.size() < 6) {
        std::size_t at = text.find(sep);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

}  // namespace

std::optional<Speaker> ParseSpeaker(std::string_view text) {
    if (text.size() > kMaxVoiceArg) return std::nullopt;
    std::vector<std::string_view> parts = Split(text, '.');
    // For example "7.2.1002.k3Xa9Q" splits into four parts: room 7, seat 2, member 1002 and the
    // key.
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    Speaker s;
    if (!PositiveNumber(parts[0], &s.room) || !PositiveNumber(parts[1], &s.seat) || s.seat > 4 ||
        !PositiveNumber(parts[2], &s.user))
        return std::nullopt;
    if (parts.size() == 4) {
        if (!IsKey(parts[3])) return std::nullopt;
        s.key = std::string(parts[3]);
    }
    return s;
}

std::string FormatSpeaker(const Speaker& s, bool withKey) {
    std::string text = std::to_string(s.room) + '.' + std::to_string(s.seat) + '.' + std::to_string(s.user);
    if (withKey && !s.key.empty()) text += '.' + s.key;
    return text;
}

std::optional<Endpoint> ParseEndpoint(std::string_view text) {
    // The last colon splits, so the host part may itself contain colons; colon 0 means an empty
    // host.
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || text.size() > 64) return std::nullopt;
    Endpoint e;
    if (!PositiveNumber(text.substr(colon + 1), &e.port) || e.port > 65535) return std::nullopt;
    e.host = std::string(text.substr(0, colon));
    return e;
}

std::optional<Datagram> ParseDatagram(std::string_view bytes) {
    if (bytes.size() > kMaxDatagram) return std::nullopt;
    std::size_t end = bytes.find('\n');
    // The speaker line must end within the longest voice argument, 23 characters.
    if (end == std::string_view::npos || end > kMaxVoiceArg) return std::nullopt;
    std::optional<Speaker> speaker = ParseSpeaker(bytes.substr(0, end));
    if (!speaker) return std::nullopt;
    Datagram d;
    d.speaker = std::move(*speaker);
    d.body = bytes.substr(end + 1);
    // An empty body is a greeting: hasBody stays false.
    if (d.body.empty()) return d;
    // Four bytes at least: the kind, two sequence bytes and one payload byte.
    if (d.body.size() < 4 || static_cast<std::uint8_t>(d.body[0]) != kKindOpus) return std::nullopt;
    d.hasBody = true;
    // High byte first: body bytes 0x01 0x02 give sequence 258.
    d.seq = static_cast<std::uint16_t>(static_cast<std::uint8_t>(d.body[1]) << 8 | static_cast<std::uint8_t>(d.body[2]));
    // payload and body point into bytes, so they stay valid only while the caller's buffer does.
    d.payload = d.body.substr(3);
    if (d.payload.size() > static_cast<std::size_t>(kMaxOpusPayload)) return std::nullopt;
    return d;
}

std::string ComposeGreeting(const Speaker& speaker) { return FormatSpeaker(speaker, true) + '\n'; }

std::string ComposeFrame(const Speaker& speaker, bool withKey, std::uint16_t seq, std::string_view payload) {
    std::string out = FormatSpeaker(speaker, withKey) + '\n';
    out += static_cast<char>(kKindOpus);
    out += static_cast<char>(seq >> 8);
    out += static_cast<char>(seq & 0xFF);
    out.append(payload);
    return out;
}

std::string ComposeRelayed(const Speaker& speaker, std::string_view body) {
    // The key is left out and the body passes on unchanged.
    std::string out = FormatSpeaker(speaker, false) + '\n';
    out.append(body);
    return out;
}

}  // namespace voice
