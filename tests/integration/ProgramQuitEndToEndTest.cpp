#include "SandboxServer.h"
#include "support/FakeNotificationServer.h"
#include "support/ProgramProcess.h"
#include "support/PulseAudioLauncher.h"
#include "support/SoundFixtureFiles.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

// The server ids of the toasts a program under `home` keeps in its store.
QList<uint> storedToastIds(const QString &home)
{
    const QString connection = QStringLiteral("shown-toasts-check");
    QList<uint> ids;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(home + QStringLiteral("/Documents/KorimbaStore/shown_toasts.sqlite"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT key FROM shown_toasts"))) {
                while (query.next())
                    ids << query.value(0).toUInt();
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ids;
}

// The whole program as a user runs it: its own home, session bus and
// keyring, the sandbox back end on a loopback address of its own, a private
// pulseaudio. It signs in by typing into its screens.
class ProgramQuitEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        pulse = testsupport::PulseAudioLauncher::shared(&why);
        KORIMBA_SKIP_WITHOUT_PULSEAUDIO(pulse, why);
        for (const char *tool : {"dbus-daemon", "gnome-keyring-daemon"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                if (qEnvironmentVariableIntValue("KORIMBA_REQUIRE_SECRET_SERVICE") == 1)
                    FAIL() << tool << " is missing";
                GTEST_SKIP() << tool << " is missing";
            }
        }
        ASSERT_TRUE(pulse->setDefaultSinkVolumePercent(50));

        QString sandboxError;
        sandbox = testsupport::startSandboxForProgram(&sandboxError);
        ASSERT_TRUE(sandbox) << sandboxError.toStdString();
        // The alerts' sound, long enough to be ringing when the program ends.
        ASSERT_EQ(sandbox->demoData().replaceSound(2, "Long", testsupport::wavTone(20000, 800).toStdString()),
                  SandboxDemoData::SoundChange::done);
    }

    void TearDown() override
    {
        // A test that failed midway may have left the server stopped.
        if (pulse)
            pulse->resume();
        if (pulse)
            reset();
        if (sandbox)
            sandbox->stop();
    }

    // Starts the program and waits until the signed-in session listens for
    // notifications.
    // `then`: steps after the sign-in, instead of waiting to be ended.
    // `bus`: the session bus for its toasts and keyring; a bus of its own if empty.
    void startSignedIn(const QString &then = QStringLiteral("-  .  wait:600000\n"), const QString &bus = {})
    {
        testsupport::ProgramProcess::Options options;
        options.then = then;
        options.bus = bus;
        options.alwaysOffscreen = true;
        options.output = testsupport::ProgramProcess::Output::kept;
        ASSERT_TRUE(program.start(*sandbox, options));
        ASSERT_TRUE(program.waitUntilSignedIn()) << "not signed in: " << output().toStdString();
    }

    // The next run starts from an empty home and a bus of its own.
    void reset()
    {
        program.reset();
        ASSERT_TRUE(pulse->setDefaultSinkVolumePercent(50));
    }

    // An alert that raises the volume to 80 % is ringing.
    void ring(bool fullscreen = false)
    {
        SandboxDemoNotificationRequest request;
        request.title = QStringLiteral("Bed exit");
        request.priority = 9;
        request.minVolume = 80;
        request.sound = 2;
        request.vibrate = false;
        request.fullscreen = fullscreen;
        ASSERT_TRUE(sandbox->sendDemoNotification(request));
        ASSERT_TRUE(waitFor([&] { return volumeNear(0.8) && pulse->playingStreamCount() > 0; }, 20000))
            << output().toStdString();
    }

    bool volumeNear(double volume) const
    {
        const auto now = pulse->defaultSinkVolume();
        return now && std::abs(*now - volume) < 0.01;
    }

    QString output() { return program.output(); }

    testsupport::PulseAudioLauncher *pulse = nullptr;
    std::unique_ptr<SandboxServer> sandbox;
    testsupport::ProgramProcess program;
};

