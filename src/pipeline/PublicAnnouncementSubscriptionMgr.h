#pragma once

#include "core/SubscriptionGroup.h"

#include <QCoroTask>
#include <QStringList>
#include <memory>

class ApiUpdateSubscriber;
class CoreNotificationService;

// The public-announcement topics of the locations whose announcements the
// user follows, for one session: loaded at once and again after every
// topology restart or broker reconnect.
class PublicAnnouncementSubscriptionMgr
{
public:
    explicit PublicAnnouncementSubscriptionMgr(CoreNotificationService &core);
    ~PublicAnnouncementSubscriptionMgr();
    PublicAnnouncementSubscriptionMgr(const PublicAnnouncementSubscriptionMgr &) = delete;
    PublicAnnouncementSubscriptionMgr &operator=(const PublicAnnouncementSubscriptionMgr &) = delete;

    // The topics subscribed now.
    const QStringList &topics() const { return _topics; }

    // Unsubscribes the current topics.
    void dispose();

private:
    QCoro::Task<void> _load();

    CoreNotificationService &_core;
    QStringList _topics;
    // Loads are numbered as they start; an answer older than the one the
    // topics came from is dropped.
    quint64 _loadsStarted = 0;
    quint64 _topicsLoad = 0;
    std::unique_ptr<ApiUpdateSubscriber> _apiUpdateSubscriber;
    SubscriptionGroup _subscriptions;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
