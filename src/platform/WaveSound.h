#pragma once

#include <QByteArray>
#include <optional>

// The samples of an uncompressed WAVE file, as a sound server takes them.
struct WaveSound
{
    enum class Format { u8, s16le, s24le, s32le, f32le };

    Format format = Format::s16le;
    int rate = 0;
    int channels = 0;
    // Whole frames only.
    QByteArray samples;
    // The data chunk says it is longer than what the file holds: the samples
    // are what there is.
    bool cutShort = false;

    int bytesPerFrame() const;
    qint64 durationMs() const;

    // None for anything but RIFF/WAVE with PCM or float samples (compressed
    // formats, other containers, broken headers): such sounds go to a decoder.
    static std::optional<WaveSound> parse(const QByteArray &bytes);
};
