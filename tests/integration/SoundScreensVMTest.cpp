/*
 * Runs the view models of the sound list and of a single sound against a sandbox server. Each test
 * starts once the list holds its two sounds, then acts through a view model's task and waits for
 * the effect on the list's names or the viewer's state, since a finished request does not mean the
 * change is on screen yet. The file dialog is replaced through fileChooser. Request counts taken
 * before and after an action show that a refused file never left the program.
 */
#include "integration/SandboxSession.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "core/LocalizationInitializer.h"
#include "pipeline/NotificationServiceMgr.h"
#include "screens/sounds/AllSoundsConfigVM.h"
#include "screens/sounds/SoundViewerVM.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/SoundFixtureFiles.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::resultOf;
using testsupport::waitFor;

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// A path plays a chosen file, nullopt a dialog closed without one. The coroutine reads path from
// the lambda object, not from its own frame, so the chooser must outlive the task it returns.
SoundFilePickerHelper::FileChooser choosing(std::optional<QString> path)
{
    return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
}

// The sound screens' view models signed in at the sandbox (its HTTP server
// and broker): uploads, renames, replacements and deletes reach it and come
// back through its "api/sounds" announcements.
class SoundScreensVM : public testsupport::SandboxSession
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base's SetUp; the macro ends this one
        // too.
        ASSERT_NO_FATAL_FAILURE(SandboxSession::SetUp());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        keepSnackbars();
        list = std::make_unique<AllSoundsConfigVM>();
        ASSERT_TRUE(waitFor([&] { return names().size() == 2; }, 5000));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed, so list may still be null; viewer is
        // null in a test that opened none.
        if (viewer)
            viewer->dispose();
        if (list)
            list->dispose();
    }

    QStringList names() const
    {
        QStringList out;
        for (const auto &s : list->sounds()->items())
            out << s.name;
        return out;
    }
    QString fixture(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeFile(path, bytes));
        return path;
    }
    // Loading also ends with an error, so callers check hasData() or the status themselves. The
    // previous viewer is destroyed here without dispose(), so a test that opens a second one
    // disposes the first.
    void openViewer(int id)
    {
        viewer = std::make_unique<SoundViewerVM>(id);
        ASSERT_TRUE(waitFor([&] { return !viewer->dataState().isLoading(); }, 5000));
    }
    // Gives null when no message came in time. Clear messages before the action under test, or an
    // older one ends the wait at once; the pointer is only good until messages changes.
    const SnackbarMessage *lastError() const
    {
        // Messages are paced: one waits for the one shown before it.
        waitFor([&] { return !messages.empty(); }, 10000);
        return messages.empty() ? nullptr : &messages.back();
    }

    // Declared before the view models, so it is destroyed after them and the picked files exist as
    // long as they do.
    QTemporaryDir dir;
    std::unique_ptr<AllSoundsConfigVM> list;
    std::unique_ptr<SoundViewerVM> viewer;
};

TEST_F(SoundScreensVM, TheListShowsLockedSoundsFirstAndAnUploadJoinsIt)
{
    EXPECT_EQ(names(), (QStringList{"Default Alert", "Rising Chime"}));
    EXPECT_TRUE(list->sounds()->items()[0].isLocked);
    EXPECT_FALSE(list->sounds()->items()[1].isLocked);

    const QByteArray tone = testsupport::wavTone(300);
    list->fileChooser = choosing(fixture(QStringLiteral("Harbour Bell.wav"), tone));
    testsupport::RunningTask<NetworkResponse<std::int64_t>> adding(list->addNewSound());
    // Checked with no wait in between: the flag has to be up by the time addNewSound() hands back
    // its task.
    EXPECT_TRUE(list->isAddingSoundValue());
    ASSERT_TRUE(adding.wait());
    ASSERT_TRUE(adding->success) << adding->statusCode;
    ASSERT_TRUE(adding->body);
    EXPECT_FALSE(list->isAddingSoundValue());
    EXPECT_TRUE(waitFor([&] { return names().contains(QStringLiteral("Harbour Bell.wav")); }, 5000));

    // The new sound's screen plays what was uploaded.
    openViewer(int(*adding->body));
    ASSERT_TRUE(viewer->dataState().hasData());
    EXPECT_EQ(viewer->audio(), tone);
}

