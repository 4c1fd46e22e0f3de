/*
 * Checks which files WaveSound::parse accepts and what it reads from them. The test helpers build
 * the files in memory from a header and sample bytes, with defaults for header fields that are not
 * given. Uncompressed sounds yield format, channels, rate and samples; a data chunk that ends
 * early keeps its whole frames and is marked cutShort, and unsuitable input gives no value.
 */
#include "platform/WaveSound.h"
#include "support/SoundFixtureFiles.h"

#include <gtest/gtest.h>

namespace {

using Header = testsupport::WavHeader;
using testsupport::put32;
using testsupport::wave;

TEST(WaveSoundTest, UncompressedSoundsGiveTheirSamplesInTheServersTerms)
{
    using F = WaveSound::Format;
    struct Case
    {
        const char *name;
        Header header;
        F format;
        // One sample for every channel: 24-bit stereo takes 3 * 2 = 6 bytes.
        int frameBytes;
    };
    // In the extensible case the outer tag does not name the encoding; subTag does, and with PCM
    // there the result must equal that of a plain 16-bit file.
    const Case cases[] = {
        {"16-bit mono", {}, F::s16le, 2},
        {"8-bit", {.bits = 8}, F::u8, 1},
        {"24-bit stereo", {.channels = 2, .rate = 48000, .bits = 24}, F::s24le, 6},
        {"32-bit integer", {.bits = 32}, F::s32le, 4},
        {"32-bit float", {.tag = 3, .bits = 32}, F::f32le, 4},
        {"extensible, PCM inside", {.tag = 0xFFFE, .channels = 2, .bits = 16, .subTag = 1}, F::s16le, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray samples(c.frameBytes * 100, '\x11');
        const auto sound = WaveSound::parse(wave(c.header, samples));
        ASSERT_TRUE(sound.has_value());
        EXPECT_EQ(sound->format, c.format);
        EXPECT_EQ(sound->channels, c.header.channels);
        EXPECT_EQ(sound->rate, int(c.header.rate));
        EXPECT_EQ(sound->bytesPerFrame(), c.frameBytes);
        EXPECT_EQ(sound->samples, samples);
    }
    // The tone the tests play: 250 ms at 8 kHz.
    const auto tone = WaveSound::parse(testsupport::wavTone(250));
    ASSERT_TRUE(tone.has_value());
    EXPECT_EQ(tone->durationMs(), 250);
}

TEST(WaveSoundTest, ChunksAreWalkedAndACutDataChunkKeepsItsWholeFrames)
{
    // A list chunk of odd length (padded) before the data.
    QByteArray list("LIST");
    // The stated length leaves out the padding byte, but the reader must skip it: after 3 bytes
    // alone it would look for the next chunk name one byte too early.
    put32(list, 3);
    list += "abc";
    list += '\0';
    const QByteArray samples(2 * 10, '\x22');
    auto sound = WaveSound::parse(wave({}, samples, list));
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->samples, samples);
    EXPECT_FALSE(sound->cutShort);

    // Stated longer than the file, and cut inside a frame: 10 whole frames.
    sound = WaveSound::parse(wave({}, samples + "\x01", {}, 1000000));
    ASSERT_TRUE(sound.has_value());
    // The file holds 21 bytes of 2-byte frames: 21 / 2 gives 10 whole frames, and the odd byte is
    // dropped.
    EXPECT_EQ(sound->samples, samples);
    EXPECT_TRUE(sound->cutShort);
}

TEST(WaveSoundTest, AnythingElseIsLeftToADecoder)
{
    const QByteArray frames(400, '\x33');
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // A default frame has 2 bytes, so a blockAlign of 3 contradicts its own header. The RIFF text
    // states its length of 12 because it contains zero bytes, and it is written as two literals
    // because "A" would otherwise be read as a further hex digit of the escape before it.
    const Case cases[] = {
        {"an MP3", testsupport::mp3Start()},
        {"garbage", QByteArray(4096, '\x5a')},
        {"empty", {}},
        {"ADPCM", wave({.tag = 2, .bits = 4, .blockAlign = 256}, frames)},
        {"extensible, float of 64 bits", wave({.tag = 0xFFFE, .bits = 64, .subTag = 3}, frames)},
        {"a block size that is not one frame", wave({.blockAlign = 3}, frames)},
        {"no channels", wave({.channels = 0, .blockAlign = 0}, frames)},
        {"no rate", wave({.rate = 0}, frames)},
        {"no samples", wave({}, {})},
        {"only a header", wave({}, frames).left(36)},
        {"RIFF of another kind", QByteArray("RIFF\x04\x00\x00\x00" "AVI ", 12) + frames},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WaveSound::parse(c.bytes).has_value());
    }
}

} // namespace
