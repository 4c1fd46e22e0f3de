#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <functional>

class QSocketNotifier;

// The program's ways out: the window closing (signed out, or "Yes" to the
// quit question), SIGTERM, SIGINT and SIGHUP (the service manager, Ctrl+C,
// a closed terminal), and the end of the session bus (the desktop session is
// over). Each first stops the signed-in session's
// pipeline in its own order, without logging off (the next start resumes the
// session), so that a volume an alert raised is given back and nothing of
// the session is still running while the process ends; then it withdraws the
// program's toasts, so the next user of the desk does not find them; then the
// event loop ends.
class ProgramExit : public QObject
{
    Q_OBJECT

public:
    // The stop gets this long: a pipeline that hangs must not keep the
    // process alive.
    static constexpr int stopLimitMs = 5000;
    // The toasts' withdrawal gets this long: the calls are out by then, and
    // what a server that does not answer still shows, the next start
    // withdraws.
    static constexpr int withdrawLimitMs = 1000;

    static ProgramExit &instance();

    // The signals, the session bus, the last window and the quit question's
    // "Yes"; once, before the event loop runs.
    void install();

    // Stops the session, then ends the event loop with `status`. Later calls
    // while it stops change nothing.
    void quit(int status = 0);
    bool isQuitting() const { return _quitting; }

    // The end of this bus ends the program.
    void watchBus(const QDBusConnection &bus);

    // Tests replace what stops the session and what ends the loop.
    using StopSession = std::function<QCoro::Task<void>()>;
    void setStopSession(StopSession stop) { _stopSession = std::move(stop); }
    void setWithdrawToasts(StopSession withdraw) { _withdrawToasts = std::move(withdraw); }
    void setExit(std::function<void(int)> exit) { _exit = std::move(exit); }
    void resetForTests() { _quitting = false; }

private slots:
    void _onBusDisconnected();

private:
    ProgramExit();

    void _installSignals();
    void _onSignal();
    QCoro::Task<void> _quit(int status);

    StopSession _stopSession;
    StopSession _withdrawToasts;
    std::function<void(int)> _exit;
    QSocketNotifier *_signals = nullptr;
    bool _installed = false;
    bool _quitting = false;
};
