/*
 * Keeps the signed-in user's set of subscriptions in step with the notification service. A load
 * replaces the set as a whole, while this program's writes and the messages of the user's topic
 * change it piece by piece; these changes all go through _apply. While a load runs, _apply also
 * records each change, and the load replays the record over its answer before publishing it, so an
 * answer older than a change does not undo it. The listener registered in the constructor passes
 * every published set on to the relevant locations.
 */
#include "repositories/UserSubscriptionsRepo.h"

#include "api/ApiMgr.h"
#include "api/MqttTopicHelper.h"
#include "app/session/AuthenticationMgr.h"
#include "core/Logger.h"
#include "pipeline/RelevantLocationsMgr.h"

#include <QPointer>
#include <QStringList>

namespace {

using Subscriptions = QSet<LocationRoleSubscriptionData>;

// Entries that compare equal collapse into one, so the set can be smaller than the list.
Subscriptions setOf(const std::vector<LocationRoleSubscriptionDataDto> &list)
{
    Subscriptions set;
    for (const LocationRoleSubscriptionDataDto &dto : list)
        set.insert(LocationRoleSubscriptionData::fromDto(dto));
    return set;
}

// As a change message names it: without isRoomOrLowerLevel.
LocationRoleSubscriptionData fromMessage(const LocationRoleSubscriptionDataDto &dto)
{
    // A value made here lacks the level that addSubscription and removeSubscription need, so it
    // serves to change the set, not to be written back.
    return {.locationId = QString::fromStdString(dto.locationId),
            .roleId = QString::fromStdString(dto.roleId),
            .isRoomOrLowerLevel = std::nullopt};
}

} // namespace

std::shared_ptr<UserSubscriptionsRepo> UserSubscriptionsRepo::acquire()
{
    // The constructor has to be public for make_shared; the private tag type marks it as meant for
    // acquire alone.
    return acquireShared<UserSubscriptionsRepo>([] { return std::make_shared<UserSubscriptionsRepo>(InternalTag{}); });
}

UserSubscriptionsRepo::UserSubscriptionsRepo(InternalTag)
    : RepoBase({SystemServiceType::notificationservice}), _relevantLocationsMgr(RelevantLocationsMgr::shared())
{
    QStringList topics;
    // With nobody signed in there is no topic: the list stays empty, and the load is still handed
    // to start.
    if (const std::optional<QString> topic = userSubscriptionTopic())
        topics.append(*topic);
    // The set is told to the relevant locations before the load starts, so
    // the first one already counts.
    _stateListener = subscriptionsState.notifier().addListener(this, [this] {
        const auto &state = subscriptionsState.state();
        // States without data are not passed on, so a first load or its error leaves the relevant
        // locations as they were told last.
        if (state.hasData())
            _relevantLocationsMgr->setUserSubscriptions(*state.data());
    });
    start({.topics = topics,
           .onUpdate = [this](const ApiDataUpdateNotification &message) { onSubscriptionUpdate(message); },
           // Without a loading state: the set stays shown until the answer.
           .onReconnect = [this] { _loadData(); },
           .load = [this] { _loadData(); }});
}

UserSubscriptionsRepo::~UserSubscriptionsRepo() = default;

std::optional<QString> UserSubscriptionsRepo::userSubscriptionTopic()
{
    return MqttTopicHelper::toTopic({QStringLiteral("api"), QStringLiteral("user"),
                                     AuthenticationMgr::instance().currentUser().uniqueName,
                                     QStringLiteral("subscription")});
}

void UserSubscriptionsRepo::disposeRepo()
{
    // The listener goes first, so that nothing done while disposing the state can still call it.
    subscriptionsState.notifier().removeListener(_stateListener);
    subscriptionsState.dispose();
}

void UserSubscriptionsRepo::refreshData()
{
    if (isDisposed())
        return;
    subscriptionsState.setLoading();
    // Not awaited: refreshData returns while the load runs, and the outcome shows in
    // subscriptionsState.
    _loadData();
}

QCoro::Task<NetworkResponse<void>> UserSubscriptionsRepo::_loadData()
{
    // Only the latest-started load publishes: the changes it may miss are
    // those from its start on.
    _changesDuringLoad.clear();
    // A count and not a flag, because loads can overlap. With a refresh during the first load it
    // goes 1, 2; the first end brings it to 1 and keeps the record for the second load, whose end
    // brings it to 0.
    ++_loadsUnderWay;
    // The repository may be destroyed while the load is awaited; the pointer is then null, and no
    // member may be touched after the wait.
    QPointer<UserSubscriptionsRepo> self(this);
    auto loading = loadInto(
        subscriptionsState, [] { return ApiMgr::instance().notificationServiceApiClient.getMySubscriptions(); },
        [this](const std::vector<LocationRoleSubscriptionDataDto> &list) {
            Subscriptions set = setOf(list);
            // Replayed in the order of arrival, which decides the result: an answer {A} with the
            // record "remove A, add B" becomes {B}, and "clear, add A" leaves {A}.
            for (const Change &change : std::as_const(_changesDuringLoad)) {
                switch (change.kind) {
                case Change::add: set.insert(change.subscription); break;
                case Change::remove: set.remove(change.subscription); break;
                case Change::clear: set.clear(); break;
                }
            }
            return set;
        });
    NetworkResponse<void> result = co_await std::move(loading);
    // The null check has to stand before the decrement, which touches a member. At 0 no answer is
    // left that could need the record.
    if (self && --_loadsUnderWay == 0)
        _changesDuringLoad.clear();
    co_return result;
}

