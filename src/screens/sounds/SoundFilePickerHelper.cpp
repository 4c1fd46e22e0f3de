#include "screens/sounds/SoundFilePickerHelper.h"

#include "app/logging/LogMgr.h"
#include "core/LocalizationInitializer.h"

#include <QFile>
#include <QFileInfo>

namespace {

SoundFilePickerResultModel badFile(const QString &why)
{
    LogMgr::instance().logError(why, LocalizationInitializer::instance().appStrings().failedToCreateNotificationSound());
    return {.result = SoundPickerResult::badFile};
}

constexpr qint64 headerBytes = 12;

} // namespace

bool SoundFilePickerHelper::hasSoundHeader(const QByteArray &b)
{
    if (b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WAVE")
        return true;
    if (b.startsWith("ID3"))
        return true;
    // An MPEG audio frame: 11 sync bits, a version other than reserved, a layer.
    if (b.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(b[0]);
        const auto b1 = static_cast<unsigned char>(b[1]);
        return b0 == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x18) != 0x08 && (b1 & 0x06) != 0;
    }
    return false;
}

SoundFilePickerResultModel SoundFilePickerHelper::readSoundFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return badFile(QStringLiteral("Cannot open the sound file: ") + file.errorString());
    const qint64 size = file.size();
    if (size > maxFileBytes)
        return {.result = SoundPickerResult::tooLarge};
    if (!hasSoundHeader(file.peek(headerBytes)))
        return badFile(QStringLiteral("Not a WAV or MP3 file"));
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return badFile(QStringLiteral("Cannot read the sound file: ") + file.errorString());
    return {.result = SoundPickerResult::success,
            .base64 = QString::fromLatin1(bytes.toBase64()),
            .fileName = QFileInfo(path).fileName()};
}

QCoro::Task<SoundFilePickerResultModel> SoundFilePickerHelper::selectNotificationSound(FileChooser choose)
{
    std::optional<QString> path;
    if (choose)
        path = co_await choose();
    if (!path || path->isEmpty())
        co_return SoundFilePickerResultModel{.result = SoundPickerResult::cancelled};
    co_return readSoundFile(*path);
}
