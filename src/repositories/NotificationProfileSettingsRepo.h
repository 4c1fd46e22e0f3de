#pragma once

#include "api/wire/CategoryRecords.h"
#include "api/wire/ProfileRecords.h"
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/ReactiveProperty.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// The full settings of one notification profile: its escalation levels,
// roles and per-category settings, with the writes that change them. A
// write the server accepts, or refuses with 409 because the profile changed
// meanwhile, reloads the profile (not awaited); adding a role patches the
// held settings instead. Reloaded on every change of this profile and after
// every reconnect of the broker. One per profile id, shared while screens
// show it.
class NotificationProfileSettingsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using Settings = NotificationProfileSettingsDto;

    static std::shared_ptr<NotificationProfileSettingsRepo> acquire(const QString &profileId);
    NotificationProfileSettingsRepo(InternalTag, QString profileId);

    ReactiveProperty<DataState<Settings>> settingsState{DataState<Settings>::loading()};

    const QString &profileId() const { return _profileId; }
    // The settings held, none while loading or after a failed load.
    std::optional<Settings> settings() const { return settingsState.value().data(); }

    // Loads again without showing progress first; true when the settings came.
    QCoro::Task<bool> refresh();

    QCoro::Task<NetworkResponse<NotificationCategorySettingsResponseDto>> getCategorySettings(QString categoryId);
    QCoro::Task<NetworkResponse<void>> updateCategorySetting(QString categoryId,
                                                             NotificationCategorySettingsUpdateDto update);
    QCoro::Task<NetworkResponse<void>> resetSettingsToParent(QString categoryId);
    QCoro::Task<bool> addEscalation(int level);
    QCoro::Task<bool> deleteEscalation(int level);
    QCoro::Task<bool> updateNotificationDelayInterval(QString categoryId, int level, int delayInSeconds);
    QCoro::Task<NetworkResponse<void>> assignRole(QString categoryId, int escalationLevel, QString role);
    QCoro::Task<bool> unassignRole(QString categoryId, int escalationLevel, QString role);
    QCoro::Task<NetworkResponse<void>> addRole(QString role);
    QCoro::Task<NetworkResponse<void>> deleteRole(QString role);

    // "api/config/notificationprofiles/<profile id>".
    static QString topicOf(const QString &profileId);

protected:
    void disposeRepo() override;

private:
    // The write, then a reload on success or 409.
    template <typename Write>
    QCoro::Task<NetworkResponse<void>> _writeThenReload(Write write);

    const QString _profileId;
};
