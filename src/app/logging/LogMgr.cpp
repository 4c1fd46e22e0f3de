/*
 * Collects log records, uploads each on its own from the event loop, and keeps those that fail for
 * a later batch. log() puts a record in the pending list and schedules _startPending(), which
 * starts one _uploadOne() per record; a success there triggers _flush() of the resend queue, a
 * failure files the record in it. Both go through _send(), which turns exceptions into an empty
 * answer. Uploads can outlast the manager, so code after their await must first check that it
 * still exists.
 */
#include "app/logging/LogMgr.h"

#include "api/ApiMgr.h"
#include "core/ServiceLocator.h"
#include "platform/DeviceInfoMgr.h"
#include "platform/HardwareServiceFactory.h"

#include <QMetaObject>

namespace {

const QString deviceIdPrefix = QStringLiteral("[{DeviceId}]: ");
const QString resentPrefix = QStringLiteral("RESENT: ");

QString deviceIdOfThisDevice()
{
    // Before start-up has registered the platform services there is no
    // device id yet; a log call must not fail for it.
    if (!ServiceLocator::isRegistered<HardwareServiceFactory>())
        return QString();
    return DeviceInfoMgr::instance().deviceId();
}

QCoro::Task<NetworkResponse<void>> uploadThroughLoggingClient(QList<LogMgr::Record> records)
{
    std::vector<TelemetryLogDto> logs;
    logs.reserve(std::size_t(records.size()));
    for (const LogMgr::Record &record : records)
        logs.push_back(LogMgr::toTelemetryLogDto(record));
    // Before the server is known the client answers 503 and the records wait
    // in the resend queue.
    co_return NetworkResponse<void>::from(co_await ApiMgr::instance().loggingApiClient.saveLogs(logs));
}

QString textOf(const QVariant &error)
{
    // Gives the text when the value converts, else its type name; an invalid QVariant has no type
    // name and gives "null".
    if (error.canConvert<QString>())
        return error.toString();
    const char *name = error.metaType().name();
    return name ? QString::fromLatin1(name) : QStringLiteral("null");
}

} // namespace

LogLevel LogMgr::telemetryLevelOf(AppLogLevel level)
{
    switch (level) {
    case AppLogLevel::warning:
        return LogLevel::warning;
    case AppLogLevel::error:
        return LogLevel::error;
    case AppLogLevel::critical:
        return LogLevel::critical;
    default:
        return LogLevel::information;
    }
}

TelemetryLogDto LogMgr::toTelemetryLogDto(const Record &record)
{
    std::vector<std::string> args;
    args.reserve(record.messageArgs.size());
    for (const QString &arg : record.messageArgs)
        args.push_back(arg.toStdString());
    return TelemetryLogDto{.message = record.message.toStdString(),
                           .messageArgs = std::move(args),
                           .logLevel = telemetryLevelOf(record.level)};
}

LogMgr::LogMgr() : LogMgr(deviceIdOfThisDevice, uploadThroughLoggingClient) {}

LogMgr::LogMgr(DeviceIdSource deviceId, Upload upload) : _deviceId(std::move(deviceId)), _upload(std::move(upload)) {}

LogMgr::~LogMgr()
{
    *_alive = false;
}

void LogMgr::log(const QString &message, const QStringList &messageArgs, AppLogLevel level)
{
    if (level == AppLogLevel::verbose)
        return;

    Record record;
    record.message = deviceIdPrefix + message;
    record.messageArgs.reserve(messageArgs.size() + 1);
    // The device id comes first because its placeholder leads the text; with no source an empty
    // argument still holds its place, so later arguments stay aligned.
    record.messageArgs.append(_deviceId ? _deviceId() : QString());
    record.messageArgs.append(messageArgs);
    record.level = level;
    _pending.append(std::move(record));

    if (!_startScheduled) {
        _startScheduled = true;
        QMetaObject::invokeMethod(&_context, [this] { _startPending(); }, Qt::QueuedConnection);
    }
}

void LogMgr::logError(const QVariant &error, const std::optional<QString> &message, const QStringList &messageArgs,
                      const std::optional<QString> &stackTrace, AppLogLevel level)
{
    // Placeholders and arguments are appended in the same order: "Load {id}" with "7" and a stack
    // trace becomes "Load {id} : {exception} - {stacktrace}" with "7", the error and the trace.
    QString text = message ? *message + QStringLiteral(" : {exception}") : QStringLiteral("{exception}");
    QStringList args = messageArgs;
    args.append(textOf(error));
    if (stackTrace) {
        text += QStringLiteral(" - {stacktrace}");
        args.append(*stackTrace);
    }
    log(text, args, level);
}

