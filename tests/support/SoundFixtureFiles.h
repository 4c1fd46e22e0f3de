#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Small sound files written for a test.
// A 16-bit mono PCM WAV of a 440 Hz tone lasting `ms`.
QByteArray wavTone(int ms, int amplitude = 8000);
// The start of an MP3: an ID3v2 tag and one MPEG-1 Layer III frame header.
QByteArray mp3Start();
// Writes the bytes to the path; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);
// A file of exactly `size` bytes that begins as a WAV (sparse beyond its header).
bool writeWavOfSize(const QString &path, qint64 size);

} // namespace testsupport
