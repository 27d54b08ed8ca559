// Throughput of composing and serialising a request, and of decoding a batch
// of message texts and taking them apart field by field.
#include "CMsg.h"
#include "CMsgDecoder.h"
#include "MsgCodec.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Each iteration starts with ResetMsgBuffer and then appends eleven fields, with a separator
// between each pair and none after the last. It copies the buffer's text into a fresh CMsg and
// serializes that into wire, so the timing covers both composing and serialising.
void BM_ComposeAndSerializeLogin(benchmark::State& state) {
    std::string wire;
    for (auto _ : state) {
        ResetMsgBuffer();
        AppendMsgNumber(30); AppendMsgSeparator();
        AppendMsgNumber(123456); AppendMsgSeparator();
        AppendMsgText("Ada Lovelace"); AppendMsgSeparator();
        AppendMsgText("ada"); AppendMsgSeparator();
        AppendMsgText("ada@example.org"); AppendMsgSeparator();
        AppendMsgText("20-25"); AppendMsgSeparator();
        AppendMsgNumber(1); AppendMsgSeparator();
        AppendMsgText(""); AppendMsgSeparator();
        AppendMsgText("United Kingdom"); AppendMsgSeparator();
        AppendMsgNumber(20); AppendMsgSeparator();
        AppendMsgText("cpp");
        CMsg msg;
        msg.m_strText.assign(MsgBufferText());
        // wire lives outside the loop so its storage is reused. It is emptied here so that each
        // iteration's result holds only this iteration's message.
        wire.clear();
        msg.Serialize(wire);
        benchmark::DoNotOptimize(wire.data());
    }
    // One item is one composed and serialized message.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeAndSerializeLogin);

// Builds one message holding 1000 texts. The number after "61^" runs from 1000 to 1999 and the
// nick suffix from 0 to 999, so the texts differ slightly in length.
std::string BatchOf1000() {
    CMsg msg;
    for (int i = 0; i < 1000; ++i)
        msg.m_lstTexts.push_back("61^" + std::to_string(1000 + i) + "^Full Name^nick" + std::to_string(i) +
                                 "^nick@example.org^20-25^0^NULL^Canada^0^127.0.0.1^NULL^");
    return msg.Serialize();
}

// Decodes the batch as it would arrive in 4 KiB segments and reads every
// field of every text.
void BM_DecodeAndSplit1000(benchmark::State& state) {
    const std::string wire = BatchOf1000();
    std::size_t fields = 0;
    for (auto _ : state) {
        CMsgDecoder decoder;
        CMsg msg;
        // substr clamps at the end of wire, so the last slice may be short. For a 10,000-byte wire
        // the slices would be 4096, 4096 and 1808 bytes.
        for (std::size_t at = 0; at < wire.size(); at += 4096) {
            decoder.Feed(std::string_view(wire).substr(at, 4096));
            // Next is called until it yields nothing after every Feed, so each message completed
            // by the bytes fed so far is handled before the next slice arrives.
            while (decoder.Next(msg)) {
                for (const std::string& text : msg.m_lstTexts) {
                    benchmark::DoNotOptimize(GetMsgType(text));
                    // Eleven field reads per text. Summing their sizes into fields keeps the calls
                    // from being optimised away.
                    for (int f = 2; f <= 12; ++f) fields += GetMsgField(text, f).size();
                }
            }
        }
    }
    benchmark::DoNotOptimize(fields);
    // Items count texts, 1000 per iteration, while bytes count the whole wire once per iteration.
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wire.size()));
}
BENCHMARK(BM_DecodeAndSplit1000);

}  // namespace
