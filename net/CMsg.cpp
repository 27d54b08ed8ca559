/*
 * Writes and reads a message's archive wire form: a little-endian 16-bit code, one length-prefixed
 * string, a list count, then that many strings. Scan checks a frame as a resumable state machine
 * that only reads lengths, and records whole items passed in ScanState. Parse, ListStart and
 * ItemAt read a frame again after Scan has found it Complete, so they skip the checks. A length is
 * one byte, or 0xFF plus 16 bits, or 0xFF 0xFFFF plus 32 bits. On input, 0xFFFE marks a UTF-16LE
 * body that is converted to CP-1252.
 */
#include "CMsg.h"

#include "Cp1252.h"

namespace {

// Low byte first.
void PutU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// A bounds-checked reader over the bytes of one message.
struct Reader {
    std::string_view bytes;
    std::size_t pos;

    // Tests pos against the size first, so the subtraction cannot wrap.
    bool Has(std::size_t n) const { return pos <= bytes.size() && bytes.size() - pos >= n; }
    // No bounds check here; callers must call Has first.
    std::uint32_t U8() { return static_cast<std::uint8_t>(bytes[pos++]); }
    std::uint32_t U16() {
        std::uint32_t v = U8();
        // The first byte is read into v in its own statement, because the order of operands in one
        // expression is unspecified and the low byte must be read first.
        return v | (U8() << 8);
    }
    std::uint32_t U32() {
        std::uint32_t v = U16();
        return v | (U16() << 16);
    }
};

enum class Len { Ok, NeedMore, Malformed };

// Reads a length in the archive's three forms. With allowWide, the marker
// 0xFFFE sets *wide and the length that follows is read again.
Len ReadLength(Reader& r, std::uint64_t* n, bool* wide, bool allowWide) {
    if (!r.Has(1)) return Len::NeedMore;
    std::uint32_t b = r.U8();
    // For example, 0x05 gives 5; 0xFF 0x34 0x12 gives 0x1234; 0xFF 0xFF 0xFF followed by four
    // bytes gives a 32-bit length.
    if (b < 0xFF) { *n = b; return Len::Ok; }
    if (!r.Has(2)) return Len::NeedMore;
    std::uint32_t w = r.U16();
    if (w == 0xFFFE) {
        // Only one wide marker is allowed; the recursive call passes false, so a second marker is
        // Malformed.
        if (!allowWide) return Len::Malformed;
        *wide = true;
        return ReadLength(r, n, wide, false);
    }
    if (w < 0xFFFF) { *n = w; return Len::Ok; }
    if (!r.Has(4)) return Len::NeedMore;
    *n = r.U32();
    return Len::Ok;
}

// One string item: its header and body. On Ok, r.pos is past the item and
// *start / *count / *wide describe the body.
Len ReadStringItem(Reader& r, std::size_t maxBytes, std::size_t* start, std::uint64_t* chars,
                   bool* wide) {
    *wide = false;
    Len len = ReadLength(r, chars, wide, true);
    if (len != Len::Ok) return len;
    // A wide length counts UTF-16 units of two bytes each; for example 3 characters take 6 bytes.
    std::uint64_t body = *wide ? *chars * 2 : *chars;
    // Checked before Has, so an oversized length is rejected at once rather than waiting for bytes
    // that would exceed the cap.
    if (body > maxBytes || r.pos + body > maxBytes) return Len::Malformed;
    if (!r.Has(static_cast<std::size_t>(body))) return Len::NeedMore;
    *start = r.pos;
    r.pos += static_cast<std::size_t>(body);
    return Len::Ok;
}

std::string ItemText(std::string_view bytes, std::size_t start, std::uint64_t chars, bool wide) {
    if (wide) return cp1252::FromUtf16Le(bytes.substr(start, static_cast<std::size_t>(chars * 2)));
    return std::string(bytes.substr(start, static_cast<std::size_t>(chars)));
}

}  // namespace

void CMsg::AppendString(std::string& out, std::string_view text) {
    std::size_t n = text.size();
    // Lengths 0 to 254 take one byte and 255 to 65533 use 0xFF plus 16 bits. From 65534 up the
    // 32-bit form is used, so the 0xFFFE marker never appears and no wide string is ever written.
    if (n < 0xFF) {
        out.push_back(static_cast<char>(n));
    } else if (n < 0xFFFE) {
        out.push_back(static_cast<char>(0xFF));
        PutU16(out, static_cast<std::uint32_t>(n));
    } else {
        out.push_back(static_cast<char>(0xFF));
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<std::uint32_t>(n));
    }
    out.append(text);
}

