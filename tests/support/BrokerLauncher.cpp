/*
 * Runs a private mosquitto broker for tests, with its configuration, certificates, passwords and
 * log in one temporary folder. start() prepares the folder once, chooses a port, writes the
 * configuration and launches the process; it succeeds only when a TCP connection is accepted.
 * restart() launches again with the files and port already there. Subscriptions are observed by
 * matching patterns against the broker's log, so those methods depend on the log settings in
 * writeConfig(). Failures on the way to a running broker leave their reason in _error.
 */
#include "BrokerLauncher.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

namespace {

QString currentUserName()
{
    // The effective user is the one whose rights the broker inherits. Without a passwd entry the
    // name stays empty and writeConfig() leaves out the user line.
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

// A short write counts as a failure. Empty content is valid and leaves an empty file, which
// writePasswordFile() relies on.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

int countLines(const QString &pattern, const QString &text)
{
    // Multiline mode lets ^ and $ match at line ends inside the log, not just at the ends of the
    // whole text.
    const QRegularExpression line(pattern, QRegularExpression::MultilineOption);
    int count = 0;
    for (auto it = line.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

BrokerLauncher::BrokerLauncher()
    : BrokerLauncher(Options{})
{
}

// A port of 0 means that start() picks one; another value is kept as given.
BrokerLauncher::BrokerLauncher(Options options)
    : _options(std::move(options))
    , _port(_options.port)
{
}

BrokerLauncher::~BrokerLauncher()
{
    stop(500);
}

QString BrokerLauncher::caFile() const
{
    return _options.tls ? _dir.filePath(QStringLiteral("ca.crt")) : QString();
}

QString BrokerLauncher::configFile() const
{
    return _dir.filePath(QStringLiteral("mosquitto.conf"));
}

QString BrokerLauncher::logFile() const
{
    return _dir.filePath(QStringLiteral("mosquitto.log"));
}

// Read afresh at each call. A log that does not exist yet reads as empty, so waiting for a text or
// a subscription simply goes on.
QString BrokerLauncher::logText() const
{
    QFile f(logFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Searches the whole log, so a text logged before the call satisfies it at once.
bool BrokerLauncher::waitForLog(const QString &text, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return logText().contains(text); }, timeoutMs);
}

bool BrokerLauncher::hasSubscription(const QString &topicFilter) const
{
    return subscriptionCount(topicFilter) > 0;
}

// Counts grants, not current subscriptions: unsubscribing does not lower the number, and
// subscribing twice gives 2. For the filter "a/+" the line "1700: c1 1 a/+" counts; escaping keeps
// the plus sign literal.
int BrokerLauncher::subscriptionCount(const QString &topicFilter) const
{
    // With log_type all each granted subscription is logged as
    // "<time>: <client id> <qos> <topic filter>".
    return countLines(QStringLiteral("^\\d+: \\S+ [0-2] %1$").arg(QRegularExpression::escape(topicFilter)), logText());
}

// The pattern skips filters listed earlier in the same packet. With "a" and "b" in one UNSUBSCRIBE
// from c1, a search for "b" passes the tab line and the c1 line of "a", then matches the tab line
// of "b". The back-reference keeps the skipped lines to the same client.
int BrokerLauncher::unsubscribeCount(const QString &topicFilter) const
{
    // One UNSUBSCRIBE lists its topic filters on the lines after it, each
    // "<time>: \t<topic filter>" followed by "<time>: <client id> <topic filter>".
    return countLines(QStringLiteral("^\\d+: Received UNSUBSCRIBE from (\\S+)\\n(?:\\d+: (?:\\t|\\1 )[^\\n]*\\n)*?\\d+: \\t%1$")
                          .arg(QRegularExpression::escape(topicFilter)),
                      logText());
}

bool BrokerLauncher::waitForSubscription(const QString &topicFilter, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return hasSubscription(topicFilter); }, timeoutMs);
}

bool BrokerLauncher::isRunning() const
{
    return _process && _process->state() == QProcess::Running;
}

bool BrokerLauncher::start(int timeoutMs)
{
    // Calling start() on a running broker is harmless and changes nothing, a paused one included.
    if (isRunning())
        return true;
    if (!_prepared && !prepare())
        return false;
    // A port found free can be taken before the broker binds it; try another
    // one unless the test asked for a fixed port.
    const bool pickPort = _port == 0;
    // Three attempts apply to a port picked here; a fixed one gets a single attempt. A port picked
    // earlier stays in _port, so a start after stop() treats it as fixed and clients can keep
    // their address.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (pickPort && attempt > 0)
            _port = 0;
        if (_port == 0)
            _port = freePort(_options.host);
        if (_port == 0) {
            _error = QStringLiteral("no free port on %1").arg(_options.host);
            return false;
        }
        // Rewritten for each attempt, since the listener line contains the port.
        if (!writeConfig())
            return false;
        if (launch(timeoutMs))
            return true;
        if (!pickPort)
            break;
    }
    return false;
}

// Skips prepare() and writeConfig(), so it needs an earlier start() to have written the files; the
// port and certificates stay the same.
bool BrokerLauncher::restart(int timeoutMs)
{
    stop();
    // The listening socket is gone with the process; only a client's
    // lingering TIME_WAIT can remain, which SO_REUSEADDR lets the broker pass.
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // At least 100 ms per attempt: with 30 ms left the broker still gets 100, so the call can
        // overrun its time limit a little.
        if (launch(int(qMax<qint64>(deadline.remainingTime(), 100))))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
}

void BrokerLauncher::stop(int timeoutMs)
{
    if (!_process)
        return;
    if (_process->state() != QProcess::NotRunning) {
        const auto pid = _process->processId();
        // A stopped process does not act on SIGTERM until it is continued; without this the wait
        // below would run out.
        if (_paused)
            ::kill(pid, SIGCONT);
        _process->terminate();
        // The time limit applies to each wait, so a broker that ignores SIGTERM can take up to
        // twice as long.
        if (!_process->waitForFinished(timeoutMs)) {
            _process->kill();
            _process->waitForFinished(timeoutMs);
        }
    }
    _paused = false;
    _process.reset();
}

// The frozen broker keeps its sockets open, so clients meet silence rather than a closed
// connection. isRunning() stays true meanwhile.
bool BrokerLauncher::pause()
{
    if (!isRunning() || ::kill(_process->processId(), SIGSTOP) != 0)
        return false;
    _paused = true;
    return true;
}

bool BrokerLauncher::resume()
{
    if (!isRunning() || ::kill(_process->processId(), SIGCONT) != 0)
        return false;
    _paused = false;
    return true;
}

bool BrokerLauncher::prepare()
{
    if (!_dir.isValid()) {
        _error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    if (_options.tls && !makeCertificates())
        return false;
    if (!_options.users.isEmpty() && !writePasswordFile())
        return false;
    // Set after the last step, so a preparation that failed is tried again by the next start().
    _prepared = true;
    return true;
}

// Fails when the tool cannot start, runs out of time, crashes or exits with a non-zero code. The
// error text is written in those cases alone and includes the tool's own output.
bool BrokerLauncher::runTool(const QString &program, const QStringList &args, QString *error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3")
                     .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

// Makes a throw-away CA, then a server key with its signing request, then the certificate signed
// by that CA. Clients verify the broker against the file that caFile() names.
bool BrokerLauncher::makeCertificates()
{
    const QString cnf = _dir.filePath(QStringLiteral("openssl.cnf"));
    const QString ext = _dir.filePath(QStringLiteral("server.ext"));
    QByteArray san = "DNS:localhost,IP:127.0.0.1";
    if (_options.host != QLatin1String("127.0.0.1") && _options.host != QLatin1String("localhost"))
        san += ",IP:" + _options.host.toLatin1();
    if (!writeFile(cnf,
                   "[req]\n"
                   "distinguished_name = dn\n"
                   "[dn]\n"
                   "[v3_ca]\n"
                   "basicConstraints = critical,CA:TRUE\n"
                   "keyUsage = critical,keyCertSign,cRLSign\n"
                   "subjectKeyIdentifier = hash\n")
        || !writeFile(ext,
                      "basicConstraints = CA:FALSE\n"
                      "keyUsage = critical,digitalSignature,keyEncipherment\n"
                      "extendedKeyUsage = serverAuth\n"
                      "subjectAltName = " + san + "\n")) {
        _error = QStringLiteral("cannot write the openssl configuration");
        return false;
    }
    const QString openssl = QStringLiteral("openssl");
    // Shared by both key-making calls. "-nodes" leaves the keys unencrypted, so no tool stops to
    // ask for a passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const auto f = [this](const char *name) { return _dir.filePath(QString::fromLatin1(name)); };
    // The chain stops at the first tool that fails, which keeps that tool's message in _error. The
    // order matters: signing reads the files of the two calls before it.
    return runTool(openssl,
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-config"), cnf,
                               QStringLiteral("-extensions"), QStringLiteral("v3_ca"), QStringLiteral("-days"),
                               QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Korimba Test CA"),
                               QStringLiteral("-keyout"), f("ca.key"), QStringLiteral("-out"), f("ca.crt")}
                       + ec,
                   &_error)
        && runTool(openssl,
                   QStringList{QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-config"), cnf,
                               QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"),
                               f("server.key"), QStringLiteral("-out"), f("server.csr")}
                       + ec,
                   &_error)
        && runTool(openssl,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), f("server.csr"),
                    QStringLiteral("-CA"), f("ca.crt"), QStringLiteral("-CAkey"), f("ca.key"),
                    QStringLiteral("-set_serial"), QStringLiteral("2"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), ext, QStringLiteral("-out"), f("server.crt")},
                   &_error);
}

