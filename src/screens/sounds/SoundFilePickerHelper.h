#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// invalidSound: read, but not a WAV or MP3 that plays (a header over garbage,
// say), which the server would take and no player could play.
enum class SoundPickerResult { success, cancelled, badFile, tooLarge, invalidSound };

// The outcome of a pick; the content (standard Base64) and the file's name
// with its extension only on success.
struct SoundFilePickerResultModel
{
    SoundPickerResult result = SoundPickerResult::cancelled;
    std::optional<QString> base64;
    std::optional<QString> fileName;
};

// Picks a sound file for upload and checks it before anything is sent.
class SoundFilePickerHelper
{
public:
    // 5 MiB; a file of exactly this size is accepted.
    static constexpr qint64 maxFileBytes = 5'242'880;

    // Asks for one file (a local path), none when the user cancelled.
    using FileChooser = std::function<QCoro::Task<std::optional<QString>>()>;

    static QCoro::Task<SoundFilePickerResultModel> selectNotificationSound(FileChooser choose);

    // The size is checked before the file is read, the type from its first
    // bytes only, then the file is read with the length it had and decoded.
    static SoundFilePickerResultModel readSoundFile(const QString &path);

    // A WAV (RIFF/WAVE) or MP3 (ID3 tag or an MPEG audio frame) header.
    static bool hasSoundHeader(const QByteArray &firstBytes);
    // A WAV of samples that play (a format the players take, a data chunk
    // with frames, all of it in the file), or an MP3 whose first frame
    // header, after its ID3 tag, is one.
    static bool decodes(const QByteArray &bytes);
};
