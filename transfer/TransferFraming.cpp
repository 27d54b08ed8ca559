/*
 * Builds and parses the transfer header, cleans an offered file name, judges the six-byte answer
 * and counts progress blocks, all as pure functions on byte strings with no shared state. The
 * sending side writes what BuildHeader returns. The receiving side parses a tagged block with
 * ParseHeader, cleans the offered name with CleanOfferedName before suggesting it, and feeds
 * answer bytes to ReadAnswer until it stops returning Incomplete.
 */
#include "TransferFraming.h"

#include "TransferIds.h"

#include <algorithm>

namespace TransferFraming {

std::optional<std::string> BuildHeader(std::int32_t size, std::string_view fileName, std::string_view sender) {
    // ParseHeader ends each name at its first NUL, so a NUL inside a name would split it wrongly
    // on the other side.
    if (fileName.find('\0') != std::string_view::npos || sender.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string header(transfer::kBeginTag);
    const auto u = static_cast<std::uint32_t>(size);
    // The size is written low byte first, so 1000 (0x3E8) goes out as E8 03 00 00, and a negative
    // size keeps its two's-complement bytes.
    for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>((u >> shift) & 0xFF));
    header.append(fileName);
    header.push_back('\0');
    header.append(sender);
    header.push_back('\0');
    header.append(transfer::kEndTag);
    // The receiver ends the header at the first end tag after the begin tag;
    // the size bytes and the names must not make one earlier.
    if (header.find(transfer::kEndTag, transfer::kTagLength) != header.size() - transfer::kTagLength)
        return std::nullopt;
    // The length is 6 + 4 + name + 1 + sender + 1 + 6, so a 10-byte name and an 8-byte sender give
    // 36 bytes.
    if (header.size() > static_cast<std::size_t>(transfer::kBufferSize)) return std::nullopt;
    return header;
}

std::optional<TransferOffer> ParseHeader(std::string_view block) {
    constexpr std::size_t kTag = transfer::kTagLength;
    // With two tags, four size bytes and two empty NUL-ended names, the shortest header is 18
    // bytes.
    constexpr std::size_t kMin = kTag + 4 + 1 + 1 + kTag;
    if (block.size() < kMin || block.substr(0, kTag) != transfer::kBeginTag ||
        block.substr(block.size() - kTag) != transfer::kEndTag)
        return std::nullopt;
    // The end tag is dropped here so that the sender's NUL has to be the last byte of body.
    const std::string_view body = block.substr(0, block.size() - kTag);
    // The search starts after the size bytes, because those may hold zeros themselves.
    const std::size_t nameEnd = body.find('\0', kTag + 4);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    const std::size_t senderEnd = body.find('\0', nameEnd + 1);
    // This rejects any bytes left between the sender's NUL and the end tag.
    if (senderEnd == std::string_view::npos || senderEnd + 1 != body.size()) return std::nullopt;

    TransferOffer offer;
    std::uint32_t u = 0;
    // The size is rebuilt low byte first, so the bytes E8 03 00 00 give 1000.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(block[kTag + i])) << (8 * i);
    offer.size = static_cast<std::int32_t>(u);
    offer.name.assign(body.substr(kTag + 4, nameEnd - (kTag + 4)));
    offer.sender.assign(body.substr(nameEnd + 1, senderEnd - nameEnd - 1));
    // After the check above, this always equals block.size().
    offer.headerLength = senderEnd + 1 + kTag;
    return offer;
}

std::string CleanOfferedName(std::string_view offered) {
    const std::size_t cut = offered.find('\0');
    if (cut != std::string_view::npos) offered = offered.substr(0, cut);
    // Only the part after the last separator is kept, so "a/b\\c.txt" becomes "c.txt".
    const std::size_t slash = offered.find_last_of("/\\");
    if (slash != std::string_view::npos) offered = offered.substr(slash + 1);

    std::string name;
    for (char c : offered) {
        const auto b = static_cast<unsigned char>(c);
        // Control bytes and DEL are dropped, while bytes from 0x80 up are kept as Windows-1252
        // letters.
        if (b < 0x20 || b == 0x7F) continue;
        name.push_back(c);
    }
    // Pairs are erased from the front until none are left, so "a...b" becomes "a.b" and "...."
    // becomes empty.
    for (std::size_t at; (at = name.find("..")) != std::string::npos;) name.erase(at, 2);
    const std::size_t first = name.find_first_not_of(". ");
    // Leading dots and spaces go, so " .x" becomes "x"; a name made only of them becomes empty.
    name.erase(0, first == std::string::npos ? name.size() : first);
    // The cut comes before the trailing spaces are trimmed, so a cut that ends in spaces still
    // loses them.
    if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) name = transfer::kFallbackFileName;
    return name;
}

AnswerState ReadAnswer(std::string_view soFar) {
    const std::string_view accept(transfer::kAcceptAnswer, transfer::kAnswerLength);
    if (soFar.size() > accept.size()) return AnswerState::Refused;
    // An empty soFar is a prefix and waits; "_Ac" waits, while "_Ax" or "_Acpt_x" is a refusal.
    if (soFar != accept.substr(0, soFar.size())) return AnswerState::Refused;
    return soFar.size() == accept.size() ? AnswerState::Accepted : AnswerState::Incomplete;
}

int BlockCount(std::int64_t done, std::int64_t total) {
    // A zero or negative total or done lights no blocks.
    if (total <= 0 || done <= 0) return 0;
    const std::int64_t tenth = total / transfer::kProgressBlocks;
    // For total 1000 and done 250, tenth is 100 and the result is 2 blocks. For total 7 and done
    // 5, tenth is 0, so the result is 5*10/7 = 7. A done above total is capped at 10.
    const std::int64_t blocks = tenth > 0 ? done / tenth : done * transfer::kProgressBlocks / total;
    return static_cast<int>(std::min<std::int64_t>(blocks, transfer::kProgressBlocks));
}

}  // namespace TransferFraming
