#pragma once

#include "api/wire/LoggingRecords.h"
#include "core/AppLogLevel.h"
#include "core/Logger.h"
#include "core/NetworkResponse.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The program's logger: every record is tagged with the device id and
// uploaded at once to the logging service. Records whose upload failed wait
// in a resend queue of at most 15 entries, sent as one batch after the next
// successful upload. Log calls only build the record and start its upload a
// moment later, on the event loop; they never wait and never throw.
//
// Records made in the course of a failing upload (the request guard logging
// that failure, for instance) go straight to the resend queue instead of
// being uploaded, so a server that is down cannot make the logger upload its
// own failures without end.
//
// Start-up registers it as the Logger; code reaches it through
// Logger::instance() (LogMgr::instance() is the same call).
class LogMgr : public Logger
{
public:
    // One log record as uploaded: the template with the device-id prefix, the
    // device id and the arguments, and the level.
    struct Record
    {
        QString message;
        QStringList messageArgs;
        AppLogLevel level = AppLogLevel::info;

        bool operator==(const Record &other) const = default;
    };

    // Uploads records and answers the service's response; a failure is a
    // response that is not a success.
    using Upload = std::function<QCoro::Task<NetworkResponse<void>>(QList<Record>)>;
    using DeviceIdSource = std::function<QString()>;

    static constexpr int resendQueueLimit = 15;
    // Where a record goes into a full queue: the first ten never move.
    static constexpr int resendInsertPosition = 10;

    // The telemetry level a record is uploaded with (verbose never is).
    static LogLevel telemetryLevelOf(AppLogLevel level);
    // The wire form of a record, as the logging client sends it.
    static TelemetryLogDto toTelemetryLogDto(const Record &record);

    // The device id of DeviceInfoMgr and the logging client of ApiMgr.
    LogMgr();
    LogMgr(DeviceIdSource deviceId, Upload upload);
    ~LogMgr() override;
    LogMgr(const LogMgr &) = delete;
    LogMgr &operator=(const LogMgr &) = delete;

    void log(const QString &message, const QStringList &messageArgs = {},
             AppLogLevel level = AppLogLevel::info) override;
    void logError(const QVariant &error, const std::optional<QString> &message = std::nullopt,
                  const QStringList &messageArgs = {}, const std::optional<QString> &stackTrace = std::nullopt,
                  AppLogLevel level = AppLogLevel::error) override;

    // The resend queue, oldest first (but see resendInsertPosition).
    QList<Record> resendQueue() const;
    bool isFlushing() const { return _flushing; }

private:
    struct Queued
    {
        quint64 id;
        Record record;
    };

    void _startPending();
    QCoro::Task<void> _uploadOne(Record record);
    QCoro::Task<void> _flush();
    QCoro::Task<std::optional<NetworkResponse<void>>> _send(QList<Record> records);
    void _onUploadFailed();
    void _storeForResending(const Record &record, const std::optional<NetworkResponse<void>> &answer);

    static QString _errorText(const std::optional<NetworkResponse<void>> &answer);

    QList<Queued> _queue;
    DeviceIdSource _deviceId;
    bool _flushing = false;

    Upload _upload;
    QList<Record> _pending;
    bool _startScheduled = false;
    quint64 _nextId = 1;
    // Queued calls and resumed uploads check it: a dead manager does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QObject _context;
};