// To be called only for a change the server has already taken: without a set, the change itself is
// not kept when no load runs, and the load started here has to bring it.
void UserSubscriptionsRepo::_apply(const Change &change)
{
    // A load under way may have been answered before the change.
    if (_loadsUnderWay > 0)
        _changesDuringLoad.append(change);
    // A change alone is not the user's set: while loading, the answer takes
    // it; after a failed load the error stays, and the set is loaded again,
    // the change in it.
    if (!subscriptionsState.state().hasData()) {
        if (_loadsUnderWay == 0 && !isDisposed())
            _loadData();
        return;
    }
    // Done during a load as well, so the shown set follows at once instead of waiting for the
    // answer.
    switch (change.kind) {
    case Change::add: subscriptionsState.add(change.subscription); break;
    case Change::remove: subscriptionsState.remove(change.subscription); break;
    case Change::clear: subscriptionsState.clear(); break;
    }
}

void UserSubscriptionsRepo::onSubscriptionUpdate(const ApiDataUpdateNotification &message)
{
    if (isDisposed())
        return;
    // A message without a payload, or one that cannot be decoded, is logged and leaves the set as
    // it is.
    if (!message.payload) {
        Logger::instance().log(QStringLiteral("Received empty payload for topic: {topic}"), {message.topic},
                               AppLogLevel::error);
        return;
    }
    WireResult<MqttUserSubscriptionDto> decoded = MqttUserSubscriptionDto::fromJsonText(message.payload->toStdString());
    if (!decoded.ok()) {
        Logger::instance().log(QStringLiteral("Failed to extract subscription data from topic: {topic}. Error: {error}"),
                               {message.topic, QString::fromStdString(decoded.error().describe())},
                               AppLogLevel::error);
        return;
    }
    const MqttUserSubscriptionDto &change = decoded.value();
    switch (change.type) {
    case MqttUserSubscriptionType::add:
        // Each entry is a change of its own, and an empty list changes nothing. If no set is held
        // and no load runs, the first entry starts a load, and those after it are recorded while
        // that load runs.
        for (const LocationRoleSubscriptionDataDto &dto : change.subscriptions)
            _apply({Change::add, fromMessage(dto)});
        return;
    case MqttUserSubscriptionType::remove:
        for (const LocationRoleSubscriptionDataDto &dto : change.subscriptions)
            _apply({Change::remove, fromMessage(dto)});
        return;
    case MqttUserSubscriptionType::clear:
        // The subscription stays empty, since a clear never reads it.
        _apply({Change::clear, {}});
        return;
    // The known kinds have returned by now; what is left reaches the log below and changes
    // nothing.
    case MqttUserSubscriptionType::swaggerGeneratedUnknown:
        break;
    }
    Logger::instance().log(QStringLiteral("Received unknown subscription type: {type} for topic: {topic}"),
                           {QStringLiteral("MqttUserSubscriptionType.") +
                                QString::fromStdString(WireEnum<MqttUserSubscriptionType>::memberName(change.type)),
                            message.topic}, AppLogLevel::error);
}

QCoro::Task<NetworkResponse<void>> UserSubscriptionsRepo::updateSubscription(LocationRoleSubscriptionData subscription,
                                                                             bool add)
{
    return add ? addSubscription(std::move(subscription)) : removeSubscription(std::move(subscription));
}

QCoro::Task<NetworkResponse<void>> UserSubscriptionsRepo::addSubscription(LocationRoleSubscriptionData subscription)
{
    const Outcome<LocationRoleSubscriptionDataDto> dto = subscription.toDto();
    // Status 0 with the conversion's error: no request was sent, and the set is unchanged.
    if (!dto.ok())
        co_return NetworkResponse<void>(false, 0, dto.error());
    // Started outside the co_await: GCC 12 destroys temporaries' captures in
    // one twice.
    QCoro::Task<NetworkResponse<void>> writing = writeThenPatch(
        [dto = dto.value()] { return ApiMgr::instance().notificationServiceApiClient.addSubscription(dto); },
        [this, subscription] { _apply({Change::add, subscription}); });
    NetworkResponse<void> result = co_await std::move(writing);
    co_return result;
}

QCoro::Task<NetworkResponse<void>> UserSubscriptionsRepo::removeSubscription(LocationRoleSubscriptionData subscription)
{
    const Outcome<LocationRoleSubscriptionDataDto> dto = subscription.toDto();
    if (!dto.ok())
        co_return NetworkResponse<void>(false, 0, dto.error());
    // Held in a named task for the same reason as in addSubscription.
    QCoro::Task<NetworkResponse<void>> writing = writeThenPatch(
        [dto = dto.value()] { return ApiMgr::instance().notificationServiceApiClient.removeSubscription(dto); },
        [this, subscription] { _apply({Change::remove, subscription}); });
    NetworkResponse<void> result = co_await std::move(writing);
    co_return result;
}

QCoro::Task<RestResponse<void>> UserSubscriptionsRepo::clearSubscriptions()
{
    QPointer<UserSubscriptionsRepo> self(this);
    RestResponse<void> response = co_await ApiMgr::instance().notificationServiceApiClient.clearAllSubscriptions();
    // The pointer is tested before isDisposed, which needs a living object. A failed request
    // leaves the set untouched.
    if (self && !isDisposed() && response.isSuccessful())
        _apply({Change::clear, {}});
    co_return response;
}
