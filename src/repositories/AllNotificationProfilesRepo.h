#pragma once

#include "api/wire/ProfileRecords.h"
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/ReactiveProperty.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <vector>

// The notification profiles (id and name), with their creation and
// deletion. Reloaded, showing progress, on every change of the profile
// configuration and after every reconnect. Shared while screens show it.
class AllNotificationProfilesRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using Profiles = std::vector<NotificationProfileDescriptionDto>;

    static std::shared_ptr<AllNotificationProfilesRepo> acquire();
    explicit AllNotificationProfilesRepo(InternalTag);

    ReactiveProperty<DataState<Profiles>> profilesState{DataState<Profiles>::loading()};

    // Shows progress, then the list or the error; true when the list came.
    QCoro::Task<bool> refresh();

    // On success: ok with status 0 and the server's answer for the new
    // profile (its id) as the body; the list reloads on its own.
    QCoro::Task<NetworkResponse<QString>> createNewProfile(QString name);
    // On success the list reloads on its own.
    QCoro::Task<NetworkResponse<void>> deleteProfile(QString profileId);

    static inline const QString topic = QStringLiteral("api/config/notificationprofiles");

protected:
    void disposeRepo() override;
};
