#include "api/wire/WireBase64.h"
#include "app/routing/NavigationMgr.h"
#include "core/LocalizationInitializer.h"
#include "integration/ConfigScreensSession.h"
#include "screens/sounds/AllSoundsConfigVM.h"
#include "screens/sounds/SoundViewerVM.h"
#include "support/ScopedAppStrings.h"
#include "support/ScreenTester.h"
#include "support/SoundFixtureFiles.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using testsupport::FakeAnswer;
using testsupport::ScreenTester;
using testsupport::waitFor;

const QByteArray chimeAudio = "RIFF-rising-chime";

QByteArray soundJson(int id, const char *name, bool locked, const QByteArray &audio)
{
    return QByteArray::fromStdString(
        nlohmann::ordered_json{{"id", id},
                               {"name", name},
                               {"version", 1},
                               {"isLocked", locked},
                               {"data", WireBase64::encode(std::string_view(audio.constData(), std::size_t(audio.size())))}}
            .dump());
}

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// The whole program's window on the "Sounds" branch of the configuration
// area, signed in against the fake back end, which holds a locked sound and
// an open one. The sound player plays on the test's fake audio player.
class SoundScreensScreen : public testsupport::ConfigScreensWindow
{
protected:
    void serveBeforeStart() override
    {
        backend.on("GET", "/sounds/lastUpdateId", FakeAnswer::text("u1"));
        backend.on("GET", "/sounds",
                   FakeAnswer::json(R"({"updateId":"u1","sounds":[{"id":1,"name":"Default Alert","version":1,)"
                                    R"("isLocked":true},{"id":2,"name":"Rising Chime","version":1}]})"));
        backend.on("GET", "/sounds/1", FakeAnswer::json(soundJson(1, "Default Alert", true, "RIFF-default")));
        backend.on("GET", "/sounds/2", FakeAnswer::json(soundJson(2, "Rising Chime", false, chimeAudio)));
    }

    void open(const QString &path) { NavigationMgr::instance().goToPath(path); }
    QQuickItem *page(const char *name) const
    {
        QQuickItem *found = screen.findItem(QString::fromLatin1(name));
        return found && found->isVisible() && found->width() > 0 ? found : nullptr;
    }
    // The first visible item of that name on the page.
    QQuickItem *on(const char *pageName, const char *name) const
    {
        return ScreenTester::findVisible(page(pageName), QString::fromLatin1(name));
    }
    bool clickAt(QQuickItem *target, qreal fraction = 0.5)
    {
        if (!target || !target->isEnabled())
            return false;
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() * fraction, target->height() / 2)).toPoint());
        return true;
    }
    bool clickOn(const char *pageName, const char *name) { return clickAt(on(pageName, name)); }
    template <typename VM>
    VM *vmOf(const char *pageName) const
    {
        QQuickItem *p = page(pageName);
        return p ? qobject_cast<VM *>(p->property("vm").value<QObject *>()) : nullptr;
    }
    // A file dialog that answers with a small WAV file.
    SoundFilePickerHelper::FileChooser choosingAFile()
    {
        const QString path = files.filePath(QStringLiteral("Bell.wav"));
        EXPECT_TRUE(testsupport::writeFile(path, testsupport::wavTone(100)));
        return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
    }
    // The error shown last, once `count` messages were shown in all.
    const SnackbarMessage *errorNumber(std::size_t count) const
    {
        // Messages are paced: one waits until the one before has been shown.
        waitFor([&] { return messages.size() >= count; }, 10000);
        return messages.size() >= count ? &messages[count - 1] : nullptr;
    }
    QString text(const char *pageName, const char *name) const
    {
        QQuickItem *item = on(pageName, name);
        return item ? item->property("text").toString() : QString();
    }

    QTemporaryDir files;
};

