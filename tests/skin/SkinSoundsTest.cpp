/*
 * Checks the skin's sound clips: each WAV resource is parsed by a small RIFF reader and tested for
 * names, format, length, level, quiet ends and distinctness. Le16 and Le32 read little-endian
 * integers, Parse walks the chunks with them, and SoundBytes loads ":/sounds/<name>.wav".
 */
#include "SkinTable.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

// Zero fields mean no fmt chunk was found; samples are always read as 16-bit values.
struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t Le32(const QByteArray& b, qsizetype at)
{
    // Each byte goes through uint8_t so a signed char does not spread its sign; the top byte
    // widens to uint32_t before shifting into bit 31. Callers check the bounds.
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

std::uint16_t Le16(const QByteArray& b, qsizetype at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// Reads the chunks of a RIFF/WAVE file; an empty result when malformed.
Wave Parse(const QByteArray& b)
{
    Wave w;
    // The all-zero Wave that comes back fails the format check.
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE")
        return w;
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray tag = b.mid(at, 4);
        const qsizetype len = Le32(b, at + 4);
        // A chunk longer than the data left discards everything read so far.
        if (at + 8 + len > b.size())
            return {};
        if (tag == "fmt " && len >= 16) {
            w.format = Le16(b, at + 8);
            w.channels = Le16(b, at + 10);
            w.rate = static_cast<int>(Le32(b, at + 12));
            // Within the chunk: format at 8, channels at 10, rate at 12, bits per sample at 22.
            w.bits = Le16(b, at + 22);
        } else if (tag == "data") {
            // An odd trailing byte is dropped.
            for (qsizetype i = 0; i + 1 < len; i += 2)
                w.samples.push_back(static_cast<std::int16_t>(Le16(b, at + 8 + i)));
        }
        // Chunks are padded to an even length: a 5-byte chunk at 12 moves on to 12 + 8 + 5 + 1 =
        // 26.
        at += 8 + len + (len & 1);
    }
    return w;
}

QByteArray SoundBytes(std::string_view name)
{
    QFile f(QStringLiteral(":/sounds/%1.wav").arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
    // A missing resource gives an empty array, which parses as format 0.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SkinSounds, TheSoundsAreNamedAsTheClientPlaysThem)
{
    // As sets: order is ignored and duplicates collapse.
    std::set<std::string_view> names(AllSkinSounds().begin(), AllSkinSounds().end());
    EXPECT_EQ(names, (std::set<std::string_view>{"inviteSound", "joinSound", "declineSound", "popupSound", "redLightSound",
                                                 "turnSound"}));
}

// Short 16-bit PCM tones that start and end in silence (no click), reach a
// clear level without clipping.
TEST(SkinSounds, EachSoundIsAShortCleanPcmTone)
{
    for (std::string_view name : AllSkinSounds()) {
        SCOPED_TRACE(std::string(name));
        const Wave w = Parse(SoundBytes(name));
        ASSERT_EQ(w.format, 1) << "not PCM";
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        ASSERT_GE(w.channels, 1);
        // Frames over rate: 4410 mono samples at 22050 give 0.2 seconds.
        const double seconds = static_cast<double>(w.samples.size()) / w.channels / w.rate;
        EXPECT_GT(seconds, 0.08);
        EXPECT_LT(seconds, 1.0);
        int peak = 0;
        for (std::int16_t s : w.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Above a third of full scale, 10922, and below 32767, so a sample at full scale fails.
        EXPECT_GT(peak, 32767 / 3);
        EXPECT_LT(peak, 32767);
        // The first and last samples stay under 400 in magnitude.
        EXPECT_LT(std::abs(static_cast<int>(w.samples.front())), 400);
        EXPECT_LT(std::abs(static_cast<int>(w.samples.back())), 400);
    }
}

TEST(SkinSounds, SoundsAreDistinct)
{
    std::set<QByteArray> seen;
    // Compares whole files byte for byte, so two missing sounds would also collide as empty
    // arrays.
    for (std::string_view name : AllSkinSounds())
        EXPECT_TRUE(seen.insert(SoundBytes(name)).second) << name;
}

}  // namespace
