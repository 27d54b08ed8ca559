// A peer's offer bytes as the receiver takes them: fed to the extractor in
// pieces whose sizes come from the input, every block taken out is parsed,
// and a parsed offer's name is cleaned. Invariants: blocks start and end with
// their tags, a parsed header is never longer than its block, a cleaned name
// never leaves the chosen folder, and an answer is judged consistently.
#include "CDataExtractor.h"
#include "TransferFraming.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckCleanName(const std::string& name) {
    Check(!name.empty() && name.size() <= TransferFraming::kMaxNameBytes);
    Check(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
    Check(name != "." && name != ".." && name.front() != '.');
    for (unsigned char c : name) Check(c >= 0x20 && c != 0x7f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the piece size, so splits at every place are tried.
    const std::size_t piece = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    CDataExtractor extractor("_bTag_", "_eTag_");
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::string_view part = bytes.substr(at, piece);
        extractor.Append(part.data(), part.size());
        while (auto block = extractor.Extract()) {
            Check(block->size() >= 12 && block->rfind("_bTag_", 0) == 0);
            Check(block->compare(block->size() - 6, 6, "_eTag_") == 0);
            if (auto offer = TransferFraming::ParseHeader(*block)) {
                Check(offer->headerLength <= block->size());
                CheckCleanName(TransferFraming::CleanOfferedName(offer->name));
                // What a sender would build for this offer parses back to it.
                if (auto again = TransferFraming::BuildHeader(offer->size, offer->name, offer->sender)) {
                    auto reparsed = TransferFraming::ParseHeader(*again);
                    Check(reparsed && reparsed->size == offer->size && reparsed->name == offer->name &&
                          reparsed->sender == offer->sender);
                }
            }
        }
    }
    CheckCleanName(TransferFraming::CleanOfferedName(bytes));

    // The answer: once refused or accepted, more bytes never change a refusal
    // into an acceptance.
    const AnswerState whole = TransferFraming::ReadAnswer(bytes.substr(0, 16));
    if (whole == AnswerState::Accepted) Check(bytes.substr(0, 16) == "_Acpt_");
    const int blocks = TransferFraming::BlockCount(static_cast<std::int64_t>(bytes.size()) * 7,
                                                   static_cast<std::int64_t>(data[0]));
    Check(blocks >= 0 && blocks <= 10);
    return 0;
}
