/*
 * Checks how a picked sound file becomes a result: either the file's bytes as base64 with its bare
 * name, or a reason for the refusal. A table of cases drives one parameterized test; each case
 * writes its own file into a fresh temporary folder, has it read through readSoundFile and
 * compares the outcome. Fixtures are broken in one respect at a time, so a refusal points at one
 * check: size, header, format or decoding. Two plain tests cover the dialog that gives no path and
 * the header check by itself.
 */
#include "screens/sounds/SoundFilePickerHelper.h"
#include "support/SoundFixtureFiles.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::writeFile;

// Gives 4096 bytes that are the same on each run, so a failure can be repeated. The values stay in
// 0 to 250 and repeat after 251 bytes: i = 0 gives 11, i = 6 gives 233, i = 7 gives 270 % 251 =
// 19. As 0xFF does not occur, no MPEG frame sync can start by chance inside it.
QByteArray garbage()
{
    QByteArray bytes(4096, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 37 + 11) % 251);
    return bytes;
}

// The same file with its fmt chunk (the 24 bytes after "WAVE") taken out.
QByteArray withoutFmt(QByteArray wav)
{
    // The first 12 bytes are "RIFF", the size and "WAVE"; the next 24 are the chunk's id and
    // length (8) and its 16-byte body. The parameter is a copy, so the caller's array stays whole,
    // and the RIFF size field is left as it was.
    return wav.remove(12, 24);
}

// One row of the table. The write function makes the fixture at the given path and returns false
// if it could not, which ends the test before anything is read.
struct PickCase
{
    const char *name;
    const char *fileName;
    std::function<bool(const QString &path)> write;
    SoundPickerResult expected;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of PickCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const PickCase &c, std::ostream *os)
{
    *os << c.name;
}

class SoundFilePick : public ::testing::TestWithParam<PickCase>
{
protected:
    // GoogleTest builds a new fixture for each case, so each starts with an empty folder. The
    // "missing" case relies on that: it writes nothing, returns true, and its path must not exist.
    QTemporaryDir dir;
};

TEST_P(SoundFilePick, ChecksSizeThenHeaderThenReadsAndDecodesTheWholeFile)
{
    const PickCase &c = GetParam();
    const QString path = dir.filePath(QString::fromLatin1(c.fileName));
    ASSERT_TRUE(c.write(path));
    const SoundFilePickerResultModel picked = SoundFilePickerHelper::readSoundFile(path);
    EXPECT_EQ(picked.result, c.expected);
    // A success must carry both values, a failure neither; a caller can then rely on the optionals
    // matching the result.
    if (c.expected == SoundPickerResult::success) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is read again from disk and compared whole, so a cut or altered copy shows up.
        // A missing base64 becomes an empty array here and fails the comparison instead of
        // dereferencing an empty optional.
        EXPECT_EQ(QByteArray::fromBase64(picked.base64.value_or(QString()).toLatin1()), f.readAll());
        EXPECT_EQ(picked.fileName, QString::fromLatin1(c.fileName));
    } else {
        EXPECT_FALSE(picked.base64);
        EXPECT_FALSE(picked.fileName);
    }
}

