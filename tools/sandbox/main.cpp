// korimba-sandbox: a stand-in back end for trying Korimba on one machine.
//
//   korimba-sandbox [options] [-- PROGRAM [ARGS...]]
//
// With a program, the sandbox starts it once it is ready and stops (with its broker)
// when the program ends.

#include "SandboxConsole.h"
#include "SandboxServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTime>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected pair of sockets that carries a signal into the event loop: onSignal writes to [1]
// and the notifier in quitOnSignals reads from [0].
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed. Calling
// quit() from here could deadlock or corrupt Qt's state, so it just sends one byte.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// SIGINT, SIGTERM and SIGHUP end the event loop, so the broker and the program
// are stopped on the way out.
bool quitOnSignals(QCoreApplication &app)
{
    // The pair has to exist before the handlers are installed, or an early signal would write to
    // descriptor -1. On failure the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c;
        // The byte must be taken out, because the notifier fires again for as long as there is
        // something to read.
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // System calls interrupted by one of these signals are resumed where possible instead of
    // failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &sa, nullptr);
    return true;
}

void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

// Accepts 0 to 65535 and leaves *port alone on failure, so "70000", "-1" and "http" change
// nothing. Zero passes here; a caller that cannot use it has to refuse it itself.
bool parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

} // namespace

