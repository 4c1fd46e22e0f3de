/*
 * Turns per-service connection reports into one running list of the services that are down and a
 * delayed alarm for each outage. A report first updates the list, then goes out through status
 * with the changes that took effect, and only after that starts or cancels the alarm timer.
 * Disposal stops the timer and the subscription together.
 */
#include "pipeline/NotificationPipelineConnectionStatusMgr.h"

#include "core/Logger.h"
#include "core/QtSingleShotTimer.h"

NotificationPipelineConnectionStatusMgr::NotificationPipelineConnectionStatusMgr(
    Stream<ServiceConnectionUpdates> reports, std::unique_ptr<SingleShotTimer> alarmTimer)
    : _alarmTimer(alarmTimer ? std::move(alarmTimer) : std::make_unique<QtSingleShotTimer>())
{
    subscriptions.add(reports.listen([this](const ServiceConnectionUpdates &report) { _onReport(report); }));
}

NotificationPipelineConnectionStatusMgr::~NotificationPipelineConnectionStatusMgr()
{
    dispose();
}

void NotificationPipelineConnectionStatusMgr::dispose()
{
    // The destructor comes here again after an explicit call, so a second pass must do nothing.
    if (_disposed)
        return;
    _disposed = true;
    status.dispose();
    _disconnectAlarm.close();
    _alarmTimer->cancel();
    _alarmArmed = false;
    SubscriptionDisposables::dispose();
}

void NotificationPipelineConnectionStatusMgr::_onReport(const ServiceConnectionUpdates &report)
{
    if (_disposed)
        return;
    ServiceConnectionUpdates changes;
    for (const ServiceConnectionUpdate &update : report) {
        if (update.serviceType == SystemServiceType::swaggerGeneratedUnknown) {
            Logger::instance().log(QStringLiteral("NotificationServiceConnectionStatusMgr >> Unknown service type"), {},
                                   AppLogLevel::error);
            continue;
        }
        // Only real transitions count as changes, except that started is always passed on. For one
        // service in an empty list, the reports disconnected, disconnected, connected give two
        // changes and leave the list empty again.
        switch (update.update) {
        case InternalSystemServiceUpdateType::disconnected:
            if (!_disconnectedServices.contains(update.serviceType)) {
                _disconnectedServices.append(update.serviceType);
                changes.append(update);
            }
            break;
        case InternalSystemServiceUpdateType::connected:
            if (_disconnectedServices.removeAll(update.serviceType) > 0)
                changes.append(update);
            break;
        case InternalSystemServiceUpdateType::started:
            _disconnectedServices.removeAll(update.serviceType);
            changes.append(update);
            break;
        }
    }
    // Each value keeps the set as it was at its report.
    status.setValue(SystemConnectionStatusData{_disconnectedServices, std::move(changes)});
    // A listener of status may dispose this manager while setValue runs; going on would arm the
    // timer that dispose has just cancelled.
    if (_disposed)
        return;
    _updateAlarmTimer();
}

void NotificationPipelineConnectionStatusMgr::_updateAlarmTimer()
{
    if (_disconnectedServices.isEmpty()) {
        _alarmTimer->cancel();
        _alarmArmed = false;
        return;
    }
    // A running countdown is not restarted: with one service lost at 0 s and another at 7 s the
    // alarm still comes at 10 s, even if the first is back at 8 s.
    if (_alarmArmed)
        return;
    _alarmArmed = true;
    _alarmTimer->start(disconnectAlarmDelay, [this] {
        Logger::instance().log(QStringLiteral("NotificationMqttClient >> Generating disconnect alarm"), {},
                               AppLogLevel::verbose);
        _disconnectAlarm.add({});
    });
}
