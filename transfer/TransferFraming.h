// The wire form of one transfer offer and what surrounds it: the header the
// sender writes, its parsing on the receiving side, the six-byte answer,
// the cleaning of an offered file name and the progress block count.
// Standard library only, so it can be fuzzed.
//
// Header: "_bTag_", file length (32-bit signed, little-endian), file name
// and NUL, sender's full name and NUL, "_eTag_". Names are Windows-1252
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TransferOffer {
    std::int32_t size = 0;
    std::string name;    // as offered, not cleaned
    std::string sender;
    std::size_t headerLength = 0;  // tags included
};

enum class AnswerState { Incomplete, Accepted, Refused };

namespace TransferFraming {

// The header for a file of size bytes, or nothing when it would not frame:
// a name holding a NUL or the end tag (the receiver would cut the header
// short), or a header longer than the receiver's buffer.
std::optional<std::string> BuildHeader(std::int32_t size, std::string_view fileName, std::string_view sender);

// A block that CDataExtractor took out (both tags included). Nothing when
// it is not a whole header: too short, a name without its NUL, or bytes
// between the sender's NUL and the end tag.
std::optional<TransferOffer> ParseHeader(std::string_view block);

// The offered name made safe to suggest as a file name: only the part after
// the last '/' or '\\', without control characters, "..", or leading dots
// and spaces, at most kMaxNameBytes bytes; "received-file" when nothing is
// left.
constexpr std::size_t kMaxNameBytes = 120;
std::string CleanOfferedName(std::string_view offered);

// The answer as far as it has arrived: accepted only by exactly "_Acpt_";
// anything else (a wrong byte, more than six bytes) is a refusal; a true
// prefix of "_Acpt_" waits for more.
AnswerState ReadAnswer(std::string_view soFar);

// Lit blocks of the progress strip for done of total bytes: done divided by
// a tenth of total, never more than ten; files under ten bytes count whole
// tenths instead of dividing by zero.
int BlockCount(std::int64_t done, std::int64_t total);

}  // namespace TransferFraming
