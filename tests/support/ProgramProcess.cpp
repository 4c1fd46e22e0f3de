/*
 * Runs the real program as a child process against a sandbox server, in a home folder, session bus
 * and keyring apart from the user's own. start() writes a script of interface steps, builds the
 * environment and launches the program through bash; waitUntilSignedIn() then watches the
 * sandbox's log lines and the broker's log file for signs of the sign-in. The private bus is a
 * separate daemon known by its pid file, so reset() and the destructor end it after the program.
 * The free functions read a process's memory and CPU time from /proc.
 */
#include "ProgramProcess.h"

#include "LoopbackHost.h"
#include "SandboxServer.h"
#include "WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace testsupport {

namespace {

// An unlocked keyring on the session bus (a bus of its own first when the
// bus pid file is given as $1). With a bus configuration as $2, that bus
// starts no service on demand and no keyring is started: no Secret Service
// answers. exec leaves the program as the process.
const char *const startScript = R"sh(set -e
if [ -n "$1" ]; then
  if [ -n "$2" ]; then kind="--config-file=$2"; else kind=--session; fi
  eval "$(dbus-daemon "$kind" --fork --print-address=1 --print-pid=1 |
    { read a; read p; echo "DBUS_SESSION_BUS_ADDRESS='$a'"; echo "BUS_PID=$p"; })"
  export DBUS_SESSION_BUS_ADDRESS
  echo "$BUS_PID" > "$1"
fi
if [ -z "$2" ]; then
  eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
  eval "$(gnome-keyring-daemon --start --components=secrets)" >/dev/null
  export GNOME_KEYRING_CONTROL
fi
exec "$0"
)sh";

// A session bus as the desktop's, without the folders of services it would
// start when asked for them (gnome-keyring's among them).
const char *const busWithoutServices = R"xml(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)xml";

} // namespace

std::optional<double> residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files in /proc report a size of 0, so the text is read whole and then split. "VmRSS:  204800
    // kB" gives 204800, which is 200 after the division. A process without that line, such as a
    // zombie, gives nullopt.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return std::nullopt;
}

std::optional<double> cpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // Fields after the command, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The list starts at the state, the third field of the file, so 11 and 12 are user and system
    // time, its fields 14 and 15.
    if (fields.size() < 13)
        return std::nullopt;
    // The times are in clock ticks: 150 + 50 ticks at 100 per second make 2000 ms.
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QProcessEnvironment childProgramEnvironment(const QString &home, bool ownRuntimeFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // An inherited value could point to the real documents folder outside this home.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    if (ownRuntimeFolder) {
        const QString runtime = home + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        // The XDG rules want the runtime folder open to its owner alone, whatever the umask made
        // of it.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    // A platform chosen for the test run is passed on; otherwise the child needs no display.
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return env;
}

// On failure the result is null and the reason goes to why, which must not be null then.
std::unique_ptr<SandboxServer> startSandboxForProgram(QString *why)
{
    SandboxOptions options;
    options.address = LoopbackHost::textForCurrentTest();
    options.brokerHost = options.address;
    options.brokerPort = 0;
    auto sandbox = std::make_unique<SandboxServer>(options);
    if (sandbox->start())
        return sandbox;
    *why = sandbox->errorString();
    return nullptr;
}

ProgramProcess::ProgramProcess() = default;

ProgramProcess::~ProgramProcess()
{
    // The lambda behind _requests captures this, and the sandbox may go on logging after this
    // object is gone.
    QObject::disconnect(_requests);
    if (_process.state() != QProcess::NotRunning)
        stop();
    // The bus daemon has forked away from the script, so it does not end with the program.
    if (busPid() > 0)
        ::kill(pid_t(busPid()), SIGTERM);
}

