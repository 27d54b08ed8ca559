// Collects the bytes of a stream and takes out the first block framed by a
// begin tag and an end tag. Standard library only, so it can be fuzzed.
//
//   CDataExtractor x("_bTag_", "_eTag_");
//   x.Append(bytes, n);
//   if (auto block = x.Extract()) ...  // both tags included
//
// The end tag is looked for after the begin tag, so a stray end tag in front
// of the block never yields a block of negative size. Extract removes every
// byte up to the end of the end tag (anything in front of the begin tag
// goes too) and leaves the bytes after it in the collector (Rest()).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class CDataExtractor {
public:
    CDataExtractor(std::string_view beginTag, std::string_view endTag);

    void Append(const char* data, std::size_t n);
    // The first framed block, or nothing (the bytes stay as they are) when
    // either tag is missing or runs into the end of the bytes.
    std::optional<std::string> Extract();
    void Clear();

    std::size_t Size() const { return m_bytes.size(); }
    // The collected bytes not taken out yet.
    std::string_view Rest() const { return m_bytes; }

private:
    std::string m_beginTag;
    std::string m_endTag;
    std::string m_bytes;
};
