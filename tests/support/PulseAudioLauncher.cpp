/*
 * Runs a separate pulseaudio process out of a temporary folder and steers it with Unix signals and
 * the pactl tool. start() prepares the folders, environment and module list, then polls pactl
 * until the daemon answers; the queries and volume calls go through the same pactl() helper and
 * report its failure in their own way. pause() and pauseFor() freeze the process, so stop() has to
 * wake it before ending it. shared() holds one launcher for the whole process and publishes its
 * socket in PULSE_SERVER.
 */
#include "support/PulseAudioLauncher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

const QString PulseAudioLauncher::nullSinkName = QStringLiteral("korimba_null");

namespace {

std::unique_ptr<PulseAudioLauncher> &sharedDaemon()
{
    static std::unique_ptr<PulseAudioLauncher> daemon;
    return daemon;
}

} // namespace

PulseAudioLauncher::PulseAudioLauncher() : PulseAudioLauncher(Options{}) {}

PulseAudioLauncher::PulseAudioLauncher(Options options) : _options(options) {}

PulseAudioLauncher::~PulseAudioLauncher()
{
    stop(500);
}

QString PulseAudioLauncher::serverAddress() const
{
    return QStringLiteral("unix:") + _dir.filePath(QStringLiteral("native"));
}

QString PulseAudioLauncher::logText() const
{
    QFile f(_dir.filePath(QStringLiteral("pulseaudio.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool PulseAudioLauncher::start(int timeoutMs)
{
    if (isRunning())
        return true;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        _error = QStringLiteral("pulseaudio or pactl is not installed");
        return false;
    }
    if (!_dir.isValid()) {
        _error = QStringLiteral("no temporary folder");
        return false;
    }
    QDir dir(_dir.path());
    for (const auto &sub : {QStringLiteral("runtime"), QStringLiteral("state"), QStringLiteral("config")})
        dir.mkpath(sub);
    // An XDG runtime folder must be open to its owner only, hence mode 0700.
    QFile::setPermissions(_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Nothing of the user's sound set-up: its own home, runtime and state,
    // and off the session bus.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), _dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), _dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), _dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), _dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), _dir.filePath(QStringLiteral("state")));
    // shared() sets PULSE_SERVER in this very process, so a launcher started later would otherwise
    // hand that address on to its own daemon.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    // In the foreground the daemon is the QProcess child itself, so processId() is the right
    // target for the stop and continue signals. The idle time of -1 keeps it alive while no client
    // is connected, and logging to stderr fills the file that logText() reads.
    QStringList args{QStringLiteral("--daemonize=no"),   QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("-n"),               QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--realtime=no"),    QStringLiteral("--high-priority=no"),
                     QStringLiteral("--log-target=stderr")};
    if (_options.nullSink)
        args << QStringLiteral("--load=module-null-sink sink_name=") + nullSinkName;
    // The socket path has to stay the same as in serverAddress(). Anonymous access lets clients
    // connect without the daemon's cookie, which lies in its private home.
    args << QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                _dir.filePath(QStringLiteral("native"));

    _process = std::make_unique<QProcess>();
    _process->setProcessEnvironment(env);
    _process->setWorkingDirectory(_dir.path());
    _process->setStandardErrorFile(_dir.filePath(QStringLiteral("pulseaudio.log")));
    _process->setStandardOutputFile(QProcess::nullDevice());
    // A test process that crashes takes its daemon with it. A group of its
    // own: the kernel resumes the stopped members of a group that becomes
    // orphaned, which under a test runner would end a pause().
    _process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    _process->start(program, args);
    if (!_process->waitForStarted(timeoutMs)) {
        _error = QStringLiteral("pulseaudio did not start: ") + _process->errorString();
        _process.reset();
        return false;
    }
    // The answer gets a time allowance of its own after the process start. With the default 5000
    // that is up to 5 s for each, and a last pactl try can add its own 3 s.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (_process->state() != QProcess::Running) {
            _error = QStringLiteral("pulseaudio ended at start: ") + logText();
            _process.reset();
            return false;
        }
        if (pactl({QStringLiteral("info")}))
            return true;
        // qWait runs the event loop, through which QProcess notices that the daemon has exited;
        // with a plain sleep state() could stay Running until the deadline.
        QTest::qWait(50);
    }
    _error = QStringLiteral("pulseaudio did not answer in time: ") + logText();
    stop(500);
    return false;
}

void PulseAudioLauncher::stop(int timeoutMs)
{
    // The watchdog sends its SIGCONT on a stop request too, so it is joined first, while the
    // process id still belongs to this daemon.
    if (_watchdog.joinable()) {
        _watchdog.request_stop();
        _watchdog.join();
    }
    if (!_process)
        return;
    if (_process->state() != QProcess::NotRunning) {
        // A stopped process does not act on SIGTERM until it continues, so a daemon left in
        // pause() would use up the whole timeout and be killed.
        resume();
        _process->terminate();
        if (!_process->waitForFinished(timeoutMs)) {
            _process->kill();
            _process->waitForFinished(timeoutMs);
        }
    }
    _process.reset();
}

bool PulseAudioLauncher::pause()
{
    // The running check also guards the id: processId() is 0 without a process, and kill(0, ...)
    // would signal the caller's whole process group.
    return isRunning() && ::kill(pid_t(_process->processId()), SIGSTOP) == 0;
}

bool PulseAudioLauncher::pauseFor(int ms)
{
    if (!pause())
        return false;
    // The thread gets the id and the time by value and never touches the QProcess, which belongs
    // to the test's thread.
    _watchdog = std::jthread([pid = pid_t(_process->processId()), ms](std::stop_token stop) {
        std::mutex m;
        std::condition_variable_any wake;
        std::unique_lock lock(m);
        // The predicate is never true, so the wait ends only at the timeout or on a stop request;
        // SIGCONT follows in both cases.
        wake.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
        ::kill(pid, SIGCONT);
    });
    return true;
}

bool PulseAudioLauncher::resume()
{
    if (_watchdog.joinable()) {
        _watchdog.request_stop();
        _watchdog.join();
    }
    return isRunning() && ::kill(pid_t(_process->processId()), SIGCONT) == 0;
}

bool PulseAudioLauncher::isRunning() const
{
    return _process && _process->state() == QProcess::Running;
}

std::optional<QString> PulseAudioLauncher::pactl(const QStringList &args) const
{
    QProcess tool;
    tool.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=") + serverAddress()} + args);
    // A paused daemon leaves pactl hanging, so each call gives up after 3 s. A tool that cannot be
    // started ends here as well.
    if (!tool.waitForFinished(3000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

int PulseAudioLauncher::playingStreamCount() const
{
    const auto listed = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    // -1 means the daemon could not be asked, as distinct from 0 for nothing playing.
    if (!listed)
        return -1;
    return int(listed->count(QStringLiteral("Corked: no")));
}

std::optional<double> PulseAudioLauncher::defaultSinkVolume() const
{
    const auto text = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    if (!text)
        return std::nullopt;
    // "Volume: front-left: 52429 /  80% / ..." : the raw values, the loudest counts.
    const QRegularExpression raw(QStringLiteral(":\\s*(\\d+)\\s*/"));
    // Stays empty when no channel value is found, so a muted-down sink (0.0) differs from
    // unreadable output. 65536 is full volume: 52429 / 65536 gives about 0.8, and values above
    // 100% come out greater than 1.
    std::optional<double> loudest;
    for (auto it = raw.globalMatch(*text); it.hasNext();) {
        const double v = it.next().captured(1).toDouble() / 65536.0;
        loudest = std::max(loudest.value_or(0.0), v);
    }
    return loudest;
}

bool PulseAudioLauncher::setDefaultSinkVolumePercent(int percent) const
{
    // Success is judged by the optional alone, since the text may well be empty.
    return pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                  QString::number(percent) + QStringLiteral("%")})
        .has_value();
}

PulseAudioLauncher *PulseAudioLauncher::shared(QString *why)
{
    auto &daemon = sharedDaemon();
    // A daemon that has died since the last call is replaced by a new one, with a new folder and
    // socket.
    if (daemon && daemon->isRunning())
        return daemon.get();
    daemon = std::make_unique<PulseAudioLauncher>();
    if (!daemon->start()) {
        if (why)
            *why = daemon->errorString();
        daemon.reset();
        return nullptr;
    }
    qputenv("PULSE_SERVER", daemon->serverAddress().toUtf8());
    return daemon.get();
}

void PulseAudioLauncher::stopShared()
{
    // Destroying the launcher stops the daemon and removes its folder; a later shared() starts
    // afresh and points PULSE_SERVER at the new socket.
    sharedDaemon().reset();
}

} // namespace testsupport
