#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class SandboxServer;

namespace testsupport {

// Resident memory of a process, from /proc, in MB.
std::optional<double> residentMb(qint64 pid);
// Run time of all threads of a process (utime + stime), from /proc, in ms.
std::optional<double> cpuMs(qint64 pid);

// A child program's environment with a home folder of its own: HOME and the
// XDG folders under `home`, drawing offscreen unless QT_QPA_PLATFORM says
// otherwise. `ownRuntimeFolder`: XDG_RUNTIME_DIR under `home` too (its own
// single-instance lock; no sound server found there, so PULSE_SERVER must
// name one).
QProcessEnvironment childProgramEnvironment(const QString &home, bool ownRuntimeFolder);

// A started sandbox for the program binary to find: discovery probes plain
// HTTP on the sandbox's default port, so it listens on a loopback address of
// the running test's own, with its broker there on a free port. Null, with
// the reason in `why`, when it could not start.
std::unique_ptr<SandboxServer> startSandboxForProgram(QString *why);

// The program binary as a user starts it: a process of its own with an empty
// home and (unless told otherwise) an unlocked keyring, signed in to the sandbox by typing into its
// screens (the screenshot mode's steps), its sounds on PULSE_SERVER.
class ProgramProcess
{
public:
    enum class Output {
        // Merged and kept for output().
        kept,
        // Dropped, or let through with KORIMBA_BENCH_CHILD_LOG=1.
        dropped,
    };
    struct Options
    {
        // Steps after the sign-in; the default waits to be ended.
        QString then = QStringLiteral("-  .  wait:86400000\n");
        // False: the host name is set and the sign-in screen is left to `then`.
        bool signIn = true;
        // The session bus for its toasts and keyring; empty: a bus of its
        // own, started with it (busPid()).
        QString bus;
        // False: no keyring is started, and a bus of its own starts none
        // either, as a desktop without any Secret Service.
        bool keyring = true;
        // Offscreen and without the desktop's display, whatever this
        // process has; otherwise offscreen unless QT_QPA_PLATFORM says
        // otherwise.
        bool alwaysOffscreen = false;
        Output output = Output::dropped;
        // Added to its environment.
        QProcessEnvironment extra;
    };

    ProgramProcess();
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    // Starts it; false when it could not be started.
    bool start(SandboxServer &sandbox, const Options &options);
    // Until the broker has its notification subscription (made since the
    // start) and the home screen has asked the sandbox for its patients.
    bool waitUntilSignedIn(int timeoutMs = 60000);

    QProcess &process() { return _process; }
    qint64 pid() const { return _process.processId(); }
    bool running() const { return _process.state() == QProcess::Running; }
    // Its own bus's daemon, 0 when it had none or it is not up yet.
    qint64 busPid() const;
    // All it said so far (Output::kept).
    QString output();
    // Ends it (and its bus); the next start begins from an empty home.
    void reset();
    // SIGTERM, then SIGKILL after `graceMs`.
    void stop(int graceMs = 10000);

private:
    QTemporaryDir _dir;
    QProcess _process;
    QString _output;
    const SandboxServer *_sandbox = nullptr;
    qint64 _brokerLogFrom = 0;
    bool _homeShown = false;
    QMetaObject::Connection _requests;
};

} // namespace testsupport