QList<LogMgr::Record> LogMgr::resendQueue() const
{
    QList<Record> records;
    records.reserve(_queue.size());
    for (const auto &queued : _queue)
        records.append(queued.record);
    return records;
}

void LogMgr::_startPending()
{
    // Cleared before the uploads start, so a record logged while they start schedules a new call.
    _startScheduled = false;
    // Taken out first: an upload that fails at once files what its failure
    // logs into a fresh pending list.
    const QList<Record> records = std::exchange(_pending, {});
    for (const Record &record : records)
        _uploadOne(record);
}

QCoro::Task<void> LogMgr::_uploadOne(Record record)
{
    // Taken before the await, while the members are certain to exist; afterwards only this local
    // may be consulted until it has shown that the manager lives.
    const std::weak_ptr<bool> alive = _alive;
    QList<Record> one{record};
    const auto answer = co_await _send(std::move(one));
    if (alive.expired())
        co_return;

    if (answer && answer->success) {
        _flush();
        co_return;
    }
    _storeForResending(record, answer);
    _onUploadFailed();
}

QCoro::Task<void> LogMgr::_flush()
{
    // One batch at a time: a second flush during the wait would send the same records twice.
    if (_queue.isEmpty() || _flushing)
        co_return;

    const std::weak_ptr<bool> alive = _alive;
    _flushing = true;
    // The queue can change during the wait, so the ids of what was sent are remembered: if 1 and 2
    // are in the batch and 3 arrives meanwhile, success removes 1 and 2 only.
    QList<quint64> batchIds;
    QList<Record> batch;
    for (const auto &queued : std::as_const(_queue)) {
        batchIds.append(queued.id);
        batch.append(queued.record);
    }

    const auto answer = co_await _send(std::move(batch));
    if (alive.expired())
        co_return;
    _flushing = false;

    if (answer && answer->success) {
        _queue.removeIf([&batchIds](const Queued &queued) { return batchIds.contains(queued.id); });
        co_return;
    }
    logInternal(QStringLiteral("Error saving logs: ") + _errorText(answer), AppLogLevel::error);
    _onUploadFailed();
}

QCoro::Task<std::optional<NetworkResponse<void>>> LogMgr::_send(QList<Record> records)
{
    if (!_upload)
        co_return std::nullopt;
    try {
        // Awaited inside the try, so that an exception raised after the upload has suspended is
        // caught too; one escaping would leave _flushing set and block later batches.
        co_return co_await _upload(std::move(records));
    } catch (const std::exception &e) {
        logInternal(QStringLiteral("Log upload raised: ") + QString::fromLocal8Bit(e.what()), AppLogLevel::error);
    } catch (...) {
        logInternal(QStringLiteral("Log upload raised an unknown error"), AppLogLevel::error);
    }
    co_return std::nullopt;
}

void LogMgr::_onUploadFailed()
{
    // What was logged since the last turn of the event loop was logged while
    // this failure was being handled: keep it for the next batch rather than
    // upload it into the same failure.
    const QList<Record> records = std::exchange(_pending, {});
    for (const Record &record : records)
        _storeForResending(record, std::nullopt);
}

void LogMgr::_storeForResending(const Record &record, const std::optional<NetworkResponse<void>> &answer)
{
    // Reported only for a record that finds the queue empty, so a lasting outage does not repeat
    // the line for each one.
    if (_queue.isEmpty())
        logInternal(QStringLiteral("Error saving logs: ") + _errorText(answer), AppLogLevel::error);

    Record copy = record;
    copy.message = resentPrefix + record.message;
    Queued queued{_nextId++, std::move(copy)};
    if (_queue.size() < resendQueueLimit) {
        _queue.append(std::move(queued));
    } else {
        // With ids 1 to 15 queued in order, 16 goes in after the first ten and 15 drops off the
        // end, leaving 1 to 10, 16, then 11 to 14.
        _queue.insert(resendInsertPosition, std::move(queued));
        _queue.removeLast();
    }

    // This line shows the text without the resend prefix, which is only on the queued copy.
    QString line = QStringLiteral("Message:") + record.message + QStringLiteral(" Args: ");
    for (const QString &arg : record.messageArgs)
        line += QStringLiteral(", ") + arg;
    logInternal(line, record.level);
}

QString LogMgr::_errorText(const std::optional<NetworkResponse<void>> &answer)
{
    if (!answer || !answer->error)
        return QStringLiteral("null");
    return *answer->error;
}