// The last lambda turns each case name into part of the test name, so names must be unique and
// hold only letters, digits or underscores. The two size cases fix the limit as inclusive:
// maxFileBytes passes and one byte more is tooLarge.
INSTANTIATE_TEST_SUITE_P(
    Files, SoundFilePick,
    ::testing::Values(
        PickCase{"wav", "tone.wav", [](const QString &p) { return writeFile(p, testsupport::wavTone(200)); },
                 SoundPickerResult::success},
        PickCase{"mp3", "chime.mp3", [](const QString &p) { return writeFile(p, testsupport::mp3Start()); },
                 SoundPickerResult::success},
        // MPEG audio without a tag starts with its frame's sync bits.
        PickCase{"mp3WithoutTag", "bare.mp3",
                 [](const QString &p) { return writeFile(p, testsupport::mp3Start().mid(10)); },
                 SoundPickerResult::success},
        PickCase{"text", "notes.wav", [](const QString &p) { return writeFile(p, "just some words\n"); },
                 SoundPickerResult::invalidSound},
        PickCase{"empty", "empty.mp3", [](const QString &p) { return writeFile(p, {}); },
                 SoundPickerResult::invalidSound},
        // Headers that pass, over what does not play.
        PickCase{"garbageAfterWavHeader", "noise.wav",
                 [](const QString &p) { return writeFile(p, QByteArray("RIFF\xF0\x0F\0\0WAVE", 12) + garbage()); },
                 SoundPickerResult::invalidSound},
        PickCase{"truncatedDataChunk", "cut.wav",
                 [](const QString &p) { return writeFile(p, testsupport::wavTone(200).chopped(100)); },
                 SoundPickerResult::invalidSound},
        PickCase{"noFmtChunk", "nofmt.wav",
                 [](const QString &p) { return writeFile(p, withoutFmt(testsupport::wavTone(200))); },
                 SoundPickerResult::invalidSound},
        PickCase{"unsupportedFormat", "adpcm.wav",
                 [](const QString &p) {
                     // The header is well formed and names its coding, with 4-bit samples in
                     // blocks of 256 bytes. It is the coding that has to be refused, not the
                     // layout of the file.
                     return writeFile(p, testsupport::wave({.tag = 2, .bits = 4, .blockAlign = 256}, garbage()));
                 },
                 SoundPickerResult::invalidSound},
        PickCase{"noFrames", "silent.wav", [](const QString &p) { return writeFile(p, testsupport::wave({}, {})); },
                 SoundPickerResult::invalidSound},
        PickCase{"garbageAfterId3Tag", "noise.mp3",
                 [](const QString &p) { return writeFile(p, testsupport::mp3Start().left(10) + garbage()); },
                 SoundPickerResult::invalidSound},
        // Chunks after the samples are no fault.
        PickCase{"wavWithAChunkAfterItsData", "tagged.wav",
                 [](const QString &p) { return writeFile(p, testsupport::wavTone(200) + QByteArray("LIST\4\0\0\0abcd", 12)); },
                 SoundPickerResult::success},
        PickCase{"exactlyTheLimit", "limit.wav",
                 [](const QString &p) { return testsupport::writeWavOfSize(p, SoundFilePickerHelper::maxFileBytes); },
                 SoundPickerResult::success},
        PickCase{"oneByteOver", "over.wav",
                 [](const QString &p) { return testsupport::writeWavOfSize(p, SoundFilePickerHelper::maxFileBytes + 1); },
                 SoundPickerResult::tooLarge},
        PickCase{"missing", "gone.wav", [](const QString &) { return true; }, SoundPickerResult::badFile}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SoundFilePickerHelperTest, ACancelledDialogIsCancelled)
{
    // Stands in for a dialog closed without a choice. An empty optional must come out as
    // cancelled, not as badFile, which is for a path that cannot be read.
    const auto none = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    EXPECT_EQ(QCoro::waitFor(SoundFilePickerHelper::selectNotificationSound(none)).result, SoundPickerResult::cancelled);
}

struct HeaderCase
{
    QByteArray bytes;
    bool isSound;
};

TEST(SoundFilePickerHelperTest, HeadersOfWavAndMp3AreTakenAndOthersNot)
{
    // Arrays with zero bytes inside are given their length, as a plain literal would end at the
    // first zero. For bare MPEG frames the second byte decides: 0xFB is 111 11 01 1, the sync
    // bits, version 1 and layer III; 0xF8 is 111 11 00 0, whose layer bits 00 are reserved. Four
    // bytes such as "ID3" and a version are enough to pass, since only the start is looked at.
    const QList<HeaderCase> cases{
        {QByteArray("RIFF\x10\0\0\0WAVE", 12), true},
        {QByteArray("RIFF\x10\0\0\0AVI ", 12), false},
        {"ID3\x03", true},
        {QByteArray("\xFF\xFB\x90\x64", 4), true},
        {QByteArray("\xFF\xE8", 2), false}, // reserved MPEG version
        {QByteArray("\xFF\xF8", 2), false}, // reserved layer
        {"OggS", false},
        {"", false},
    };
    // The hex text tells the rows apart on a failure, as most of these bytes do not print.
    for (const HeaderCase &c : cases)
        EXPECT_EQ(SoundFilePickerHelper::hasSoundHeader(c.bytes), c.isSound) << c.bytes.toHex().toStdString();
}

} // namespace
