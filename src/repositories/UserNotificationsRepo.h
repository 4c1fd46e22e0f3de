#pragma once

#include "api/wire/NotificationRecords.h"
#include "api/wire/UpdateStatusRecords.h"
#include "core/DataState.h"
#include "core/MyStreamController.h"
#include "core/MyValueNotifier.h"
#include "pipeline/UserNotificationsData.h"
#include "repositories/QueuedReload.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class RelevantLocationsMgr;
class UserNotificationsSubscriber;

// The signed-in user's own notifications: those addressed to the user that
// await a response, and those this user has accepted. Loaded from the
// notification service, extended by every notification the broker delivers
// for the user, and patched by the updates of the user's locations. Shared
// and reference-counted: the notification service holds it for the session,
// screens hold it while they show it.
class UserNotificationsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    // The shared instance, created (and loading) on the first acquire; give
    // it back with release().
    static std::shared_ptr<UserNotificationsRepo> acquire();

    explicit UserNotificationsRepo(InternalTag);
    ~UserNotificationsRepo() override;

    // Loading until the first load ends, then data or the load's error; a
    // new data state after every change; a loading state when a refresh is
    // asked for, until the next load answers. Once lists are held they stay:
    // the loading flag or a failed load's error is carried beside them.
    MyValueNotifier<DataState<UserNotificationsData>> notificationsState{DataState<UserNotificationsData>::loading()};

    // Ids that left the user's lists (or would have, had they been loaded).
    Stream<QString> onNotificationRemoved() const { return _onNotificationRemoved.stream(); }
    // Ids accepted by this user.
    Stream<QString> onNotificationAccepted() const { return _onNotificationAccepted.stream(); }
    // Reminders for notifications in the user's lists.
    Stream<ActiveNotificationItemModel> onNotificationReminder() const { return _onNotificationReminder.stream(); }

    // Reloads both lists, showing progress until a load answers. While a
    // load runs, however many calls come, exactly one more load follows it,
    // and only its answer is shown: the running one may predate what asked
    // for the reload. Also the reaction to a reconnect after an outage, when
    // updates may have been lost.
    void queueNotificationRefresh();

    // One decoded update of a notification at one of the user's locations.
    void handleNotificationUpdate(const MyNotificationUpdateDto &update);

protected:
    void disposeRepo() override;

private:
    // A change that came while a load was under way: its answer may predate
    // it, so the change is applied to the answer too.
    struct ChangeDuringLoad
    {
        enum Kind { received, removed, acceptedByMe, reset };
        Kind kind;
        QString id;
        std::optional<ActiveNotificationItemModel> item = std::nullopt;
    };
    // Applies the changes to lists just loaded; false when only another
    // load can tell where one belongs.
    bool _applyChangesDuringLoad(const QList<ChangeDuringLoad> &changes, UserNotificationLists &lists);
    // Records the change for the load under way, if any; whether the lists
    // are shown (else the change waits for a load, started if none runs).
    bool _noteChange(ChangeDuringLoad change);

    void _onNotificationReceived(const MyNotificationDto &notification);
    // One reload for _reload: a load whose result is not needed.
    QCoro::Task<void> _refreshNotifications();
    QCoro::Task<bool> _getAllUserNotifications();
    void _removeNotification(const QString &id);
    void _moveNotificationToAccepted(const QString &id);
    void _handleResetUpdate(const QString &id);
    void _validateReminder(const QString &id);

    std::shared_ptr<UserNotificationsSubscriber> _userNotificationsSubscriber;
    std::shared_ptr<RelevantLocationsMgr> _relevantLocationsMgr;
    MyValueNotifier<DataState<UserNotificationsData>>::ListenerId _stateListener = 0;
    MyStreamController<QString> _onNotificationRemoved;
    MyStreamController<QString> _onNotificationAccepted;
    MyStreamController<ActiveNotificationItemModel> _onNotificationReminder;
    QueuedReload _reload{[this] { return _refreshNotifications(); }};
    QList<ChangeDuringLoad> _changesDuringLoad;
};
