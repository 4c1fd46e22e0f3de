#pragma once

#include "api/wire/ProfileRecords.h"
#include "api/wire/WireJsonObject.h"
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/ReactiveProperty.h"
#include "repositories/RepoBase.h"
#include "repositories/WaitForDataRefresh.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// Which notification profiles one location implements, how each profile's
// abstract roles map to the location's roles, and the location's default
// profile. Reloaded on every change of the location's configuration and
// after every reconnect; writes answer once the reload that confirms them
// has ended.
class LocationNotificationSettingsRepo : public RepoBase, public WaitForDataRefresh
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using Settings = LocationNotificationSettingDto;

    static std::shared_ptr<LocationNotificationSettingsRepo> acquire(const QString &locationId);
    LocationNotificationSettingsRepo(InternalTag, QString locationId);

    // Loading until the first load ends; later loads show no progress.
    ReactiveProperty<DataState<Settings>> settingsState{DataState<Settings>::loading()};

    const QString &locationId() const { return _locationId; }

    // Completes when the load has ended.
    QCoro::Task<void> refresh();

    // Each answers once the change is confirmed: ok when the reload after the
    // server's update brought fresh data, 408 when none came within 5 s, the
    // write's own failure when the server refused it. While updates cannot
    // arrive (or the location has no topic) it reloads at once instead of
    // waiting.
    //
    // `roleMapping`: for each abstract role of the profile, an array of the
    // location's role ids. Adds the profile when the location lacks it.
    QCoro::Task<NetworkResponse<void>> addOrUpdateProfile(QString profileId, WireJsonObject roleMapping);
    QCoro::Task<NetworkResponse<void>> setDefaultProfile(QString profileId);
    QCoro::Task<NetworkResponse<void>> removeProfile(QString profileId);

    // ["api", "config", "locations", id]; none for an unsafe id.
    static std::optional<QString> topicOf(const QString &locationId);

protected:
    void disposeRepo() override;

private:
    QCoro::Task<NetworkResponse<void>> _refreshSettings();
    template <typename Write>
    QCoro::Task<NetworkResponse<void>> _confirmed(Write write);

    const QString _locationId;
    // An id that is no safe topic segment follows no topic.
    bool _hasTopic = false;
};