// Play, pause, a seek while paused, play again and the end of the sound, as
// a user works the player's controls; the back arrow of the wide window
// leaves for the list and lets the player go.
TEST_F(SoundScreensScreen, ThePlayerResumesWhereASeekWhilePausedMovedItAndTheBackArrowLeaves)
{
    // Opened from the list, which shows once the sounds are stored: no
    // announcement of a download comes to give the screen new audio.
    open(QStringLiteral("/config/sounds"));
    ASSERT_TRUE(waitFor([&] { return on("AllSoundsConfigView", "sound_2") != nullptr; }));
    ASSERT_TRUE(clickOn("AllSoundsConfigView", "sound_2"));
    // The player's own audio player, once the sound is its source.
    QPointer<testsupport::FakeAudioPlayer> player;
    ASSERT_TRUE(waitFor([&] {
        for (const auto &made : env.audioPlayers)
            if (made && !made->source.isEmpty())
                player = made;
        return player && text("SoundViewerView", "timeText") == QStringLiteral("0:00:00 / 0:00:04");
    }));
    EXPECT_EQ(player->source, QStringLiteral("audio/mpeg:") + QString::fromLatin1(chimeAudio));

    ASSERT_TRUE(clickOn("SoundViewerView", "playButton"));
    ASSERT_TRUE(waitFor([&] { return on("SoundViewerView", "pauseButton")->isEnabled(); }));
    EXPECT_EQ(player->resumedAt, QList<qint64>{0});
    player->advance(1000);
    EXPECT_EQ(text("SoundViewerView", "timeText"), QStringLiteral("0:00:01 / 0:00:04"));
    ASSERT_TRUE(clickOn("SoundViewerView", "pauseButton"));
    ASSERT_TRUE(waitFor([&] { return on("SoundViewerView", "playButton")->isEnabled(); }));
    EXPECT_EQ(player->currentState, AudioPlayer::PlayerState::paused);

    QQuickItem *slider = on("SoundViewerView", "positionSlider");
    ASSERT_TRUE(clickAt(slider, 0.75));
    const double value = slider->property("value").toDouble();
    ASSERT_GT(value, 0.5);
    const qint64 sought = std::llround(value * 4000);
    EXPECT_EQ(player->currentPosition, sought);
    ASSERT_TRUE(clickOn("SoundViewerView", "playButton"));
    ASSERT_TRUE(waitFor([&] { return player->resumedAt.size() == 2; }));
    EXPECT_EQ(player->resumedAt.back(), sought);

    // The end reads as a stop: the slider at 0, and play starts over.
    player->finish();
    ASSERT_TRUE(waitFor([&] { return on("SoundViewerView", "playButton")->isEnabled(); }));
    EXPECT_EQ(slider->property("value").toDouble(), 0);
    EXPECT_EQ(text("SoundViewerView", "timeText"), QStringLiteral("0:00:00 / 0:00:04"));
    ASSERT_TRUE(clickOn("SoundViewerView", "playButton"));
    ASSERT_TRUE(waitFor([&] { return player->resumedAt.size() == 3; }));
    EXPECT_EQ(player->resumedAt.back(), 0);

    ASSERT_TRUE(clickOn("SoundViewerView", "backButton"));
    EXPECT_TRUE(waitFor([&] { return location() == QStringLiteral("/config/sounds"); }));
    EXPECT_TRUE(waitFor([&] { return page("AllSoundsConfigView") != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return player.isNull(); }));
}

// A sound whose play never moves from 0:00 (a broken file the player took):
// it stops, and the player says why under its controls.
TEST_F(SoundScreensScreen, APlayThatNeverMovesStopsAndSaysSoUnderThePlayer)
{
    open(QStringLiteral("/config/sounds/2"));
    ASSERT_TRUE(waitFor([&] { return text("SoundViewerView", "timeText") == QStringLiteral("0:00:00 / 0:00:04"); }));
    EXPECT_EQ(on("SoundViewerView", "soundPlayerError"), nullptr);
    ASSERT_TRUE(clickOn("SoundViewerView", "playButton"));
    ASSERT_TRUE(waitFor([&] { return on("SoundViewerView", "soundPlayerError") != nullptr; }));
    EXPECT_EQ(text("SoundViewerView", "soundPlayerError"), strings().invalidSoundFile());
    EXPECT_TRUE(on("SoundViewerView", "playButton")->isEnabled());
    EXPECT_FALSE(on("SoundViewerView", "stopButton")->isEnabled());
    ASSERT_TRUE(screen.renderFrame());
}

