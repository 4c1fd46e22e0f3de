/*
 * Keeps the settings of one notification profile in `settingsState` and sends changes to the
 * notification service. The first load, a message on the profile's topic and a reconnect all end
 * in refresh(). Most writes go through _writeThenReload, which fetches the settings again, whereas
 * addRole patches the held settings itself. getCategorySettings only passes an answer on and
 * leaves the state alone.
 */
#include "repositories/NotificationProfileSettingsRepo.h"

#include "api/ApiMgr.h"

namespace {

NotificationServiceApiClient &client()
{
    return ApiMgr::instance().notificationServiceApiClient;
}

constexpr int conflict = 409;

} // namespace

std::shared_ptr<NotificationProfileSettingsRepo> NotificationProfileSettingsRepo::acquire(const QString &profileId)
{
    return acquireShared<NotificationProfileSettingsRepo>(
        [profileId] { return std::make_shared<NotificationProfileSettingsRepo>(InternalTag{}, profileId); }, profileId);
}

// Settings of a profile change only through the configuration screens, whose
// writes go through the notification service; its availability is not
// followed here, only the broker's.
NotificationProfileSettingsRepo::NotificationProfileSettingsRepo(InternalTag, QString profileId)
    : RepoBase(QList<SystemServiceType>{}), _profileId(std::move(profileId))
{
    // Reads the member, because the parameter was moved from in the initializer list. The content
    // of a message is not looked at: each one simply causes a full reload.
    start({.topics = {topicOf(_profileId)}, .onUpdateOrReconnect = [this] { refresh(); }, .load = [this] { refresh(); }});
}

QString NotificationProfileSettingsRepo::topicOf(const QString &profileId)
{
    return QStringLiteral("api/config/notificationprofiles/") + profileId;
}

void NotificationProfileSettingsRepo::disposeRepo()
{
    settingsState.dispose();
}

QCoro::Task<bool> NotificationProfileSettingsRepo::refresh()
{
    // The request is made before loadInto first waits, while this is alive.
    auto loading = loadInto(settingsState, [this] { return client().getNotificationProfileDetails(_profileId); });
    const NetworkResponse<void> result = co_await loading;
    co_return result.success;
}

// The predicate picks the failures that reload too: 409 gives true, so the settings are fetched
// again, while 500 gives false and leaves them as they are. The caller gets the failure in both
// cases.
template <typename Write>
QCoro::Task<NetworkResponse<void>> NotificationProfileSettingsRepo::_writeThenReload(Write write)
{
    // A conflict means the profile changed under the screen: show the
    // server's settings, and report the failure.
    return writeThenReload(std::move(write), [this] { refresh(); },
                           [](int statusCode) { return statusCode == conflict; });
}

QCoro::Task<NetworkResponse<NotificationCategorySettingsResponseDto>>
NotificationProfileSettingsRepo::getCategorySettings(QString categoryId)
{
    auto asking = client().getNotificationCategorySettings(_profileId, categoryId);
    const auto response = co_await asking;
    // The answer is not stored, so each call asks the server again, and a failure reaches the
    // caller inside the response.
    co_return NetworkResponse<NotificationCategorySettingsResponseDto>::from(response);
}

QCoro::Task<NetworkResponse<void>> NotificationProfileSettingsRepo::updateCategorySetting(
    QString categoryId, NotificationCategorySettingsUpdateDto update)
{
    // This function is no coroutine: it hands on the task of the write, and its parameters end
    // when it returns. The lambda therefore owns copies of the profile id and the arguments.
    return _writeThenReload([id = _profileId, categoryId, update] {
        return client().updateNotificationCategorySettings(id, categoryId, update);
    });
}

QCoro::Task<NetworkResponse<void>> NotificationProfileSettingsRepo::resetSettingsToParent(QString categoryId)
{
    // The write returns no settings, so the values that hold after the reset become known only
    // through the reload.
    return _writeThenReload([id = _profileId, categoryId] { return client().resetCategorySettings(id, categoryId); });
}

QCoro::Task<bool> NotificationProfileSettingsRepo::addEscalation(int level)
{
    // Reduces the response to a bool, so the status code is lost here: a conflict looks like any
    // other failure to the caller, though the reload still follows it.
    auto writing = _writeThenReload([id = _profileId, level] { return client().addEscalationLevelToProfile(id, level); });
    const NetworkResponse<void> result = co_await writing;
    co_return result.success;
}

QCoro::Task<bool> NotificationProfileSettingsRepo::deleteEscalation(int level)
{
    auto writing = _writeThenReload(
        [id = _profileId, level] { return client().removeEscalationLevelFromProfile(id, level); });
    const NetworkResponse<void> result = co_await writing;
    co_return result.success;
}

QCoro::Task<bool> NotificationProfileSettingsRepo::updateNotificationDelayInterval(QString categoryId, int level,
                                                                                  int delayInSeconds)
{
    // Level and seconds are passed on as given; a refusal by the service comes back as false.
    auto writing = _writeThenReload([id = _profileId, categoryId, level, delayInSeconds] {
        return client().updateNotificationDelayInterval(id, categoryId, level, delayInSeconds);
    });
    const NetworkResponse<void> result = co_await writing;
    co_return result.success;
}

QCoro::Task<NetworkResponse<void>> NotificationProfileSettingsRepo::assignRole(QString categoryId, int escalationLevel,
                                                                              QString role)
{
    return _writeThenReload([id = _profileId, categoryId, escalationLevel, role] {
        return client().assignRole(id, categoryId, escalationLevel, role);
    });
}

QCoro::Task<bool> NotificationProfileSettingsRepo::unassignRole(QString categoryId, int escalationLevel, QString role)
{
    auto writing = _writeThenReload([id = _profileId, categoryId, escalationLevel, role] {
        return client().unassignRole(id, categoryId, escalationLevel, role);
    });
    const NetworkResponse<void> result = co_await writing;
    co_return result.success;
}

QCoro::Task<NetworkResponse<void>> NotificationProfileSettingsRepo::addRole(QString role)
{
    // Adds the role to the held settings after the write instead of fetching them all again.
    return writeThenPatch([id = _profileId, role] { return client().addRoleToProfile(id, role); },
                          [this, role] {
                              const DataState<Settings> &state = settingsState.value();
                              // While there is no data, there is no list to append to; the next
                              // successful load brings the roles.
                              if (!state.hasData())
                                  return;
                              // Patches a copy, since the published value is const and setValue
                              // replaces it. Roles [a, b] plus c are published as [a, b, c].
                              Settings patched = *state.data();
                              patched.abstractRoles.push_back(role.toStdString());
                              settingsState.setValue(DataState<Settings>::withData(std::move(patched)));
                          });
}

QCoro::Task<NetworkResponse<void>> NotificationProfileSettingsRepo::deleteRole(QString role)
{
    // Unlike addRole, this reloads, so whatever else the server changed along with the role is
    // shown too.
    return _writeThenReload([id = _profileId, role] { return client().removeRoleFromProfile(id, role); });
}
