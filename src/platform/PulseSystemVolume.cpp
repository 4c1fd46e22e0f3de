#include "platform/PulseSystemVolume.h"

#include "core/Completer.h"

#include <QTimer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

// One question to the server: its answer, or why there is none. The callbacks
// of libpulse get it as a raw pointer; its operation is cancelled before the
// request can go, so no callback outlives it.
struct PulseSystemVolume::Request : std::enable_shared_from_this<Request>
{
    ~Request() { dropOperation(true); }

    void answer()
    {
        if (finished)
            return;
        finished = true;
        dropOperation(false);
        resumeLater(true);
    }

    void fail(QString why)
    {
        if (finished)
            return;
        finished = true;
        error = std::move(why);
        dropOperation(true);
        resumeLater(false);
    }

    void dropOperation(bool cancel)
    {
        if (!operation)
            return;
        if (cancel)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        operation = nullptr;
    }

    // Resumed from the event loop, never from inside a libpulse callback: the
    // awaiting code may free the context.
    void resumeLater(bool answered)
    {
        QTimer::singleShot(0, [self = shared_from_this(), answered] { self->done.complete(answered); });
    }

    Completer<bool> done;
    bool finished = false;
    pa_operation *operation = nullptr;
    QString error;
    int success = 0;
    QString defaultSink;
    bool found = false;
    pa_cvolume volume{};
};

struct PulseSystemVolume::Sink
{
    QByteArray name;
    pa_cvolume volume;
};

namespace {

using Request = PulseSystemVolume::Request;

void onServerInfo(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *request = static_cast<Request *>(userdata);
    if (info && info->default_sink_name)
        request->defaultSink = QString::fromUtf8(info->default_sink_name);
    request->answer();
}

void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *request = static_cast<Request *>(userdata);
    if (info && eol == 0) {
        request->found = true;
        request->volume = info->volume;
        return;
    }
    // eol < 0: no such sink, which is an answer too.
    request->answer();
}

void onSuccess(pa_context *, int success, void *userdata)
{
    auto *request = static_cast<Request *>(userdata);
    request->success = success;
    request->answer();
}

double shareOf(const pa_cvolume &volume)
{
    return std::clamp(double(pa_cvolume_max(&volume)) / PA_VOLUME_NORM, 0.0, 1.0);
}

} // namespace

PulseSystemVolume::PulseSystemVolume(QString serverAddress) : _serverAddress(std::move(serverAddress)) {}

PulseSystemVolume::~PulseSystemVolume()
{
    _alive.reset();
    _dropContext();
}

QCoro::Task<Outcome<std::optional<double>>> PulseSystemVolume::getVolume()
{
    using Result = Outcome<std::optional<double>>;
    const auto sink = co_await _defaultSink();
    if (!sink.ok())
        co_return Result::failure(*sink.error());
    if (!sink.value())
        co_return Result::success(std::nullopt);
    co_return Result::success(shareOf(sink.value()->volume));
}

QCoro::Task<Outcome<>> PulseSystemVolume::setVolume(double volume)
{
    const auto sink = co_await _defaultSink();
    if (!sink.ok())
        co_return Outcome<>::failure(*sink.error());
    if (!sink.value())
        co_return Outcome<>::failure(QStringLiteral("The sound server has no default output"));
    Sink changed = *sink.value();
    // Rounded up, so that reading it back never gives less than was set.
    const double wanted = std::clamp(volume, 0.0, 1.0) * PA_VOLUME_NORM;
    pa_cvolume_scale(&changed.volume, pa_volume_t(std::ceil(wanted - 1e-6)));
    co_return co_await _setSinkVolume(std::move(changed));
}

QCoro::Task<Outcome<>> PulseSystemVolume::raiseVolumeByStep()
{
    const auto sink = co_await _defaultSink();
    if (!sink.ok())
        co_return Outcome<>::failure(*sink.error());
    if (!sink.value())
        co_return Outcome<>::failure(QStringLiteral("The sound server has no default output"));
    Sink changed = *sink.value();
    // A volume at or above full stays: the step never lowers it.
    if (pa_cvolume_max(&changed.volume) >= PA_VOLUME_NORM)
        co_return Outcome<>::success();
    pa_cvolume_inc_clamp(&changed.volume, PA_VOLUME_NORM * stepPercent / 100, PA_VOLUME_NORM);
    co_return co_await _setSinkVolume(std::move(changed));
}

