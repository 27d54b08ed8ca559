/*
 * Builds requests in one global buffer, tracked by a length and a sticky overflow flag, and splits
 * incoming texts at '^'. A builder calls ResetMsgBuffer, then the Append functions, then reads
 * MsgBufferText. After one append overflows, every later append is skipped until the next reset.
 */
#include "MsgCodec.h"

#include <charconv>
#include <climits>
#include <cstring>

char g_szMsgBuffer[kMsgBufferSize];

namespace {

std::size_t g_nMsgLength = 0;
bool g_bMsgOverflow = false;

void AppendRaw(std::string_view text) {
    if (g_bMsgOverflow) return;
    // The check is written as a subtraction so the sum cannot wrap, and it keeps one byte for the
    // NUL. At length 500, a 4-character append fails because only 3 fit.
    if (text.size() > kMsgBufferSize - 1 - g_nMsgLength) {
        g_bMsgOverflow = true;
        return;
    }
    std::memcpy(g_szMsgBuffer + g_nMsgLength, text.data(), text.size());
    g_nMsgLength += text.size();
    g_szMsgBuffer[g_nMsgLength] = '\0';
}

// The part of text up to the first '^' when that '^' is not at position 0.
// Returns npos when there is no such '^'.
std::size_t FieldEnd(std::string_view text) {
    std::size_t p = text.find(kMsgSeparator);
    // A '^' at position 0 marks an empty field; treating it as no end makes GetMsgType return 0
    // and GetMsgField stop there.
    return (p == std::string_view::npos || p == 0) ? std::string_view::npos : p;
}

}  // namespace

void ResetMsgBuffer() {
    g_nMsgLength = 0;
    g_bMsgOverflow = false;
    g_szMsgBuffer[0] = '\0';
}

void AppendMsgNumber(int value) {
    char digits[16];
    // Any int takes at most 11 characters, so 16 always fit and the error code is ignored.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    AppendRaw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void AppendMsgSeparator() { AppendRaw(std::string_view(&kMsgSeparator, 1)); }

void AppendMsgText(std::string_view text) { AppendRaw(text.empty() ? kMsgEmptyText : text); }

std::string_view MsgBufferText() { return std::string_view(g_szMsgBuffer, g_nMsgLength); }

bool MsgBufferOverflowed() { return g_bMsgOverflow; }

int MsgToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at INT_MAX + 1 rather than INT_MAX lets "-2147483648" still give INT_MIN, while
        // "99999999999" gives INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int GetMsgType(std::string_view text) {
    std::size_t p = FieldEnd(text);
    return p == std::string_view::npos ? 0 : MsgToInt(text.substr(0, p));
}

std::string GetMsgField(std::string_view text, int index) {
    std::string_view rest = text;
    // Skips index - 1 fields. Where no further end is found the rest stays put, so every field
    // after an empty one reads empty: in "5^^x^", fields 2, 3 and 4 are all empty.
    for (int i = 1; i < index; ++i) {
        std::size_t p = FieldEnd(rest);
        if (p != std::string_view::npos) rest.remove_prefix(p + 1);
    }
    std::size_t p = FieldEnd(rest);
    // A field is read only when a '^' follows it, so field 2 of "30^abc" is empty.
    if (p == std::string_view::npos) return {};
    std::string_view field = rest.substr(0, p);
    if (field == kMsgEmptyText) return {};
    return std::string(field);
}