void CMsg::Serialize(std::string& out) const {
    PutU16(out, m_wCode);
    AppendString(out, m_strText);
    std::size_t c = m_lstTexts.size();
    // Counts of 0xFFFF and above escape to 0xFFFF followed by 32 bits.
    if (c < 0xFFFF) {
        PutU16(out, static_cast<std::uint32_t>(c));
    } else {
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<std::uint32_t>(c));
    }
    for (const std::string& s : m_lstTexts) AppendString(out, s);
}

std::string CMsg::Serialize() const {
    std::string out;
    Serialize(out);
    return out;
}

CMsg::Decode CMsg::Scan(std::string_view bytes, ScanState& st, std::size_t* size,
                        std::size_t maxBytes) {
    // Resumes at st.pos. Stages advance and st.pos moves only after a whole item is present, so a
    // NeedMore leaves the state at the last complete item.
    Reader r{bytes, st.pos};
    for (;;) {
        switch (st.stage) {
            case 0:
                if (!r.Has(2)) return Decode::NeedMore;
                r.pos += 2;
                break;
            case 1:
            case 3: {
                // The frame ends once stage 3 has no items left; its size is the bytes accepted so
                // far.
                if (st.stage == 3 && st.remaining == 0) {
                    *size = st.pos;
                    return Decode::Complete;
                }
                std::size_t start;
                std::uint64_t chars;
                bool wide;
                Len len = ReadStringItem(r, maxBytes, &start, &chars, &wide);
                if (len == Len::NeedMore) return Decode::NeedMore;
                if (len == Len::Malformed) return Decode::Malformed;
                if (st.stage == 3) {
                    --st.remaining;
                    st.pos = r.pos;
                    // Stays in stage 3, saving progress after each item.
                    continue;
                }
                break;
            }
            case 2: {
                if (!r.Has(2)) return Decode::NeedMore;
                std::uint32_t c = r.U16();
                if (c == 0xFFFF) {
                    if (!r.Has(4)) return Decode::NeedMore;
                    c = r.U32();
                }
                // Every item takes at least one byte.
                if (c > maxBytes || r.pos + c > maxBytes) return Decode::Malformed;
                st.remaining = c;
                break;
            }
            default:
                return Decode::Malformed;
        }
        st.pos = r.pos;
        ++st.stage;
    }
}

std::size_t CMsg::ListStart(std::string_view frame, std::uint32_t* count) {
    Reader r{frame, 2};
    std::size_t start;
    std::uint64_t chars;
    bool wide;
    ReadStringItem(r, frame.size(), &start, &chars, &wide);
    std::uint32_t c = r.U16();
    if (c == 0xFFFF) c = r.U32();
    *count = c;
    return r.pos;
}

std::string CMsg::ItemAt(std::string_view frame, std::size_t* pos) {
    Reader r{frame, *pos};
    std::size_t start;
    std::uint64_t chars;
    bool wide;
    ReadStringItem(r, frame.size(), &start, &chars, &wide);
    *pos = r.pos;
    return ItemText(frame, start, chars, wide);
}

CMsg::Decode CMsg::Parse(std::string_view bytes, CMsg& msg, std::size_t* consumed,
                         std::size_t maxBytes) {
    ScanState st;
    std::size_t size = 0;
    Decode d = Scan(bytes, st, &size, maxBytes);
    if (d != Decode::Complete) return d;

    // The frame is whole and checked; read it again, this time keeping the texts.
    Reader r{bytes.substr(0, size), 0};
    msg.m_wCode = static_cast<std::uint16_t>(r.U16());
    std::size_t start;
    std::uint64_t chars;
    bool wide;
    ReadStringItem(r, maxBytes, &start, &chars, &wide);
    msg.m_strText = ItemText(bytes, start, chars, wide);
    std::uint32_t c = r.U16();
    if (c == 0xFFFF) c = r.U32();
    msg.m_lstTexts.clear();
    // c has already passed Scan's check against maxBytes, which bounds the reservation.
    msg.m_lstTexts.reserve(c);
    for (std::uint32_t i = 0; i < c; ++i) {
        ReadStringItem(r, maxBytes, &start, &chars, &wide);
        msg.m_lstTexts.push_back(ItemText(bytes, start, chars, wide));
    }
    *consumed = size;
    return Decode::Complete;
}