TEST_F(SoundScreensScreen, ALockedSoundShowsALockAndOffersNoChange)
{
    open(QStringLiteral("/config/sounds"));
    ASSERT_TRUE(waitFor([&] { return on("AllSoundsConfigView", "sound_2") != nullptr; }));
    EXPECT_NE(ScreenTester::findVisible(on("AllSoundsConfigView", "sound_1"), QStringLiteral("soundLock")), nullptr);
    EXPECT_EQ(ScreenTester::findVisible(on("AllSoundsConfigView", "sound_2"), QStringLiteral("soundLock")), nullptr);
    // The names line up, lock or none.
    const auto nameX = [&](const char *row) {
        QQuickItem *name = ScreenTester::findVisible(on("AllSoundsConfigView", row), QStringLiteral("soundName"));
        return name ? name->mapToScene(QPointF(0, 0)).x() : -1;
    };
    EXPECT_GT(nameX("sound_1"), 0);
    EXPECT_EQ(nameX("sound_1"), nameX("sound_2"));
    // A screen reader is told which sound is locked, in words.
    const auto described = [&](const char *row) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(on("AllSoundsConfigView", row));
        return face ? face->text(QAccessible::Description) : QStringLiteral("no interface");
    };
    EXPECT_EQ(described("sound_1"), QStringLiteral("Locked"));
    EXPECT_EQ(described("sound_2"), QString());

    ASSERT_TRUE(clickOn("AllSoundsConfigView", "sound_1"));
    ASSERT_TRUE(waitFor([&] { return on("SoundViewerView", "soundNameField") && on("SoundViewerView", "playButton"); }));
    EXPECT_EQ(location(), QStringLiteral("/config/sounds/1"));
    EXPECT_FALSE(on("SoundViewerView", "soundNameField")->property("isEditable").toBool());
    EXPECT_EQ(on("SoundViewerView", "deleteSoundButton"), nullptr);
    EXPECT_EQ(on("SoundViewerView", "changeSoundButton"), nullptr);
}

// The server's refusals of an upload, a replacement and a delete, each with
// the text the screen gives it.
TEST_F(SoundScreensScreen, RefusalsOfUploadReplacementAndDeleteShowTheirTexts)
{
    enum class Action { upload, replace, remove };
    struct Case
    {
        Action action;
        int status;
        QString message;
        bool details;
    };
    const Case cases[] = {
        {Action::upload, 415, strings().invalidSoundFile(), false},
        {Action::upload, 413, strings().soundFileTooLarge(), false},
        {Action::replace, 415, strings().invalidSoundFile(), false},
        // A replacement has no text of its own for 413.
        {Action::replace, 413, strings().unableToChangeSound(), true},
        {Action::remove, 409, strings().unableToDeleteSound(), false},
        {Action::remove, 500, strings().unableToDeleteSound(), true},
    };
    std::size_t shown = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        if (c.action == Action::upload) {
            backend.on("POST", "/sounds", FakeAnswer::statusOnly(c.status));
            open(QStringLiteral("/config/sounds"));
            ASSERT_TRUE(waitFor([&] { return vmOf<AllSoundsConfigVM>("AllSoundsConfigView") != nullptr; }));
            vmOf<AllSoundsConfigVM>("AllSoundsConfigView")->fileChooser = choosingAFile();
            ASSERT_TRUE(clickOn("AllSoundsConfigView", "addSoundButton"));
        } else {
            open(QStringLiteral("/config/sounds/2"));
            ASSERT_TRUE(waitFor([&] { return on("SoundViewerView", "changeSoundButton") != nullptr; }));
            if (c.action == Action::replace) {
                backend.on("PUT", "/sounds/2", FakeAnswer::statusOnly(c.status));
                vmOf<SoundViewerVM>("SoundViewerView")->fileChooser = choosingAFile();
                ASSERT_TRUE(clickOn("SoundViewerView", "changeSoundButton"));
            } else {
                backend.on("DELETE", "/sounds/2", FakeAnswer::statusOnly(c.status));
                ASSERT_TRUE(clickOn("SoundViewerView", "deleteSoundButton"));
                ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("alertDialogConfirmButton")) != nullptr; }));
                ASSERT_TRUE(screen.click(QStringLiteral("alertDialogConfirmButton")));
            }
        }
        const SnackbarMessage *error = errorNumber(++shown);
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->isError);
        EXPECT_EQ(error->message, c.message);
        if (c.details)
            EXPECT_TRUE(error->errorDetails.value_or(QString()).startsWith(QString::number(c.status)));
        else
            EXPECT_EQ(error->errorDetails, std::nullopt);
        if (c.action == Action::remove) {
            // The dialog stays for another try, over the sound still shown.
            EXPECT_NE(screen.findItem(QStringLiteral("alertDialogConfirmButton")), nullptr);
            NavigationMgr::instance().goBack();
            ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("loadingAlertDialog")) == nullptr; }));
            EXPECT_EQ(location(), QStringLiteral("/config/sounds/2"));
        }
    }
}