bool BrokerLauncher::writePasswordFile()
{
    const QString file = _dir.filePath(QStringLiteral("passwords"));
    // The file must exist beforehand: without its create option mosquitto_passwd updates an
    // existing file.
    if (!writeFile(file, {})) {
        _error = QStringLiteral("cannot write the password file");
        return false;
    }
    for (auto it = _options.users.cbegin(); it != _options.users.cend(); ++it) {
        if (!runTool(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-b"), file, it.key(), it.value()}, &_error))
            return false;
    }
    return true;
}

bool BrokerLauncher::writeConfig()
{
    // The log patterns rely on "log_type all" for the subscription lines and on the timestamps for
    // the leading digits. With persistence off, retained messages and sessions do not survive a
    // restart().
    QStringList lines{
        QStringLiteral("listener %1 %2").arg(_port).arg(_options.host),
        QStringLiteral("allow_anonymous %1").arg(_options.allowAnonymous ? "true" : "false"),
        QStringLiteral("persistence false"),
        QStringLiteral("log_dest file %1").arg(logFile()),
        QStringLiteral("log_type all"),
        QStringLiteral("connection_messages true"),
        QStringLiteral("log_timestamp true"),
    };
    // Run as root the broker would switch to the "mosquitto" user, which
    // cannot read our temporary folder.
    const QString user = currentUserName();
    if (!user.isEmpty())
        lines << QStringLiteral("user %1").arg(user);
    if (!_options.users.isEmpty())
        lines << QStringLiteral("password_file %1").arg(_dir.filePath(QStringLiteral("passwords")));
    if (_options.tls) {
        lines << QStringLiteral("cafile %1").arg(caFile())
              << QStringLiteral("certfile %1").arg(_dir.filePath(QStringLiteral("server.crt")))
              << QStringLiteral("keyfile %1").arg(_dir.filePath(QStringLiteral("server.key")));
    }
    // A test's own lines come last, after the settings above.
    lines << _options.extraConfig;
    if (!writeFile(configFile(), lines.join(QLatin1Char('\n')).toUtf8() + '\n')) {
        _error = QStringLiteral("cannot write the broker configuration");
        return false;
    }
    return true;
}

bool BrokerLauncher::launch(int timeoutMs)
{
    _process = std::make_unique<QProcess>();
    _process->setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own: when another test process exits, the kernel resumes
    // the stopped members of a group left orphaned, which would end a pause().
    // A test process that crashes takes its broker with it.
    _process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    _process->start(QStringLiteral(KORIMBA_MOSQUITTO_BIN), {QStringLiteral("-c"), configFile()});
    if (!_process->waitForStarted(timeoutMs)) {
        // The error text is taken before reset() destroys the process object that holds it.
        _error = QStringLiteral("cannot start %1: %2").arg(KORIMBA_MOSQUITTO_BIN, _process->errorString());
        _process.reset();
        return false;
    }
    _paused = false;
    if (waitUntilAccepting(timeoutMs))
        return true;
    // A broker that never accepted must not linger on the port. stop() leaves _error alone, so the
    // reason from waitUntilAccepting() survives.
    stop(500);
    return false;
}

bool BrokerLauncher::waitUntilAccepting(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // An early exit, for instance because the port was taken, is reported at once instead of
        // using up the time limit. The log is added because the configuration sends the broker's
        // messages there.
        if (_process->state() == QProcess::NotRunning) {
            _process->waitForFinished(0);
            _error = QStringLiteral("mosquitto exited with %1: %2\n%3")
                         .arg(_process->exitCode())
                         .arg(QString::fromLocal8Bit(_process->readAll()), logText());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(_options.host, _port);
        // A plain TCP connection is proof enough that the listener is bound; no MQTT packet is
        // sent, and the probe is dropped at once.
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        // Refused comes back at once; let the broker get on with binding.
        QTest::qWait(10);
    }
    _error = QStringLiteral("mosquitto did not accept connections on %1:%2 within %3 ms\n%4")
                 .arg(_options.host)
                 .arg(_port)
                 .arg(timeoutMs)
                 .arg(logText());
    return false;
}

quint16 BrokerLauncher::freePort(const QString &host)
{
    // Port 0 lets the system choose. The probe closes on return and frees the port, leaving the
    // short gap that start() covers by trying again.
    QTcpServer probe;
    if (!probe.listen(QHostAddress(host), 0))
        return 0;
    return probe.serverPort();
}

} // namespace testsupport
