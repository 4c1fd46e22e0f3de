#include "startup/ProgramExit.h"

#include "app/session/SessionPipeline.h"
#include "app/window/DesktopWindowMgr.h"
#include "core/Completer.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler's end of the pair; the other end is read on the event loop.
int signalFds[2] = {-1, -1};

void onTerminationSignal(int signal)
{
    // Nothing more may be done inside a signal handler, and the interrupted
    // code must find errno as it left it.
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const auto written = ::write(signalFds[0], &byte, 1);
    errno = savedErrno;
}

// Completes `done` once the session has stopped.
QCoro::Task<void> stopAndTell(ProgramExit::StopSession stop, std::shared_ptr<Completer<bool>> done)
{
    co_await stop();
    done->complete(true);
}

const QString busLocalPath = QStringLiteral("/org/freedesktop/DBus/Local");
const QString busLocalInterface = QStringLiteral("org.freedesktop.DBus.Local");

} // namespace

ProgramExit &ProgramExit::instance()
{
    // Lives as long as the process; the last thing it does is end the loop.
    static ProgramExit *exit = new ProgramExit();
    return *exit;
}

ProgramExit::ProgramExit()
    : _stopSession([]() -> QCoro::Task<void> {
          if (ServiceLocator::isRegistered<SessionPipeline>())
              co_await SessionPipeline::instance().stopNotificationService();
      }),
      _withdrawToasts([]() -> QCoro::Task<void> {
          if (ServiceLocator::isRegistered<SessionPipeline>())
              co_await SessionPipeline::instance().cancelAllNotifications();
      }),
      _exit([](int status) { QCoreApplication::exit(status); })
{
}

void ProgramExit::install()
{
    if (_installed)
        return;
    _installed = true;
    _installSignals();
    watchBus(QDBusConnection::sessionBus());
    // The window's close ends the program only once the session has stopped.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        connect(app, &QGuiApplication::lastWindowClosed, this, [this] { quit(0); });
    }
    DesktopWindowMgr::instance().setQuitHandler([this] { quit(0); });
}

void ProgramExit::_installSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0) {
        Logger::instance().log(QStringLiteral("ProgramExit >> No signal channel; SIGTERM ends the program at once"),
                               {}, AppLogLevel::warning);
        return;
    }
    // A full channel must not block the handler, nor an empty one the loop.
    for (const int fd : signalFds)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    _signals = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, this);
    connect(_signals, &QSocketNotifier::activated, this, [this] { _onSignal(); });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void ProgramExit::_onSignal()
{
    char bytes[16];
    while (::read(signalFds[1], bytes, sizeof bytes) > 0) {
    }
    quit(0);
}

void ProgramExit::watchBus(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return;
    // Sent by the bus library itself when the bus went away.
    QDBusConnection(bus).connect(QString(), busLocalPath, busLocalInterface, QStringLiteral("Disconnected"), this,
                                 SLOT(_onBusDisconnected()));
}

void ProgramExit::_onBusDisconnected()
{
    Logger::instance().log(QStringLiteral("ProgramExit >> The session bus ended; the program ends"), {},
                           AppLogLevel::info);
    quit(0);
}

void ProgramExit::quit(int status)
{
    if (_quitting)
        return;
    _quitting = true;
    _quit(status);
}

QCoro::Task<void> ProgramExit::_quit(int status)
{
    const auto done = std::make_shared<Completer<bool>>();
    QTimer::singleShot(stopLimitMs, this, [done] { done->complete(false); });
    stopAndTell(_stopSession, done);
    if (!co_await done->future())
        Logger::instance().log(QStringLiteral("ProgramExit >> The session did not stop in time; the program ends"), {},
                               AppLogLevel::warning);
    // After the stop, so that no toast of the session comes after.
    const auto withdrawn = std::make_shared<Completer<bool>>();
    QTimer::singleShot(withdrawLimitMs, this, [withdrawn] { withdrawn->complete(false); });
    stopAndTell(_withdrawToasts, withdrawn);
    if (!co_await withdrawn->future())
        Logger::instance().log(QStringLiteral("ProgramExit >> The toasts were not withdrawn in time; the program ends"),
                               {}, AppLogLevel::warning);
    _exit(status);
}
