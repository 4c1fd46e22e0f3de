#pragma once

#include "core/Completer.h"
#include "core/Outcome.h"
#include "platform/QtPulseMainloop.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct pa_context;
struct pa_operation;

// One connection to the PulseAudio sound server (PipeWire serves the same
// protocol) over libpulse on the Qt event loop. It never starts a server. Its
// owners wait for the server through it: each wait has a limit, and ends when
// the server goes away or the connection is dropped.
class PulseConnection
{
public:
    // One wait for the server: answered, or failed with why. Resumed from the
    // event loop, never from inside a libpulse callback: the awaiting code
    // may free the context or a stream. Its operation, if any, is cancelled
    // before the wait can go, so no callback of it outlives the wait.
    struct Wait : std::enable_shared_from_this<Wait>
    {
        virtual ~Wait();
        void answer();
        void fail(QString why);

        Completer<bool> done;
        bool finished = false;
        pa_operation *operation = nullptr;
        QString error;

    private:
        void _dropOperation(bool cancel);
        void _resumeLater(bool answered);
    };

    // An empty address is the server that libpulse finds itself (PULSE_SERVER,
    // then the user's own). A wait not answered within answerTimeoutMs fails.
    PulseConnection(QString serverAddress, int answerTimeoutMs);
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // Null while there is no connection, made or being made.
    pa_context *context() const { return _context; }
    bool isReady() const;
    // Starts a fresh connection ahead of its first use, dropping any other.
    void start();
    // Ready at once when connected; else waits for the connection under way,
    // or starts a fresh one. A failed one is dropped.
    QCoro::Task<Outcome<>> connect();
    QCoro::Task<Outcome<>> await(std::shared_ptr<Wait> wait);
    // Fails every wait, then closes the connection.
    void drop();
    QString lastError() const;

    // Called when a wait reaches its limit without an answer.
    std::function<void()> onSilent;

private:
    void _onState();

    QString _serverAddress;
    int _answerTimeoutMs;
    QtPulseMainloop _mainloop;
    pa_context *_context = nullptr;
    std::shared_ptr<Wait> _connecting;
    std::vector<std::weak_ptr<Wait>> _pending;
    QObject _timers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