// Add Sound and Change Sound open the real file dialog (Qt's own, drawn in
// QML, which needs Qt.labs.folderlistmodel); cancelled, nothing is sent.
TEST_F(SoundScreensScreen, AddAndChangeOpenTheFileDialogAndACancelSendsNothing)
{
    struct Case
    {
        const char *route;
        const char *pageName;
        const char *button;
    };
    const Case cases[] = {
        {"/config/sounds", "AllSoundsConfigView", "addSoundButton"},
        {"/config/sounds/2", "SoundViewerView", "changeSoundButton"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        open(QString::fromLatin1(c.route));
        ASSERT_TRUE(waitFor([&] { return on(c.pageName, c.button) != nullptr; }));
        ASSERT_TRUE(clickOn(c.pageName, c.button));
        QObject *dialog = page(c.pageName)->findChild<QObject *>(QStringLiteral("soundFileDialog"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitFor([&] { return dialog->property("visible").toBool(); }));
        ASSERT_TRUE(screen.renderFrame());
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "rejected"));
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "close"));
        EXPECT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }));
    }
    QTest::qWait(200);
    EXPECT_EQ(backend.count("POST", "/sounds"), 0);
    EXPECT_EQ(backend.count("PUT", "/sounds/2"), 0);
}

// The server holds no sound at all.
class EmptySoundListScreen : public SoundScreensScreen
{
protected:
    void serveBeforeStart() override
    {
        backend.on("GET", "/sounds/lastUpdateId", FakeAnswer::text("u0"));
        backend.on("GET", "/sounds", FakeAnswer::json(R"({"updateId":"u0","sounds":[]})"));
    }
};

// In Spanish: the empty list's text, a pull down on it that checks the
// server again, and the file dialog's filter.
TEST_F(EmptySoundListScreen, InSpanishTheEmptyListIsPulledToRefreshAndTheDialogNamesItsFilter)
{
    testsupport::ScopedAppStrings spanish(AppStrings::lookupAppStrings(QLocale(QLocale::Spanish)).value());
    open(QStringLiteral("/config/sounds"));
    ASSERT_TRUE(waitFor([&] { return on("AllSoundsConfigView", "noSoundsText") != nullptr; }));
    EXPECT_EQ(text("AllSoundsConfigView", "noSoundsText"), QStringLiteral("No hay sonidos de notificación disponibles"));
    const QObject *dialog = page("AllSoundsConfigView")->findChild<QObject *>(QStringLiteral("soundFileDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{QStringLiteral("Sonidos (*.wav *.mp3)")});

    // Once the first check of the server is over: a pull during it joins it.
    ASSERT_TRUE(waitFor([&] { return backend.count("GET", "/sounds") == 1; }));
    QTest::qWait(100);
    const int checks = backend.count("GET", "/sounds/lastUpdateId");
    QQuickItem *empty = on("AllSoundsConfigView", "noSoundsText");
    const QPoint from = empty->mapToScene(QPointF(empty->width() / 2, empty->height() / 2)).toPoint();
    QTest::mousePress(screen.window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(screen.window(), from + QPoint(0, 12 * i), 10);
    QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, from + QPoint(0, 240), 10);
    EXPECT_TRUE(waitFor([&] { return backend.count("GET", "/sounds/lastUpdateId") > checks; }));
}

} // namespace
