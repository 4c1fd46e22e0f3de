#include "platform/WaveSound.h"
#include "support/SoundFixtureFiles.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

struct Header
{
    quint16 tag = 1;
    quint16 channels = 1;
    quint32 rate = 8000;
    quint16 bits = 16;
    int blockAlign = -1; // from the others when -1
    quint16 subTag = 0;  // for the extensible tag
};

void put16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}
void put32(QByteArray &b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

// A RIFF/WAVE file of that header, the chunks given before the data and the
// data chunk, whose stated length may differ from what follows.
QByteArray wave(const Header &h, const QByteArray &samples, const QByteArray &before = {},
                std::optional<quint32> statedLength = {})
{
    QByteArray fmt;
    put16(fmt, h.tag);
    put16(fmt, h.channels);
    put32(fmt, h.rate);
    const quint16 align = h.blockAlign >= 0 ? quint16(h.blockAlign) : quint16(h.channels * h.bits / 8);
    put32(fmt, h.rate * align);
    put16(fmt, align);
    put16(fmt, h.bits);
    if (h.tag == 0xFFFE) {
        put16(fmt, 22);
        put16(fmt, h.bits);
        put32(fmt, 0);
        put16(fmt, h.subTag);
        fmt.append(14, '\0');
    }
    QByteArray body("WAVE");
    body += "fmt ";
    put32(body, quint32(fmt.size()));
    body += fmt;
    body += before;
    body += "data";
    put32(body, statedLength.value_or(quint32(samples.size())));
    body += samples;
    QByteArray file("RIFF");
    put32(file, quint32(body.size()));
    return file + body;
}

TEST(WaveSoundTest, UncompressedSoundsGiveTheirSamplesInTheServersTerms)
{
    using F = WaveSound::Format;
    struct Case
    {
        const char *name;
        Header header;
        F format;
        int frameBytes;
    };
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
    put32(list, 3);
    list += "abc";
    list += '\0';
    const QByteArray samples(2 * 10, '\x22');
    auto sound = WaveSound::parse(wave({}, samples, list));
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->samples, samples);

    // Stated longer than the file, and cut inside a frame: 10 whole frames.
    sound = WaveSound::parse(wave({}, samples + "\x01", {}, 1000000));
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->samples, samples);
}

TEST(WaveSoundTest, AnythingElseIsLeftToADecoder)
{
    const QByteArray frames(400, '\x33');
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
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
