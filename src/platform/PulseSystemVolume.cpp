/*
 * Reads and changes the volume of the server's default sink, as a share of PA_VOLUME_NORM. Each
 * operation starts with _defaultSink(), which connects, asks for the sink's name and looks up its
 * volume; the two setters then alter a copy and send it through _setSinkVolume(). A libpulse
 * callback fills in a Request and answers it, and the coroutine reads it after await() returns. No
 * sink is remembered between calls, so a new default output is picked up by the next one.
 */
#include "platform/PulseSystemVolume.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

// One question to the server: its answer, or why there is none.
struct PulseSystemVolume::Request : PulseConnection::Wait
{
    int success = 0;
    QString defaultSink;
    bool found = false;
    pa_cvolume volume{};
};

struct PulseSystemVolume::Sink
{
    // Kept in UTF-8 for libpulse. A change goes to the sink that was read, even if the default
    // moves to another in between.
    QByteArray name;
    pa_cvolume volume;
};

namespace {

using Request = PulseSystemVolume::Request;

void onServerInfo(pa_context *, const pa_server_info *info, void *userdata)
{
    // A null info leaves the name empty, which _defaultSink() reads as no default output.
    auto *request = static_cast<Request *>(userdata);
    if (info && info->default_sink_name)
        request->defaultSink = QString::fromUtf8(info->default_sink_name);
    request->answer();
}

void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *request = static_cast<Request *>(userdata);
    // A sink that exists arrives with eol 0, and a further call with eol above 0 ends the list.
    // Only that last call answers, when the volume is already stored.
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
    // The loudest channel counts: 32768 and 49152 out of 65536 give 0.75. A sink amplified beyond
    // full reads as 1.0.
    return std::clamp(double(pa_cvolume_max(&volume)) / PA_VOLUME_NORM, 0.0, 1.0);
}

} // namespace

PulseSystemVolume::PulseSystemVolume(QString serverAddress) : _connection(std::move(serverAddress), answerTimeoutMs) {}

PulseSystemVolume::~PulseSystemVolume() = default;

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
    // Scaling moves the loudest channel to the target and the others in proportion, which keeps
    // the balance. For 0.07 the target is 4587.52, rounded up to 4588. The small subtraction stops
    // a floating-point excess over a whole number from adding one more unit.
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
    // Multiplied before dividing, since this is integer arithmetic: 65536 * 5 / 100 is 3276, while
    // 5 / 100 alone would be 0. From 64000 the step ends at 65536, not 67276.
    pa_cvolume_inc_clamp(&changed.volume, PA_VOLUME_NORM * stepPercent / 100, PA_VOLUME_NORM);
    co_return co_await _setSinkVolume(std::move(changed));
}

QCoro::Task<Outcome<std::optional<PulseSystemVolume::Sink>>> PulseSystemVolume::_defaultSink()
{
    using Result = Outcome<std::optional<Sink>>;
    const auto connected = co_await _connection.connect();
    if (!connected.ok())
        co_return Result::failure(*connected.error());

    auto server = std::make_shared<Request>();
    // The callback gets a bare pointer; the shared_ptr in this coroutine keeps the Request behind
    // it alive until the answer is read.
    server->operation = pa_context_get_server_info(_connection.context(), &onServerInfo, server.get());
    if (!server->operation)
        co_return Result::failure(_connection.lastError());
    const auto answered = co_await _connection.await(server);
    // A destroyed connection also ends up here, so this return must come before _connection is
    // used again.
    if (!answered.ok())
        co_return Result::failure(*answered.error());
    if (server->defaultSink.isEmpty())
        co_return Result::success(std::nullopt);
    // The answer resumes this coroutine in a later turn of the event loop, and a drop() in between
    // leaves no context.
    if (!_connection.context())
        co_return Result::failure(QStringLiteral("The sound server went away"));

    const QByteArray name = server->defaultSink.toUtf8();
    auto sink = std::make_shared<Request>();
    sink->operation =
        pa_context_get_sink_info_by_name(_connection.context(), name.constData(), &onSinkInfo, sink.get());
    if (!sink->operation)
        co_return Result::failure(_connection.lastError());
    const auto found = co_await _connection.await(sink);
    if (!found.ok())
        co_return Result::failure(*found.error());
    // The sink can vanish between the two questions; that counts as no default output, not as an
    // error.
    if (!sink->found)
        co_return Result::success(std::nullopt);
    co_return Result::success(Sink{name, sink->volume});
}

QCoro::Task<Outcome<>> PulseSystemVolume::_setSinkVolume(Sink sink)
{
    // A drop() may also have come after the sink lookup was answered. The connection is not remade
    // here; the next operation does that.
    if (!_connection.context())
        co_return Outcome<>::failure(QStringLiteral("The sound server went away"));
    auto request = std::make_shared<Request>();
    request->operation = pa_context_set_sink_volume_by_name(_connection.context(), sink.name.constData(), &sink.volume,
                                                            &onSuccess, request.get());
    if (!request->operation)
        co_return Outcome<>::failure(_connection.lastError());
    const auto answered = co_await _connection.await(request);
    if (!answered.ok())
        co_return answered;
    // The server replied but did not make the change, unlike a failed await(), where no reply was
    // received.
    if (!request->success)
        co_return Outcome<>::failure(QStringLiteral("The sound server refused the volume: ") + _connection.lastError());
    co_return Outcome<>::success();
}