// Exit codes: 2 for bad option values, 1 when the server or the program cannot be started, and
// otherwise the program's own code or, without a program, that of the event loop.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korimba-sandbox"));

    // The initial values double as the parser's defaults below, so an option that is not given
    // reads back as what SandboxOptions holds.
    SandboxOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A stand-in back end for trying Korimba on one machine: discovery, sign-in, token refresh\n"
        "and log-off of a demo user, the data the program loads once signed in, and a local\n"
        "mosquitto on which it sends demo notifications. Listens on loopback only.\n\n"
        "After \"--\", a program to start once the sandbox is ready; the sandbox stops with it."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Loopback address to listen on; also the host name to enter."),
                                     QStringLiteral("address"), options.address);
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("HTTP port: the program probes plain HTTP on 5888 and 8080."),
                                  QStringLiteral("port"), QString::number(options.httpPort));
    const QCommandLineOption mqttPort(QStringLiteral("mqtt-port"),
                                      QStringLiteral("Port of the sandbox's own broker (0: any free port)."),
                                      QStringLiteral("port"), QString::number(options.brokerPort));
    const QCommandLineOption broker(QStringLiteral("broker"),
                                    QStringLiteral("Use the broker already running at host:port instead of starting one."),
                                    QStringLiteral("host:port"));
    const QCommandLineOption mosquitto(QStringLiteral("mosquitto"), QStringLiteral("The mosquitto program to run."),
                                       QStringLiteral("path"), options.mosquittoPath);
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name of the demo user."),
                                  QStringLiteral("name"), options.username);
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password of the demo user."),
                                      QStringLiteral("password"), options.password);
    const QCommandLineOption displayName(QStringLiteral("display-name"),
                                         QStringLiteral("Name the program shows for the demo user."),
                                         QStringLiteral("name"), options.displayName);
    const QCommandLineOption tokenLifetime(QStringLiteral("token-lifetime"),
                                           QStringLiteral("Seconds an access token stays valid."),
                                           QStringLiteral("seconds"),
                                           QString::number(options.accessTokenLifetimeSeconds));
    parser.addOptions({address, port, mqttPort, broker, mosquitto, user, password, displayName, tokenLifetime});
    parser.addPositionalArgument(QStringLiteral("program"), QStringLiteral("Program to run, after \"--\"."),
                                 QStringLiteral("[-- program [args...]]"));
    // Does not return for --help or an unknown option: it prints its text and exits the process.
    parser.process(app);

    options.demoWorklist = true;
    options.address = parser.value(address);
    options.mosquittoPath = parser.value(mosquitto);
    // Trimmed before the check below, so a name made only of spaces is refused as empty. The
    // password keeps its spaces.
    options.username = parser.value(user).trimmed();
    options.password = parser.value(password);
    options.displayName = parser.value(displayName);
    bool lifetimeOk = false;
    options.accessTokenLifetimeSeconds = parser.value(tokenLifetime).toInt(&lifetimeOk);
    if (!parsePort(parser.value(port), &options.httpPort) || !parsePort(parser.value(mqttPort), &options.brokerPort)
        || !lifetimeOk || options.accessTokenLifetimeSeconds <= 0 || options.username.isEmpty()) {
        print(stderr, QStringLiteral("korimba-sandbox: invalid option value; see --help"));
        return 2;
    }
    // Comes after --mqtt-port was read and writes the same field, so the port given with --broker
    // wins.
    if (parser.isSet(broker)) {
        const QString value = parser.value(broker);
        // Splitting at the last colon keeps colons within the host: ::1:1883 gives the host ::1
        // and port 1883. A colon at 0 means an empty host, and -1 means none was found; both are
        // refused.
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0 || !parsePort(value.mid(colon + 1), &options.brokerPort) || options.brokerPort == 0) {
            print(stderr, QStringLiteral("korimba-sandbox: --broker takes host:port"));
            return 2;
        }
        options.startBroker = false;
        options.brokerHost = value.left(colon);
    }
    if (options.httpPort != 5888 && options.httpPort != 8080) {
        print(stderr, QStringLiteral("korimba-sandbox: note: the program finds a server only on port 5888 or 8080 "
                                     "over plain HTTP; %1 is for tests.")
                          .arg(options.httpPort));
    }

    SandboxServer server(options);
    // Connected before start(), so that lines logged while starting are printed too.
    QObject::connect(&server, &SandboxServer::logLine, &app, [](const QString &line) {
        print(stdout, QStringLiteral("[%1] %2").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), line));
    });
    // Queued, so the code that asks to quit finishes first. It also keeps a request made before
    // exec(), where a direct quit() would have no effect.
    QObject::connect(&server, &SandboxServer::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!server.start()) {
        print(stderr, QStringLiteral("korimba-sandbox: %1").arg(server.errorString()));
        // Goes by the wording of the error, so it only adds a hint; the result is the same without
        // a match.
        if (server.errorString().contains(QStringLiteral("in use"), Qt::CaseInsensitive)) {
            print(stderr, QStringLiteral("Is another sandbox running? Choose other ports with --port 8080 "
                                         "or --mqtt-port 0."));
        }
        return 1;
    }
    // Not fatal: the sandbox goes on without the orderly stop on a signal.
    if (!quitOnSignals(app))
        print(stderr, QStringLiteral("korimba-sandbox: cannot watch for signals; stop it with \"quit\"."));

    // All five values go into one arg() call, which fills the places in a single pass. A password
    // such as a%1 is therefore printed unchanged.
    QString banner = QStringLiteral(
                         "Korimba sandbox is running.\n"
                         "  Host name to enter:  %1\n"
                         "  User name:           %2\n"
                         "  Password:            %3\n"
                         "  Services:            %4\n"
                         "  MQTT broker:         %5\n")
                         .arg(server.hostName(), options.username, options.password, server.baseUrl(),
                              server.brokerUrl());
    if (!server.brokerLogFile().isEmpty())
        banner += QStringLiteral("  Broker log:          %1\n").arg(server.brokerLogFile());
    // The arg() call applies to the curl line alone, as it binds tighter than +. A percent sign in
    // the help text or in the banner so far is not touched.
    banner += SandboxServer::commandHelp()
        + QStringLiteral("\nFrom another terminal: curl -X POST %1/sandbox/notify -d '{\"title\":\"Bed exit\"}'")
              .arg(server.baseUrl());
    print(stdout, banner);

    auto *console = new SandboxConsole(&app);
    // Commands run in the event loop, in the same thread as the server's start and stop. An empty
    // reply prints nothing, not even a blank line.
    QObject::connect(console, &SandboxConsole::lineRead, &app, [&server](const QString &line) {
        const QString reply = server.runCommand(line);
        if (!reply.isEmpty())
            print(stdout, reply);
    });

    QProcess program;
    int programExit = 0;
    const QStringList command = parser.positionalArguments();
    if (!command.isEmpty()) {
        // The program writes straight to this process's stdout and stderr, so its output shows up
        // between the sandbox's own lines.
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        QObject::connect(&program, &QProcess::finished, &app, [&](int code, QProcess::ExitStatus status) {
            // After a crash the exit code has no meaning, so 1 stands in for it.
            programExit = status == QProcess::NormalExit ? code : 1;
            print(stdout, QStringLiteral("%1 has ended; stopping the sandbox.").arg(command.first()));
            app.quit();
        });
        // The first word after -- is the program and the rest are its arguments. The parser leaves
        // those alone, even when they look like options.
        program.start(command.first(), command.mid(1));
        if (!program.waitForStarted(10000)) {
            print(stderr, QStringLiteral("korimba-sandbox: cannot start %1: %2")
                              .arg(command.first(), program.errorString()));
            return 1;
        }
    }

    const int rc = app.exec();
    // The program is still running when something else ended the loop, such as a signal or a quit
    // request.
    if (program.state() != QProcess::NotRunning) {
        // Disconnecting first keeps the finished handler from reporting an end that the sandbox
        // itself causes, and leaves programExit at 0. The program then has 3 seconds to close
        // after the polite request before it is killed.
        program.disconnect();
        program.terminate();
        if (!program.waitForFinished(3000)) {
            program.kill();
            program.waitForFinished(1000);
        }
    }
    // Comes after the program has been dealt with, so that its services and broker are there while
    // it shuts down.
    server.stop();
    return command.isEmpty() ? rc : programExit;
}
