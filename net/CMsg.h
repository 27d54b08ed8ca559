// One protocol message as it crosses the wire: a 16-bit code word, a text and
// a list of texts, in the archive byte form (little-endian, no class tag).
// Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most bytes one message may declare in all. A lobby of 100,000 users
// sent as one list of user records (about 300 bytes each at full width) fits.
constexpr std::size_t kMaxMsgBytes = 64u * 1024 * 1024;

class CMsg {
public:
    std::uint16_t m_wCode = 0;
    std::string m_strText;
    std::vector<std::string> m_lstTexts;

    // The wire form of this message, appended to out.
    void Serialize(std::string& out) const;
    std::string Serialize() const;

    enum class Decode { Complete, NeedMore, Malformed };

    // Where an interrupted decode goes on: only whole items are passed, so a
    // scan can resume when more bytes have arrived.
    struct ScanState {
        std::size_t pos = 0;        // bytes of the message accepted so far
        int stage = 0;              // 0 code, 1 text, 2 count, 3 list items
        std::uint32_t remaining = 0;
    };

    // Checks whether bytes begins with one whole message, without copying or
    // allocating. On Complete, *size is its length in bytes. A declared length
    // that would take the message past maxBytes is Malformed as soon as it is
    // read. state carries the progress between calls over a growing buffer.
    static Decode Scan(std::string_view bytes, ScanState& state, std::size_t* size,
                       std::size_t maxBytes = kMaxMsgBytes);

    // Decodes one message from the start of bytes. Returns the status; on
    // Complete fills msg and *consumed.
    static Decode Parse(std::string_view bytes, CMsg& msg, std::size_t* consumed,
                        std::size_t maxBytes = kMaxMsgBytes);

    // The archive string form of one text, appended to out.
    static void AppendString(std::string& out, std::string_view text);

    // Reading a frame that Scan found Complete, one piece at a time: where
    // its list begins (after the code and the text) with its count, and the
    // list item at *pos (moving *pos past it).
    static std::size_t ListStart(std::string_view frame, std::uint32_t* count);
    static std::string ItemAt(std::string_view frame, std::size_t* pos);
};
