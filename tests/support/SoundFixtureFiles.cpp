/*
 * Builds small WAV and MP3 contents byte by byte in memory and writes files for tests. The WAV
 * builders append their numbers through put16 and put32, which fix the byte order on any machine.
 * wavTone makes an ordinary file, while wave takes its header values as given, even when they
 * contradict each other.
 */
#include "support/SoundFixtureFiles.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace testsupport {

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

QByteArray wavTone(int ms, int amplitude)
{
    const int rate = 8000;
    const int samples = rate * ms / 1000;
    QByteArray b("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so the 44 header bytes count as 36. For 10
    // ms there are 80 samples, giving 36 + 160 = 196.
    put32(b, quint32(36 + samples * 2));
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    b.append("data");
    put32(b, quint32(samples * 2));
    for (int i = 0; i < samples; ++i)
        put16(b, quint16(qint16(amplitude * std::sin(2 * M_PI * 440 * i / rate))));
    return b;
}

QByteArray wave(const WavHeader &h, const QByteArray &samples, const QByteArray &before,
                std::optional<quint32> statedLength)
{
    QByteArray fmt;
    put16(fmt, h.tag);
    put16(fmt, h.channels);
    put32(fmt, h.rate);
    // Two channels of 16 bits give 4 bytes; a stated 0 is kept, as only negative values are
    // derived.
    const quint16 align = h.blockAlign >= 0 ? quint16(h.blockAlign) : quint16(h.channels * h.bits / 8);
    put32(fmt, h.rate * align);
    put16(fmt, align);
    put16(fmt, h.bits);
    // The extensible form adds 22 bytes: valid bits (2), channel mask (4) and a 16-byte identifier
    // that starts with the sub tag.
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

QByteArray mp3Start()
{
    QByteArray b("ID3");
    b.append(char(3)).append(char(0)).append(char(0));
    // A tag size of zero, so the frame header comes right after these ten bytes.
    b.append(QByteArray(4, '\0'));
    b.append(char(0xFF)).append(char(0xFB)).append(char(0x90)).append(char(0x64));
    b.append(QByteArray(413, '\0'));
    return b;
}

QByteArray mp3Silence(int ms)
{
    // 417 bytes and 1152 samples a frame; all-zero side information decodes
    // to silence.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0xC0);
    // 1000 ms gives 38 whole frames, about 993 ms; a very short length still gets one frame.
    const int frames = std::max(1, ms * 44100 / 1152 / 1000);
    return frame.repeated(frames);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool writeWavOfSize(const QString &path, qint64 size)
{
    QFile f(path);
    // The tone takes 204 bytes: a larger size extends the file, a smaller one cuts it.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(wavTone(10)) > 0 && f.resize(size);
}

} // namespace testsupport
