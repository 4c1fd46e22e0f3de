/*
 * Runs a private mosquitto process for the sandbox. Starting it settles on a port, writes the
 * configuration, launches the process and then probes the port until a connection succeeds. The
 * configuration, the log and the failure texts all use the shared port and temporary folder, so
 * the port must be settled before the file is written, and the file before the launch. A failed
 * launch clears the process again, which lets the next attempt begin afresh.
 */
#include "SandboxBroker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Listening on port 0 lets the system choose. The probe closes on return, which frees the number
// for the broker; 0 means that listening failed.
quint16 freePort(const QString &host)
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(host), 0))
        return 0;
    return probe.serverPort();
}

QString currentUserName()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

} // namespace

SandboxBroker::SandboxBroker(QString mosquittoPath, QString host, quint16 port)
    : _mosquittoPath(std::move(mosquittoPath))
    , _host(std::move(host))
    , _port(port)
{
}

SandboxBroker::~SandboxBroker()
{
    stop();
}

QString SandboxBroker::logFile() const
{
    return _dir.filePath(QStringLiteral("mosquitto.log"));
}

bool SandboxBroker::start(int timeoutMs)
{
    // A failed launch leaves `_process` empty, so a set pointer means an earlier start succeeded.
    if (_process)
        return true;
    if (!_dir.isValid()) {
        _error = QStringLiteral("cannot create a temporary folder for the broker");
        return false;
    }
    // A port found free can be taken before the broker binds it: try another.
    const bool pickPort = _port == 0;
    // A fixed port gets one attempt, a picked one up to three. The picked port stays in `_port`,
    // so a start after a stop uses it again.
    for (int attempt = 0; attempt < (pickPort ? 3 : 1); ++attempt) {
        if (pickPort)
            _port = freePort(_host);
        if (_port == 0) {
            _error = QStringLiteral("no free port on %1 for the broker").arg(_host);
            return false;
        }
        // Rewritten on each attempt because the listener line contains the port.
        if (!writeConfig())
            return false;
        if (launch(timeoutMs))
            return true;
    }
    return false;
}

void SandboxBroker::stop()
{
    if (!_process)
        return;
    if (_process->state() != QProcess::NotRunning) {
        _process->terminate();
        // Can block for about three seconds: two for a clean exit, one more after the kill.
        if (!_process->waitForFinished(2000)) {
            _process->kill();
            _process->waitForFinished(1000);
        }
    }
    _process.reset();
}

bool SandboxBroker::writeConfig()
{
    QStringList lines{
        QStringLiteral("listener %1 %2").arg(_port).arg(_host),
        // The program presents its access token as MQTT user name and no password;
        // with no password file mosquitto lets such clients in, like anonymous ones.
        QStringLiteral("allow_anonymous true"),
        QStringLiteral("persistence false"),
        QStringLiteral("log_dest file %1").arg(logFile()),
        QStringLiteral("log_type all"),
        // Its connection lines would show the user name, which is the access token.
        QStringLiteral("connection_messages false"),
        QStringLiteral("log_timestamp true"),
    };
    // Started by root, mosquitto would switch to the "mosquitto" user, which cannot
    // read our temporary folder.
    const QString user = currentUserName();
    if (!user.isEmpty())
        lines << QStringLiteral("user %1").arg(user);
    QFile f(_dir.filePath(QStringLiteral("mosquitto.conf")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n') < 0) {
        _error = QStringLiteral("cannot write the broker configuration");
        return false;
    }
    return true;
}

bool SandboxBroker::launch(int timeoutMs)
{
    _process = std::make_unique<QProcess>();
    // Error output is merged in so that `readAll` below catches it for the failure text.
    _process->setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before the broker's program is loaded. Linux ties this signal to the
    // thread that started the child, so that thread must live as long as the broker is needed.
    _process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _process->start(_mosquittoPath, {QStringLiteral("-c"), _dir.filePath(QStringLiteral("mosquitto.conf"))});
    if (!_process->waitForStarted(timeoutMs)) {
        _error = QStringLiteral("cannot start %1: %2").arg(_mosquittoPath, _process->errorString());
        _process.reset();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(_host, _port);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        // Doubles as a short pause that notices the broker giving up (port taken).
        if (_process->waitForFinished(20)) {
            // The last two texts go into one `arg` call so that a "%1" in the broker's output is
            // not taken for a placeholder. The output must be read before the process is reset.
            _error = QStringLiteral("mosquitto exited with %1 on %2:%3: %4%5")
                         .arg(_process->exitCode())
                         .arg(_host)
                         .arg(_port)
                         .arg(QString::fromLocal8Bit(_process->readAll()), logTail());
            _process.reset();
            return false;
        }
    }
    _error = QStringLiteral("mosquitto did not accept connections on %1:%2 within %3 ms%4")
                 .arg(_host)
                 .arg(_port)
                 .arg(timeoutMs)
                 .arg(logTail());
    stop();
    return false;
}

// At most the last 2000 bytes, so the text can begin in the middle of a line. Without a readable
// log it is empty, newline included.
QString SandboxBroker::logTail() const
{
    QFile f(logFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return QStringLiteral("\n") + QString::fromUtf8(all.right(2000));
}
