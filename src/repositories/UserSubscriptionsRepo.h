#pragma once

#include "api/rest/RestResponse.h"
#include "api/wire/SubscriptionRecords.h"
#include "core/NetworkResponse.h"
#include "core/StatefulReactiveHashset.h"
#include "pipeline/LocationRoleSubscriptionData.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class RelevantLocationsMgr;

// The signed-in user's subscriptions to roles at locations: loaded from the
// notification service, changed by this program's writes and by the change
// messages on the user's subscription topic. Their locations are among those
// whose notification updates the pipeline follows.
class UserSubscriptionsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    static std::shared_ptr<UserSubscriptionsRepo> acquire();

    explicit UserSubscriptionsRepo(InternalTag);
    ~UserSubscriptionsRepo() override;

    // Loading until the first load ends; then the set or the load's error,
    // and every change of the set.
    StatefulReactiveHashset<LocationRoleSubscriptionData> subscriptionsState;

    // Shows progress and loads again.
    void refreshData();

    QCoro::Task<NetworkResponse<void>> updateSubscription(LocationRoleSubscriptionData subscription, bool add);
    // Fail without a request when isRoomOrLowerLevel is absent.
    QCoro::Task<NetworkResponse<void>> addSubscription(LocationRoleSubscriptionData subscription);
    QCoro::Task<NetworkResponse<void>> removeSubscription(LocationRoleSubscriptionData subscription);
    QCoro::Task<RestResponse<void>> clearSubscriptions();

    // ["api", "user", unique name, "subscription"]; none when nobody is
    // signed in.
    static std::optional<QString> userSubscriptionTopic();

    // One message of the user's subscription topic.
    void onSubscriptionUpdate(const ApiDataUpdateNotification &message);

protected:
    void disposeRepo() override;

private:
    // One change of the set: from a write the server took, or its message.
    struct Change
    {
        enum Kind { add, remove, clear };
        Kind kind;
        LocationRoleSubscriptionData subscription;
    };

    QCoro::Task<NetworkResponse<void>> _loadData();
    // Changes the set, and the answer of a load under way when it comes;
    // without a set, only that answer, or a load started for it.
    void _apply(const Change &change);

    std::shared_ptr<RelevantLocationsMgr> _relevantLocationsMgr;
    MyValueNotifier<DataState<QSet<LocationRoleSubscriptionData>>>::ListenerId _stateListener = 0;
    int _loadsUnderWay = 0;
    QList<Change> _changesDuringLoad;
};
