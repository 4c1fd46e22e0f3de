/*
 * Counts one owner's topics in _topicCounts and passes on the core service's updates and status
 * changes that concern the owner. The constructor hooks up both sources, add and remove calls
 * change the counts and tell the core only about topics that appear or vanish, and dispose()
 * undoes it all. _subscriptions doubles as the disposed flag that guards these calls.
 */
#include "pipeline/ApiUpdateSubscriber.h"

#include "api/MqttTopicHelper.h"
#include "pipeline/CoreNotificationService.h"

ApiUpdateSubscriber::ApiUpdateSubscriber(CoreNotificationService &core, QList<SystemServiceType> relevantServices)
    : _core(&core), _relevantServices(std::move(relevantServices))
{
    _subscriptions.add(core.onApiUpdate().listen([this](const ApiDataUpdateNotification &update) { _onApiUpdate(update); }));
    _statusListener = core.connectionStatus.addListener([this] { _onConnectionStatus(); });
    // A subscriber made during an outage knows of it at once; otherwise a
    // write would wait for an update that cannot come.
    isConnected.setValue(_connectedIn(core.connectionStatus.value()));
}

ApiUpdateSubscriber::~ApiUpdateSubscriber()
{
    dispose();
}

int ApiUpdateSubscriber::countOf(const QString &topic) const
{
    const int *count = _topicCounts.find(topic);
    return count ? *count : 0;
}

QStringList ApiUpdateSubscriber::addSubscriptions(const QStringList &topics)
{
    QStringList added;
    if (_subscriptions.isDisposed())
        return added;
    // Counts are settled before the core is called: {"a", "a"} on an empty map stores 2 for "a"
    // but lists it once in added.
    for (const QString &topic : topics) {
        if (const int *count = _topicCounts.find(topic)) {
            _topicCounts.insert(topic, *count + 1);
        } else {
            _topicCounts.insert(topic, 1);
            added.append(topic);
        }
    }
    if (!added.isEmpty() && _core)
        _core->subscribeToTopics(added);
    return added;
}

bool ApiUpdateSubscriber::addSubscription(const QString &topic)
{
    return !addSubscriptions({topic}).isEmpty();
}

QStringList ApiUpdateSubscriber::removeSubscriptions(const QStringList &topics)
{
    QStringList removed;
    if (_subscriptions.isDisposed())
        return removed;
    for (const QString &topic : topics) {
        const int *count = _topicCounts.find(topic);
        if (!count)
            continue;
        // A count of 2 drops to 1 and keeps the topic; a count of 1 removes the entry, so no zero
        // is ever stored.
        if (*count <= 1) {
            _topicCounts.remove(topic);
            removed.append(topic);
        } else {
            _topicCounts.insert(topic, *count - 1);
        }
    }
    if (!removed.isEmpty() && _core)
        _core->unsubscribeFromTopics(removed);
    return removed;
}

void ApiUpdateSubscriber::dispose()
{
    if (_subscriptions.isDisposed())
        return;
    _updates.close();
    _reconnects.close();
    _updateOrReconnect.close();
    // _core is a QPointer and reads null once the service is destroyed; then there is nothing left
    // to detach from.
    if (_core) {
        _core->connectionStatus.removeListener(_statusListener);
        if (!_topicCounts.isEmpty())
            _core->unsubscribeFromTopics(_topicCounts.keys());
    }
    _topicCounts.clear();
    isConnected.dispose();
    _subscriptions.dispose();
}

void ApiUpdateSubscriber::_onApiUpdate(const ApiDataUpdateNotification &update)
{
    for (auto it = _topicCounts.begin(); it != _topicCounts.end(); ++it) {
        if (MqttTopicHelper::matchedTopic(update.topic, it.key())) {
            _updates.add(update);
            _updateOrReconnect.add({});
            // Stops at the first match, so an update fitting both "a/+" and "a/#" is handed on
            // once.
            return;
        }
    }
}

bool ApiUpdateSubscriber::_connectedIn(const SystemConnectionStatusData &status) const
{
    // The broker counts even when mqtt is not among the relevant services.
    bool connected = !status.disconnectedServices.contains(SystemServiceType::mqtt);
    for (const SystemServiceType service : _relevantServices)
        connected = connected && !status.disconnectedServices.contains(service);
    return connected;
}

void ApiUpdateSubscriber::_onConnectionStatus()
{
    if (!_core)
        return;
    const SystemConnectionStatusData status = _core->connectionStatus.value();
    isConnected.setValue(_connectedIn(status));
    // isConnected already holds the new state when a reload is announced.
    if (status.shouldRefreshDataFor(_relevantServices)) {
        _reconnects.add(status);
        _updateOrReconnect.add({});
    }
}