// The ways out that take no answer from the user: the service manager's
// "Yes" to the window's quit question, SIGTERM, Ctrl+C, and the end of the
// desktop session's bus. Each stops the session while its alert rings: the
// volume is the desk's again, and nothing of the session complains on the way
// out.
TEST_F(ProgramQuitEndToEndTest, EndingTheProgramWhileAnAlertRingsGivesTheVolumeBack)
{
    struct Case
    {
        const char *way;
        // The process that gets SIGTERM or SIGINT: the program or its bus;
        // none: the user quits through the window once the alert is shown.
        bool bus;
        int signal;
    } cases[] = {
        {"the quit question", false, 0},
        {"SIGTERM", false, SIGTERM},
        {"SIGINT", false, SIGINT},
        {"the session bus's end", true, SIGTERM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        if (c.signal == 0) {
            // The full-screen alert is shown once its sound has started and
            // the volume is raised; the nurse then closes the window.
            ASSERT_NO_FATAL_FAILURE(startSignedIn(QStringLiteral("-  .  until:/fullscreen  wait:1500\n"
                                                                 "-  .  close  wait:500  click:quitYesButton\n"
                                                                 "-  .  wait:600000\n")));
            ASSERT_NO_FATAL_FAILURE(ring(true));
        } else {
            ASSERT_NO_FATAL_FAILURE(startSignedIn());
            ASSERT_NO_FATAL_FAILURE(ring());
            ASSERT_EQ(::kill(pid_t(c.bus ? program.busPid() : program.pid()), c.signal), 0);
        }
        ASSERT_TRUE(waitFor([&] { return program.process().state() == QProcess::NotRunning; }, 20000))
            << "the program did not end: " << output().toStdString();
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0);
        EXPECT_TRUE(volumeNear(0.5)) << "the desk is left at " << pulse->defaultSinkVolume().value_or(-1);
        EXPECT_EQ(pulse->playingStreamCount(), 0);
        const QString said = output();
        EXPECT_FALSE(said.contains(QStringLiteral("Notification client is null"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Timers can"))) << said.toStdString();

        ASSERT_NO_FATAL_FAILURE(reset());
    }
}

// The sound server stops answering while an alert's MP3 plays on the media
// player: SIGTERM still ends the program, once the session's stop has had its
// few seconds.
TEST_F(ProgramQuitEndToEndTest, SIGTERMEndsTheProgramWhileTheSoundServerDoesNotAnswer)
{
    ASSERT_EQ(sandbox->demoData().replaceSound(2, "Long", testsupport::mp3Silence(20000).toStdString()),
              SandboxDemoData::SoundChange::done);
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(ring());
    ASSERT_TRUE(pulse->pauseFor(60000));
    QElapsedTimer ending;
    ending.start();
    ASSERT_EQ(::kill(pid_t(program.pid()), SIGTERM), 0);
    const bool ended = waitFor([&] { return program.process().state() == QProcess::NotRunning; }, 40000);
    ASSERT_TRUE(pulse->resume());
    ASSERT_TRUE(ended) << "the program did not end: " << output().toStdString();
    // The stop gets five seconds; the rest is the way out.
    EXPECT_LT(ending.elapsed(), 15000);
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
}

// A second start for the same user, while the first is signed in: it ends,
// showing the first window when it shares its runtime folder, and the first
// keeps its broker session (two programs with one client id would close each
// other's) and rings. Another runtime folder (after su, over ssh) over the
// same store changes nothing of that.
TEST_F(ProgramQuitEndToEndTest, ASecondStartShowsTheFirstWindowAndLeavesItsBrokerSessionAlone)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    const qint64 logBefore = QFileInfo(sandbox->brokerLogFile()).size();
    QTemporaryDir otherRuntime;
    const struct
    {
        const char *runtime;
        QString folder;
        QString said;
    } cases[] = {
        {"the same runtime folder", QString(), QStringLiteral("Korimba already runs for this user: its window is shown")},
        {"another runtime folder", otherRuntime.path(), QStringLiteral("Korimba already runs for this user")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.runtime);
        QProcessEnvironment env = program.process().processEnvironment();
        if (!c.folder.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.folder);
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(KORIMBA_PROGRAM_BIN), {});
        const bool ended = second.waitForFinished(15000);
        if (!ended)
            second.kill();
        second.waitForFinished(5000);
        ASSERT_TRUE(ended) << "the second start runs on";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QString said = QString::fromLocal8Bit(second.readAll());
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(ring());
    EXPECT_TRUE(program.running());
    QFile log(sandbox->brokerLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly) && log.seek(logBefore));
    const QByteArray since = log.readAll();
    EXPECT_FALSE(since.contains("already connected")) << since.toStdString();
    EXPECT_FALSE(since.contains("New client connected")) << since.toStdString();
}

// The toasts of a session do not stay on the desk for the next user: a
// SIGTERM withdraws them on the way out, and what a run killed outright left
// the next start withdraws, at the same notification server.
TEST_F(ProgramQuitEndToEndTest, TheSessionsToastsLeaveWithTheProgram)
{
    // A bus and server for each way out: each run its own keyring too.
    testsupport::FakeNotificationServer terminated;
    KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(terminated);
    testsupport::FakeNotificationServer killed;
    KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(killed);
    // What a server still shows: every id it answered, less those closed.
    const auto onDesk = [](const testsupport::FakeNotificationServer &server) {
        QList<uint> ids;
        for (const auto &toast : server.notified) {
            if (!ids.contains(toast.id) && !server.closed.contains(toast.id))
                ids << toast.id;
        }
        return ids;
    };
    const auto showToasts = [&](const testsupport::FakeNotificationServer &server, int count) {
        const qsizetype before = server.notified.size();
        for (int i = 0; i < count; ++i) {
            SandboxDemoNotificationRequest request;
            request.title = QStringLiteral("Bed exit %1").arg(i);
            request.vibrate = false;
            ASSERT_TRUE(sandbox->sendDemoNotification(request));
        }
        ASSERT_TRUE(waitFor([&] { return server.notified.size() >= before + count; }, 20000)) << output().toStdString();
    };
    const auto end = [&](int signal) {
        ASSERT_EQ(::kill(pid_t(program.pid()), signal), 0);
        ASSERT_TRUE(waitFor([&] { return !program.running(); }, 20000)) << output().toStdString();
    };

    ASSERT_NO_FATAL_FAILURE(startSignedIn(QStringLiteral("-  .  wait:600000\n"), terminated.address()));
    ASSERT_NO_FATAL_FAILURE(showToasts(terminated, 3));
    ASSERT_NO_FATAL_FAILURE(end(SIGTERM));
    // The calls went out before the program ended; this side may read them later.
    EXPECT_TRUE(waitFor([&] { return onDesk(terminated).isEmpty(); }, 5000))
        << "left on the desk after SIGTERM: " << onDesk(terminated).size();
    ASSERT_NO_FATAL_FAILURE(reset());

    ASSERT_NO_FATAL_FAILURE(startSignedIn(QStringLiteral("-  .  wait:600000\n"), killed.address()));
    ASSERT_NO_FATAL_FAILURE(showToasts(killed, 2));
    const QList<uint> left = onDesk(killed);
    ASSERT_FALSE(left.isEmpty());
    // The server counts a toast before the program has its id: kill only
    // once the store holds them all. A toast shown after that, whose id the
    // killed run never learned, is beyond any next run.
    const QString home = program.process().processEnvironment().value(QStringLiteral("HOME"));
    ASSERT_TRUE(waitFor([&] {
        const QList<uint> stored = storedToastIds(home);
        return std::all_of(left.cbegin(), left.cend(), [&](uint id) { return stored.contains(id); });
    })) << "stored: " << storedToastIds(home).size();
    ASSERT_NO_FATAL_FAILURE(end(SIGKILL));
    // The next start of the same user, over the store the killed run left.
    testsupport::ProgramProcess::Options options;
    options.bus = killed.address();
    options.alwaysOffscreen = true;
    ASSERT_TRUE(program.start(*sandbox, options));
    EXPECT_TRUE(waitFor([&] {
        return std::all_of(left.cbegin(), left.cend(), [&](uint id) { return killed.closed.contains(id); });
    }, 20000)) << "still on the desk: " << onDesk(killed).size();
}

// A desktop without any Secret Service (no keyring on its bus, none it could
// start): the program still reaches the login screen and signs in, keeping
// the session for this run only, and says so once, not again at the next
// sign-in of the same run.
TEST_F(ProgramQuitEndToEndTest, WithoutASecretServiceItSignsInForThisRunAndSaysSoOnce)
{
    const QString notice = QStringLiteral("Your sign-in cannot be kept securely on this computer: you will have to "
                                          "sign in again after Korimba restarts.");
    testsupport::ProgramProcess::Options options;
    options.keyring = false;
    options.alwaysOffscreen = true;
    options.output = testsupport::ProgramProcess::Output::kept;
    // The notice is shown for 8 s: the second sign-in comes after it has gone.
    options.then = QStringLiteral("-  .  say:snackbarText  wait:9000\n"
                                  "-  /userprofile  click:logoutButton  until:/login\n"
                                  "-  .  type:usernameField=demo.nurse  type:passwordField=demo"
                                  "  click:loginButton  until:/home\n"
                                  "-  .  say:snackbarText\n");
    ASSERT_TRUE(program.start(*sandbox, options));
    ASSERT_TRUE(waitFor([&] { return !program.running(); }, 90000)) << output().toStdString();
    const QString said = output();
    // Every step passed: the login screen, both sign-ins and the log-off.
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral(" failed (at "))) << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("screenshots: snackbarText shows: ") + notice), 1) << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("screenshots: snackbarText")), 2) << said.toStdString();
}

} // namespace