TEST_F(SoundScreensVM, AFileTooLargeOrNoFileOrNotASoundSendsNothingAndSaysWhy)
{
    const QString big = dir.filePath(QStringLiteral("big.wav"));
    // One byte over the limit, the smallest size that exceeds it.
    ASSERT_TRUE(testsupport::writeWavOfSize(big, SoundFilePickerHelper::maxFileBytes + 1));
    const int posts = served(QStringLiteral("POST /sounds"));

    struct Case
    {
        std::optional<QString> path;
        QString details;
    };
    const QString text = fixture(QStringLiteral("readme.wav"), "not a sound at all");
    // A WAV header over bytes that are no sound.
    const QString noise = fixture(QStringLiteral("noise.wav"), QByteArray("RIFF\xF0\x0F\0\0WAVE", 12) + QByteArray(4000, '\x5a'));
    // Never written, so a path is chosen but there is nothing to read, unlike the nullopt case.
    const QString gone = dir.filePath(QStringLiteral("gone.wav"));
    for (const Case &c : {Case{big, strings().soundFileTooLarge()}, Case{std::nullopt, strings().noFileSelected()},
                          Case{text, strings().invalidSoundFile()}, Case{noise, strings().invalidSoundFile()},
                          Case{gone, strings().unableToLoadSound()}}) {
        // Otherwise lastError() would return the previous case's message, which has the same text
        // and differs only in its details.
        messages.clear();
        list->fileChooser = choosing(c.path);
        QCoro::waitFor(list->addNewSoundAndShow());
        const SnackbarMessage *shown = lastError();
        ASSERT_TRUE(shown) << c.details.toStdString();
        EXPECT_TRUE(shown->isError);
        EXPECT_EQ(shown->message, strings().failedToCreateNotificationSound());
        EXPECT_EQ(shown->errorDetails, c.details);
    }
    EXPECT_EQ(served(QStringLiteral("POST /sounds")), posts);
    EXPECT_FALSE(list->isAddingSoundValue());

    // Nor does it replace a sound's file.
    openViewer(2);
    const int puts = served(QStringLiteral("PUT /sounds/2"));
    messages.clear();
    viewer->fileChooser = choosing(noise);
    QCoro::waitFor(viewer->changeSound());
    const SnackbarMessage *shown = lastError();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, strings().unableToChangeSound());
    EXPECT_EQ(shown->errorDetails, strings().invalidSoundFile());
    EXPECT_EQ(served(QStringLiteral("PUT /sounds/2")), puts);
}

TEST_F(SoundScreensVM, RenameAndReplaceShowOnTheScreenThroughTheAnnouncement)
{
    openViewer(2);
    ASSERT_TRUE(viewer->dataState().hasData());
    EXPECT_EQ(viewer->soundNameValue(), QStringLiteral("Rising Chime"));
    EXPECT_FALSE(viewer->isLocked());
    EXPECT_TRUE(viewer->audio().startsWith("RIFF"));
    const int firstAudio = viewer->audioGeneration();

    EXPECT_TRUE(resultOf(viewer->changeName(QStringLiteral("Chime Two"))));
    EXPECT_TRUE(waitFor([&] { return viewer->soundNameValue() == QStringLiteral("Chime Two"); }, 5000));

    // Replacing the file renames the sound to the file's name and gives the
    // player its new audio.
    const QByteArray tone = testsupport::wavTone(250);
    viewer->fileChooser = choosing(fixture(QStringLiteral("Bell.wav"), tone));
    testsupport::RunningTask<NetworkResponse<std::int64_t>> replacing(viewer->onSelectNewSound());
    // A quick answer can finish the replacement before the flag is seen, so a finished task counts
    // as well.
    ASSERT_TRUE(waitFor([&] { return viewer->isReplacingSoundValue() || replacing.done(); }));
    ASSERT_TRUE(replacing.wait());
    EXPECT_TRUE(replacing->success) << replacing->statusCode;
    EXPECT_FALSE(viewer->isReplacingSoundValue());
    EXPECT_TRUE(waitFor([&] { return viewer->audio() == tone; }, 5000));
    // Read without a wait of its own: the new name must be there by the time the new audio is.
    EXPECT_EQ(viewer->soundNameValue(), QStringLiteral("Bell.wav"));
    EXPECT_GT(viewer->audioGeneration(), firstAudio);

    // An upload of another sound leaves this screen as it is.
    const int shownAudio = viewer->audioGeneration();
    list->fileChooser = choosing(fixture(QStringLiteral("Other.wav"), testsupport::wavTone(100)));
    ASSERT_TRUE(resultOf(list->addNewSound()).success);
    // Once the list shows the upload, its announcement has arrived; checking the viewer earlier
    // would prove nothing.
    ASSERT_TRUE(waitFor([&] { return names().contains(QStringLiteral("Other.wav")); }, 5000));
    EXPECT_EQ(viewer->audioGeneration(), shownAudio);
    EXPECT_EQ(viewer->soundNameValue(), QStringLiteral("Bell.wav"));
}

TEST_F(SoundScreensVM, ALockedSoundRefusesChangesAndAnOpenSoundIsDeleted)
{
    openViewer(1);
    ASSERT_TRUE(viewer->dataState().hasData());
    EXPECT_TRUE(viewer->isLocked());
    EXPECT_FALSE(resultOf(viewer->deleteSoundAndTell()));
    const SnackbarMessage *shown = lastError();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, strings().unableToDeleteSound());
    // The details begin with the server's status code. Missing details become an empty string and
    // fail the check instead of throwing.
    EXPECT_TRUE(shown->errorDetails.value_or(QString()).startsWith(QStringLiteral("403")));
    EXPECT_FALSE(viewer->isDeletingSoundValue());

    viewer->dispose();
    openViewer(2);
    EXPECT_TRUE(resultOf(viewer->deleteSoundAndTell()));
    // Compares the whole list, so the locked sound must also still be there.
    EXPECT_TRUE(waitFor([&] { return names() == QStringList{"Default Alert"}; }, 5000));
}

TEST_F(SoundScreensVM, ASoundNotStoredShowsItsErrorAndRetryChecksAgain)
{
    // No sound has this id: loading ends in an error, which is enough for openViewer() to return.
    openViewer(99);
    EXPECT_FALSE(viewer->dataState().hasData());
    EXPECT_EQ(viewer->dataState().statusCode(), 404);
    QCoro::waitFor(viewer->onRefresh());
    EXPECT_EQ(viewer->dataState().statusCode(), 404);
}

} // namespace
