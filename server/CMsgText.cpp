/*
 * Builds a message by appending each field followed by the separator. Text first passes its value
 * through Clean, which cuts it to the width and blanks separators, NULs and, for single-line
 * fields, control bytes.
 */
#include "CMsgText.h"

#include "MsgCodec.h"

CMsgText::CMsgText(int type) { Number(type); }

CMsgText& CMsgText::Number(long long value) {
    m_strText += std::to_string(value);
    m_strText += kMsgSeparator;
    return *this;
}

CMsgText& CMsgText::Text(std::string_view text, std::size_t width, bool singleLine) {
    std::string clean = Clean(text, width, singleLine);
    // A field that is empty after cleaning gets the empty marker, so it still counts as a field.
    m_strText += clean.empty() ? std::string(kMsgEmptyText) : clean;
    m_strText += kMsgSeparator;
    return *this;
}

std::string CMsgText::Clean(std::string_view text, std::size_t width, bool singleLine) {
    if (width != 0 && text.size() > width) text = text.substr(0, width);
    std::string out(text);
    for (char& c : out) {
        auto u = static_cast<unsigned char>(c);
        if (c == kMsgSeparator || c == '\0' || (singleLine && (u < 0x20 || u == 0x7F))) c = ' ';
    }
    return out;
}
