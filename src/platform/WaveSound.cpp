/*
 * Takes the samples and their format out of an uncompressed WAVE file held in memory. parse checks
 * the outer header, walks the chunks, sets up the sound from the format chunk and returns at the
 * data chunk, so the format has to come first. bytesPerFrame gives parse the unit to check and cut
 * by, and durationMs the unit to count by.
 */
#include "platform/WaveSound.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 formatPcm = 1;
constexpr quint16 formatFloat = 3;
constexpr quint16 formatExtensible = 0xFFFE;
constexpr int maxChannels = 32;
constexpr int maxRate = 384000;

quint16 u16At(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32At(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

} // namespace

// One sample for every channel: a stereo s24le frame is 3 * 2 = 6 bytes.
int WaveSound::bytesPerFrame() const
{
    switch (format) {
    case Format::u8:
        return channels;
    case Format::s16le:
        return 2 * channels;
    case Format::s24le:
        return 3 * channels;
    case Format::s32le:
    case Format::f32le:
        return 4 * channels;
    }
    return channels;
}

qint64 WaveSound::durationMs() const
{
    const int frame = bytesPerFrame();
    // A default-made sound has no channels and no rate; both are divisors below.
    if (frame <= 0 || rate <= 0)
        return 0;
    // 176400 bytes of stereo s16le at 44100 Hz are 44100 frames, which gives 1000 ms.
    return qint64(samples.size() / frame) * 1000 / rate;
}

std::optional<WaveSound> WaveSound::parse(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::optional<WaveSound> sound;
    qsizetype at = 12;
    while (at + 8 <= size) {
        const char *chunk = data + at;
        const qsizetype length = u32At(chunk + 4);
        const qsizetype body = at + 8;
        // What is there of a chunk cut short (a data chunk written by a
        // recorder that never came back to set its length, say).
        const qsizetype available = std::min(length, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below, up to the bits per sample at offset 14, fill 16 bytes.
            if (available < 16)
                return std::nullopt;
            quint16 tag = u16At(data + body);
            const int channels = u16At(data + body + 2);
            const qint64 rate = u32At(data + body + 4);
            const int blockAlign = u16At(data + body + 12);
            const int bits = u16At(data + body + 14);
            if (tag == formatExtensible) {
                // The sub-format's first two bytes are the format tag.
                if (available < 26)
                    return std::nullopt;
                tag = u16At(data + body + 24);
            }
            if (channels < 1 || channels > maxChannels || rate < 1 || rate > maxRate)
                return std::nullopt;
            WaveSound s;
            s.rate = int(rate);
            s.channels = channels;
            if (tag == formatPcm && bits == 8)
                s.format = Format::u8;
            else if (tag == formatPcm && bits == 16)
                s.format = Format::s16le;
            else if (tag == formatPcm && bits == 24)
                s.format = Format::s24le;
            else if (tag == formatPcm && bits == 32)
                s.format = Format::s32le;
            else if (tag == formatFloat && bits == 32)
                s.format = Format::f32le;
            else
                return std::nullopt;
            // Catches samples stored in wider containers, which would be cut in the wrong places:
            // 24-bit stereo in 4-byte slots states 8 here, not 6.
            if (blockAlign != s.bytesPerFrame())
                return std::nullopt;
            sound = s;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!sound)
                return std::nullopt;
            const int frame = sound->bytesPerFrame();
            // A part of a frame at the end is left off: 1003 bytes of 4-byte frames keep 1000.
            sound->samples = bytes.mid(body, available - available % frame);
            sound->cutShort = available < length;
            if (sound->samples.isEmpty())
                return std::nullopt;
            return sound;
        }
        // A chunk that claims more than the whole file has no successor to look for. Otherwise the
        // step includes the padding: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
        if (length > size)
            break;
        // Chunks are padded to an even length.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}
