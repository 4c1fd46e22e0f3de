#pragma once

#include "api/mqtt/ServiceConnectionUpdate.h"
#include "core/MyStreamController.h"
#include "core/MyValueNotifier.h"
#include "core/SingleShotTimer.h"
#include "core/Stream.h"
#include "core/SubscriptionDisposables.h"
#include "pipeline/SystemConnectionStatusData.h"

#include <chrono>
#include <memory>
#include <variant>

// The connection status of the server pipeline during one session: keeps the
// services that are down from the MQTT client's connection reports,
// publishes them with each report's changes, and raises the disconnect alarm
// once per outage, when something has stayed down for 10 seconds.
class NotificationPipelineConnectionStatusMgr : public SubscriptionDisposables
{
public:
    static constexpr std::chrono::milliseconds disconnectAlarmDelay{10000};

    // `reports`: the client's connection reports. `alarmTimer` paces the
    // alarm (a QtSingleShotTimer when none is given).
    explicit NotificationPipelineConnectionStatusMgr(Stream<ServiceConnectionUpdates> reports,
                                                     std::unique_ptr<SingleShotTimer> alarmTimer = nullptr);
    ~NotificationPipelineConnectionStatusMgr() override;

    Stream<std::monostate> onGenerateDisconnectAlarm() const { return _disconnectAlarm.stream(); }

    // A new value after every report, also one that changed nothing.
    MyValueNotifier<SystemConnectionStatusData> status{SystemConnectionStatusData{}};

    void dispose() override;

private:
    void _onReport(const ServiceConnectionUpdates &report);
    void _updateAlarmTimer();

    MyStreamController<std::monostate> _disconnectAlarm;
    QList<SystemServiceType> _disconnectedServices;
    std::unique_ptr<SingleShotTimer> _alarmTimer;
    // Armed from the first loss until everything is back, also after firing:
    // one alarm per outage.
    bool _alarmArmed = false;
    bool _disposed = false;
};