QCoro::Task<Outcome<>> PulseSystemVolume::_connect()
{
    if (_context && pa_context_get_state(_context) == PA_CONTEXT_READY)
        co_return Outcome<>::success();
    if (!_connecting) {
        _dropContext();
        _context = pa_context_new(_mainloop.api(), "Korimba");
        if (!_context)
            co_return Outcome<>::failure(QStringLiteral("Cannot make a sound server connection"));
        pa_context_set_state_callback(
            _context,
            [](pa_context *context, void *userdata) {
                auto *self = static_cast<PulseSystemVolume *>(userdata);
                const auto state = pa_context_get_state(context);
                if (state == PA_CONTEXT_READY && self->_connecting)
                    self->_connecting->answer();
                if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
                    // Its operations are cancelled without an answer.
                    const QString why = self->_lastError();
                    if (self->_connecting)
                        self->_connecting->fail(why);
                    for (const auto &weak : self->_pending)
                        if (auto request = weak.lock())
                            request->fail(why);
                }
            },
            this);
        // Made first: the connection may fail before pa_context_connect returns.
        _connecting = std::make_shared<Request>();
        const QByteArray server = _serverAddress.toUtf8();
        if (pa_context_connect(_context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                               nullptr) < 0) {
            const QString why = _lastError();
            _dropContext();
            co_return Outcome<>::failure(why);
        }
    }
    const auto connecting = _connecting;
    const std::weak_ptr<bool> alive = _alive;
    auto connected = co_await _await(connecting);
    if (alive.expired())
        co_return connected;
    if (_connecting == connecting) {
        _connecting.reset();
        if (!connected.ok())
            _dropContext();
    }
    co_return connected;
}

QCoro::Task<Outcome<std::optional<PulseSystemVolume::Sink>>> PulseSystemVolume::_defaultSink()
{
    using Result = Outcome<std::optional<Sink>>;
    const auto connected = co_await _connect();
    if (!connected.ok())
        co_return Result::failure(*connected.error());

    auto server = std::make_shared<Request>();
    server->operation = pa_context_get_server_info(_context, &onServerInfo, server.get());
    if (!server->operation)
        co_return Result::failure(_lastError());
    const auto answered = co_await _await(server);
    if (!answered.ok())
        co_return Result::failure(*answered.error());
    if (server->defaultSink.isEmpty())
        co_return Result::success(std::nullopt);
    if (!_context)
        co_return Result::failure(QStringLiteral("The sound server went away"));

    const QByteArray name = server->defaultSink.toUtf8();
    auto sink = std::make_shared<Request>();
    sink->operation = pa_context_get_sink_info_by_name(_context, name.constData(), &onSinkInfo, sink.get());
    if (!sink->operation)
        co_return Result::failure(_lastError());
    const auto found = co_await _await(sink);
    if (!found.ok())
        co_return Result::failure(*found.error());
    if (!sink->found)
        co_return Result::success(std::nullopt);
    co_return Result::success(Sink{name, sink->volume});
}

QCoro::Task<Outcome<>> PulseSystemVolume::_setSinkVolume(Sink sink)
{
    if (!_context)
        co_return Outcome<>::failure(QStringLiteral("The sound server went away"));
    auto request = std::make_shared<Request>();
    request->operation =
        pa_context_set_sink_volume_by_name(_context, sink.name.constData(), &sink.volume, &onSuccess, request.get());
    if (!request->operation)
        co_return Outcome<>::failure(_lastError());
    const auto answered = co_await _await(request);
    if (!answered.ok())
        co_return answered;
    if (!request->success)
        co_return Outcome<>::failure(QStringLiteral("The sound server refused the volume: ") + _lastError());
    co_return Outcome<>::success();
}

QCoro::Task<Outcome<>> PulseSystemVolume::_await(std::shared_ptr<Request> request)
{
    std::erase_if(_pending, [](const std::weak_ptr<Request> &weak) { return weak.expired(); });
    _pending.push_back(request);
    QTimer::singleShot(answerTimeoutMs, &_timers, [weak = std::weak_ptr<Request>(request)] {
        if (auto r = weak.lock())
            r->fail(QStringLiteral("The sound server did not answer"));
    });
    const std::weak_ptr<bool> alive = _alive;
    const bool answered = co_await request->done.future();
    if (alive.expired())
        co_return Outcome<>::failure(QStringLiteral("The volume control is gone"));
    if (!answered)
        co_return Outcome<>::failure(request->error);
    co_return Outcome<>::success();
}

void PulseSystemVolume::_dropContext()
{
    for (const auto &weak : _pending)
        if (auto request = weak.lock())
            request->fail(QStringLiteral("The sound server connection was closed"));
    _pending.clear();
    _connecting.reset();
    if (!_context)
        return;
    pa_context_set_state_callback(_context, nullptr, nullptr);
    pa_context_disconnect(_context);
    pa_context_unref(_context);
    _context = nullptr;
}

QString PulseSystemVolume::_lastError() const
{
    if (!_context)
        return QStringLiteral("No sound server connection");
    return QString::fromUtf8(pa_strerror(pa_context_errno(_context)));
}
