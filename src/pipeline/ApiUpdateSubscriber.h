#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/wire/HealthMonitorRecords.h"
#include "core/InsertionOrderedMap.h"
#include "core/MyStreamController.h"
#include "core/MyValueNotifier.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/SystemConnectionStatusData.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <variant>

class CoreNotificationService;

// One owner's share of the MQTT update topics. Counts the owner's topics, so
// the broker is asked to subscribe a topic only the first time and to
// unsubscribe it only the last time; hands the owner only the messages on its
// topics; says whether the broker and the services the owner's data depends
// on are connected; and says when the owner must reload after an outage.
//
// Made by NotificationServiceMgr::createApiUpdateSubscriber; the owner
// disposes it in its own dispose.
class ApiUpdateSubscriber
{
public:
    ApiUpdateSubscriber(CoreNotificationService &core, QList<SystemServiceType> relevantServices);
    ~ApiUpdateSubscriber();
    ApiUpdateSubscriber(const ApiUpdateSubscriber &) = delete;
    ApiUpdateSubscriber &operator=(const ApiUpdateSubscriber &) = delete;

    // Counts each topic (one given twice counts twice); the topics new to this
    // subscriber go to the broker in one request and are returned. Nothing
    // once disposed.
    QStringList addSubscriptions(const QStringList &topics);
    bool addSubscription(const QString &topic);
    // Counts each topic down; those no longer counted are unsubscribed in one
    // request and returned. A topic not counted is skipped. Nothing once
    // disposed.
    QStringList removeSubscriptions(const QStringList &topics);

    // Messages whose topic matches one of this subscriber's topics as an MQTT
    // filter ("+", "#"), each once.
    Stream<ApiDataUpdateNotification> onUpdate() const { return _updates.stream(); }
    // A status value after which the owner's data must be reloaded.
    Stream<SystemConnectionStatusData> onReconnect() const { return _reconnects.stream(); }
    // Either of the two.
    Stream<std::monostate> onUpdateOrReconnect() const { return _updateOrReconnect.stream(); }

    // Neither the broker nor a relevant service is down.
    MyValueNotifier<bool> isConnected{true};

    const QList<SystemServiceType> &relevantServices() const { return _relevantServices; }
    // The topics counted now, in the order they were first added.
    QStringList topics() const { return _topicCounts.keys(); }
    int countOf(const QString &topic) const;

    // Unsubscribes every counted topic at once, whatever its count.
    void dispose();

private:
    void _onApiUpdate(const ApiDataUpdateNotification &update);
    bool _connectedIn(const SystemConnectionStatusData &status) const;
    void _onConnectionStatus();

    QPointer<CoreNotificationService> _core;
    const QList<SystemServiceType> _relevantServices;
    InsertionOrderedMap<QString, int> _topicCounts;
    MyStreamController<ApiDataUpdateNotification> _updates;
    MyStreamController<SystemConnectionStatusData> _reconnects;
    MyStreamController<std::monostate> _updateOrReconnect;
    MyValueNotifier<SystemConnectionStatusData>::ListenerId _statusListener = 0;
    SubscriptionGroup _subscriptions;
};
