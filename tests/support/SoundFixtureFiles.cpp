#include "support/SoundFixtureFiles.h"

#include <QFile>
#include <QtEndian>
#include <cmath>

namespace testsupport {

namespace {
void append32(QByteArray &b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}
void append16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}
} // namespace

QByteArray wavTone(int ms, int amplitude)
{
    const int rate = 8000;
    const int samples = rate * ms / 1000;
    QByteArray b("RIFF");
    append32(b, quint32(36 + samples * 2));
    b.append("WAVEfmt ");
    append32(b, 16);
    append16(b, 1); // PCM
    append16(b, 1); // mono
    append32(b, rate);
    append32(b, rate * 2);
    append16(b, 2);
    append16(b, 16);
    b.append("data");
    append32(b, quint32(samples * 2));
    for (int i = 0; i < samples; ++i)
        append16(b, quint16(qint16(amplitude * std::sin(2 * M_PI * 440 * i / rate))));
    return b;
}

QByteArray mp3Start()
{
    QByteArray b("ID3");
    b.append(char(3)).append(char(0)).append(char(0));
    b.append(QByteArray(4, '\0'));
    b.append(char(0xFF)).append(char(0xFB)).append(char(0x90)).append(char(0x64));
    b.append(QByteArray(413, '\0'));
    return b;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool writeWavOfSize(const QString &path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(wavTone(10)) > 0 && f.resize(size);
}

} // namespace testsupport
