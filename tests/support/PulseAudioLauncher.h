#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace testsupport {

// Runs a private pulseaudio daemon in a temporary folder: its own runtime,
// state and socket, no default modules, a null sink unless asked otherwise.
// Sound played to it goes nowhere, at the pace of a real output.
class PulseAudioLauncher
{
public:
    struct Options
    {
        // A null sink named nullSinkName, the default output.
        bool nullSink = true;
    };
    static const QString nullSinkName;

    PulseAudioLauncher();
    explicit PulseAudioLauncher(Options options);
    ~PulseAudioLauncher();
    PulseAudioLauncher(const PulseAudioLauncher &) = delete;
    PulseAudioLauncher &operator=(const PulseAudioLauncher &) = delete;

    // Starts the daemon and waits until it answers.
    bool start(int timeoutMs = 5000);
    // SIGTERM, then SIGKILL when it has not gone within timeoutMs.
    void stop(int timeoutMs = 2000);
    bool isRunning() const;
    // SIGSTOP / SIGCONT: a paused daemon still accepts connections in the
    // kernel but answers nothing.
    bool pause();
    bool resume();
    // pause, and SIGCONT after `ms` whatever the test's own thread is doing,
    // so that a program frozen by the stopped daemon fails instead of hanging.
    bool pauseFor(int ms);

    // For PULSE_SERVER or a libpulse server address: "unix:" and the socket.
    QString serverAddress() const;
    QString errorString() const { return _error; }
    QString logText() const;

    // pactl against this daemon; none when it fails.
    std::optional<QString> pactl(const QStringList &args) const;
    // The streams playing to the daemon now: not corked (paused).
    int playingStreamCount() const;
    // The default sink's volume as a share of full (its loudest channel).
    std::optional<double> defaultSinkVolume() const;
    bool setDefaultSinkVolumePercent(int percent) const;

    // One daemon for the whole test process, started on first use; PULSE_SERVER
    // points at it from then on, so the process's players reach it. Null when
    // it cannot start (errorString of the attempt in *why).
    static PulseAudioLauncher *shared(QString *why = nullptr);
    // Ends the shared daemon; the test main calls it after the last test.
    static void stopShared();

private:
    Options _options;
    QTemporaryDir _dir;
    std::unique_ptr<QProcess> _process;
    QString _error;
    // The SIGCONT of pauseFor; stopped by resume.
    std::jthread _watchdog;
};

// Where tests run with no pulseaudio at all, this is not a fault of the code.
inline bool pulseAudioRequired()
{
    return qEnvironmentVariableIntValue("KORIMBA_REQUIRE_PULSEAUDIO") == 1;
}

} // namespace testsupport

// Skips a test whose pulseaudio daemon did not start (`started` false, `why`
// the reason) where pulseaudio is missing; CI sets KORIMBA_REQUIRE_PULSEAUDIO=1
// so that fails instead.
#define KORIMBA_SKIP_WITHOUT_PULSEAUDIO(started, why)                \
    do {                                                             \
        if (!(started)) {                                            \
            if (testsupport::pulseAudioRequired())                   \
                FAIL() << (why).toStdString();                       \
            GTEST_SKIP() << (why).toStdString();                     \
        }                                                            \
    } while (false)
