#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace testsupport {

// Small sound files written for a test.
// A 16-bit mono PCM WAV of a 440 Hz tone lasting `ms`.
QByteArray wavTone(int ms, int amplitude = 8000);
// The start of an MP3: an ID3v2 tag and one MPEG-1 Layer III frame header.
QByteArray mp3Start();
// A whole MP3 of silence lasting about `ms`: MPEG-1 Layer III frames, 44.1 kHz
// mono at 128 kbit/s, that a decoder plays (not a WAVE file, so it goes to
// the media player).
QByteArray mp3Silence(int ms);

// The fmt chunk of a WAV file.
struct WavHeader
{
    quint16 tag = 1;
    quint16 channels = 1;
    quint32 rate = 8000;
    quint16 bits = 16;
    int blockAlign = -1; // from the others when -1
    quint16 subTag = 0;  // for the extensible tag
};
// A RIFF/WAVE file of that header, the chunks given before the data and the
// data chunk, whose stated length may differ from what follows.
QByteArray wave(const WavHeader &h, const QByteArray &samples, const QByteArray &before = {},
                std::optional<quint32> statedLength = {});
// Little-endian, as in RIFF.
void put16(QByteArray &b, quint16 v);
void put32(QByteArray &b, quint32 v);

// Writes the bytes to the path; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);
// A file of exactly `size` bytes that begins as a WAV (sparse beyond its header).
bool writeWavOfSize(const QString &path, qint64 size);

} // namespace testsupport