// True means that bash has started; the program itself may still fail, which waitUntilSignedIn()
// shows. The sandbox is kept by pointer, so it must outlive the waiting that follows.
bool ProgramProcess::start(SandboxServer &sandbox, const Options &options)
{
    if (!_dir.isValid())
        return false;
    const QString steps = _dir.filePath(QStringLiteral("steps"));
    QFile file(steps);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "-  /setup  type:hostnameField=" << sandbox.hostName() << "  click:saveButton  until:/login\n";
    if (options.signIn)
        out << "-  /login  type:usernameField=demo.nurse  type:passwordField=demo  click:loginButton  until:/home\n";
    out << options.then;
    // The stream has a buffer of its own; closing the file before the flush would leave the steps
    // out of it.
    out.flush();
    file.close();

    QProcessEnvironment env = childProgramEnvironment(_dir.filePath(QStringLiteral("home")), true);
    env.insert(QStringLiteral("KORIMBA_SCREENSHOTS"), _dir.filePath(QStringLiteral("pictures")));
    env.insert(QStringLiteral("KORIMBA_SCREENSHOT_STEPS"), steps);
    // Without these removals the program could reach the keyring and bus of the session that runs
    // the tests.
    env.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!options.bus.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), options.bus);
    if (options.alwaysOffscreen) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    // Comes last, so the caller's variables win over everything set above.
    env.insert(options.extra);
    _process.setProcessEnvironment(env);
    if (options.output == Output::kept)
        _process.setProcessChannelMode(QProcess::MergedChannels);
    else if (qEnvironmentVariableIsEmpty("KORIMBA_BENCH_CHILD_LOG")) {
        _process.setStandardOutputFile(QProcess::nullDevice());
        _process.setStandardErrorFile(QProcess::nullDevice());
    } else
        _process.setProcessChannelMode(QProcess::ForwardedChannels);

    _sandbox = &sandbox;
    // The broker's log may hold lines of an earlier run, so the search for this sign-in starts at
    // the present end of the file.
    _brokerLogFrom = QFileInfo(sandbox.brokerLogFile()).size();
    _homeShown = false;
    // A second start() would otherwise leave the earlier connection in place beside the new one.
    QObject::disconnect(_requests);
    _requests = QObject::connect(&sandbox, &SandboxServer::logLine, [this](const QString &line) {
        if (line.contains(QStringLiteral("/patient/bylocation")))
            _homeShown = true;
    });
    // With a bus given, the empty name makes the script skip starting its own, and busPid() finds
    // no file from this start.
    const QString busPidFile = options.bus.isEmpty() ? _dir.filePath(QStringLiteral("bus.pid")) : QString();
    QString busConfig;
    // The configuration's name alone also tells the script to start no keyring, even when the bus
    // was given. The file is closed, and so written out, at the end of this block, before bash
    // reads it.
    if (!options.keyring) {
        busConfig = _dir.filePath(QStringLiteral("bus.conf"));
        QFile config(busConfig);
        if (!config.open(QIODevice::WriteOnly | QIODevice::Text) || config.write(busWithoutServices) < 0)
            return false;
    }
    // With bash -c, the first argument after the script is $0, here the program, then come the pid
    // file as $1 and the configuration as $2.
    _process.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromUtf8(startScript),
                                            QStringLiteral(KORIMBA_PROGRAM_BIN), busPidFile, busConfig});
    return _process.waitForStarted(10000);
}

bool ProgramProcess::waitUntilSignedIn(int timeoutMs)
{
    if (!_sandbox)
        return false;
    const QByteArray topic = _sandbox->userNotificationTopic().toUtf8();
    // The log is opened again for every check, as the broker goes on writing to it.
    const auto subscribed = [&] {
        QFile log(_sandbox->brokerLogFile());
        return log.open(QIODevice::ReadOnly) && log.seek(_brokerLogFrom) && log.readAll().contains(topic);
    };
    // The home screen asks for its patients: the sign-in has gone there.
    return waitFor([&] { return !running() || (_homeShown && subscribed()); }, timeoutMs) && running();
}

// Gives 0 when there is no file or it holds no number; callers must check for that, since kill()
// with pid 0 signals the caller's own process group.
qint64 ProgramProcess::busPid() const
{
    QFile file(_dir.filePath(QStringLiteral("bus.pid")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

QString ProgramProcess::output()
{
    // readAll() empties the process's buffer, so the text is gathered here and each call returns
    // all of it since the last reset().
    _output += QString::fromLocal8Bit(_process.readAll());
    return _output;
}

// Prepares for another start(): the program is killed at once, then its bus is ended. The pid file
// goes too, since a stale number might later belong to another process, and so does the home, so
// that no stored setup or sign-in is left.
void ProgramProcess::reset()
{
    if (_process.state() != QProcess::NotRunning) {
        _process.kill();
        _process.waitForFinished(5000);
    }
    if (busPid() > 0)
        ::kill(pid_t(busPid()), SIGTERM);
    QFile::remove(_dir.filePath(QStringLiteral("bus.pid")));
    QDir(_dir.filePath(QStringLiteral("home"))).removeRecursively();
    _output.clear();
}

void ProgramProcess::stop(int graceMs)
{
    if (_process.state() == QProcess::NotRunning)
        return;
    // Asks with SIGTERM first and kills after graceMs. The last wait collects the killed process;
    // if it had already finished, it returns at once.
    _process.terminate();
    if (!_process.waitForFinished(graceMs))
        _process.kill();
    _process.waitForFinished(2000);
}

} // namespace testsupport
