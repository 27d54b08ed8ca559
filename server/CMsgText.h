// Composes one server message text the way the client composes its requests:
// every field followed by '^', an empty text as "NULL". Unlike the client's
// fixed 504-byte buffer it grows as needed, and every text is made safe for
// the wire first: '^' would shift the receiver's fields, so it is replaced,
// and each text is cut to the width of the client's buffer for that field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CMsgText {
public:
    explicit CMsgText(int type);

    CMsgText& Number(long long value);
    // width 0 means no cut (the field is trusted to be short, e.g. a host);
    // singleLine as for Clean.
    CMsgText& Text(std::string_view text, std::size_t width = 0, bool singleLine = false);

    const std::string& Str() const { return m_strText; }
    operator const std::string&() const { return m_strText; }

    // text cut to width bytes (0 = no cut) with '^' and NUL replaced by
    // blanks; singleLine also blanks every other control character, for
    // texts shown on one line (names, nicknames, room names). Line breaks
    // stay in the rest: the private messenger breaks lines at them.
    static std::string Clean(std::string_view text, std::size_t width, bool singleLine = false);

private:
    std::string m_strText;
};
