#include "pipeline/PublicAnnouncementSubscriptionMgr.h"

#include "api/ApiMgr.h"
#include "api/MqttTopicHelper.h"
#include "pipeline/ApiUpdateSubscriber.h"
// Meant both ways: the service builds this part of itself, which subscribes
// to its topics through the service's one MQTT connection.
#include "pipeline/CoreNotificationService.h"

PublicAnnouncementSubscriptionMgr::PublicAnnouncementSubscriptionMgr(CoreNotificationService &core)
    : _core(core),
      _apiUpdateSubscriber(std::make_unique<ApiUpdateSubscriber>(core, QList{SystemServiceType::topology}))
{
    _subscriptions.add(_apiUpdateSubscriber->onReconnect().listen([this](const SystemConnectionStatusData &) { _load(); }));
    _load();
}

PublicAnnouncementSubscriptionMgr::~PublicAnnouncementSubscriptionMgr()
{
    dispose();
}

void PublicAnnouncementSubscriptionMgr::dispose()
{
    if (!*_alive)
        return;
    *_alive = false;
    if (!_topics.isEmpty())
        _core.unsubscribeFromTopics(std::exchange(_topics, {}));
    _apiUpdateSubscriber->dispose();
    _subscriptions.dispose();
}

QCoro::Task<void> PublicAnnouncementSubscriptionMgr::_load()
{
    const std::shared_ptr<bool> alive = _alive;
    const quint64 load = ++_loadsStarted;
    const auto response = co_await ApiMgr::instance().topologyApiClient.getPublicAnnouncementLocations();
    if (!*alive)
        co_return;
    // A failed request keeps the topics there are; the next reconnect asks
    // again.
    if (!response.isSuccessful() || !response.body())
        co_return;
    // A load started later has answered already: this answer may be out of
    // date.
    if (load < _topicsLoad)
        co_return;
    _topicsLoad = load;
    QStringList topics;
    for (const LocationIdAndTypeDto &location : *response.body()) {
        if (const std::optional<QString> topic =
                MqttTopicHelper::toTopic(MqttTopicHelper::getLocationPublicAnnouncementsTopic(location)))
            topics.append(*topic);
    }
    // New ones first: a topic in both lists stays subscribed throughout.
    if (!topics.isEmpty())
        _core.subscribeToTopics(topics);
    if (!_topics.isEmpty())
        _core.unsubscribeFromTopics(_topics);
    _topics = std::move(topics);
}
