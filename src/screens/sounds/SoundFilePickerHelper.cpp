/*
 * Turns a chosen path into Base64 for upload or a reason for refusal, keeping no state between
 * calls. The checks run from cheap to costly: the size, the first 12 bytes, then the whole
 * content, so a large or foreign file is turned away before it is read in full. Failures that go
 * through refused are logged; a cancelled pick and a file over the limit are not.
 */
#include "screens/sounds/SoundFilePickerHelper.h"

#include "app/logging/LogMgr.h"
#include "core/LocalizationInitializer.h"
#include "platform/WaveSound.h"

#include <QFile>
#include <QFileInfo>

namespace {

SoundFilePickerResultModel refused(SoundPickerResult result, const QString &why)
{
    LogMgr::instance().logError(why, LocalizationInitializer::instance().appStrings().failedToCreateNotificationSound());
    return {.result = result};
}

SoundFilePickerResultModel badFile(const QString &why)
{
    return refused(SoundPickerResult::badFile, why);
}

// RIFF, a 4-byte size and WAVE end at byte 12; a shorter peek would make isWave refuse every WAV.
constexpr qint64 headerBytes = 12;

bool isWave(const QByteArray &b)
{
    return b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WAVE";
}

// 11 sync bits, a version other than reserved, a layer; with `whole`, also a
// bitrate and a sample rate that are not reserved.
bool isMpegFrameHeader(const QByteArray &b, qsizetype at, bool whole)
{
    // A negative offset is how afterId3Tag reports a broken tag, so decodes needs no test of its
    // own for it.
    if (at < 0 || b.size() < at + (whole ? 4 : 2))
        return false;
    const auto b0 = static_cast<unsigned char>(b[at]);
    const auto b1 = static_cast<unsigned char>(b[at + 1]);
    // FF FB passes; FF F1 does not, as its layer bits (0x06) are 0.
    if (b0 != 0xFF || (b1 & 0xE0) != 0xE0 || (b1 & 0x18) == 0x08 || (b1 & 0x06) == 0)
        return false;
    if (!whole)
        return true;
    const auto b2 = static_cast<unsigned char>(b[at + 2]);
    return (b2 & 0xF0) != 0xF0 && (b2 & 0x0C) != 0x0C;
}

// Where the audio starts after an ID3v2 tag (its size in 7-bit bytes, and a
// footer when its flag says so); -1 for a tag that is broken.
qsizetype afterId3Tag(const QByteArray &b)
{
    if (b.size() < 10)
        return -1;
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i) {
        const auto byte = static_cast<unsigned char>(b[i]);
        if (byte & 0x80)
            return -1;
        // Bytes 00 00 02 01 give 2 × 128 + 1 = 257, so the audio starts at 267, or at 277 with a
        // footer.
        size = (size << 7) | byte;
    }
    const bool footer = static_cast<unsigned char>(b[5]) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

bool SoundFilePickerHelper::hasSoundHeader(const QByteArray &b)
{
    return isWave(b) || b.startsWith("ID3") || isMpegFrameHeader(b, 0, false);
}

bool SoundFilePickerHelper::decodes(const QByteArray &bytes)
{
    if (isWave(bytes)) {
        const std::optional<WaveSound> sound = WaveSound::parse(bytes);
        return sound && !sound->cutShort;
    }
    return isMpegFrameHeader(bytes, bytes.startsWith("ID3") ? afterId3Tag(bytes) : 0, true);
}

SoundFilePickerResultModel SoundFilePickerHelper::readSoundFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return badFile(QStringLiteral("Cannot open the sound file: ") + file.errorString());
    const qint64 size = file.size();
    if (size > maxFileBytes)
        return {.result = SoundPickerResult::tooLarge};
    // peek leaves the position at 0, so the read below still gets the file from its first byte.
    if (!hasSoundHeader(file.peek(headerBytes)))
        return refused(SoundPickerResult::invalidSound, QStringLiteral("Not a WAV or MP3 file"));
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return badFile(QStringLiteral("Cannot read the sound file: ") + file.errorString());
    if (!decodes(bytes))
        return refused(SoundPickerResult::invalidSound, QStringLiteral("The sound file does not decode"));
    return {.result = SoundPickerResult::success,
            .base64 = QString::fromLatin1(bytes.toBase64()),
            .fileName = QFileInfo(path).fileName()};
}

QCoro::Task<SoundFilePickerResultModel> SoundFilePickerHelper::selectNotificationSound(FileChooser choose)
{
    std::optional<QString> path;
    // Calling an empty std::function would throw; a missing chooser counts as a cancelled pick
    // instead.
    if (choose)
        path = co_await choose();
    if (!path || path->isEmpty())
        co_return SoundFilePickerResultModel{.result = SoundPickerResult::cancelled};
    co_return readSoundFile(*path);
}
