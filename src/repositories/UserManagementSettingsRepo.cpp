/*
 * Loads the authentication settings into settingsState at the start, on each change message and
 * after a reconnect, and writes edited ones back to the server.
 */
#include "repositories/UserManagementSettingsRepo.h"

#include "api/ApiMgr.h"

namespace {

UserManagementApiClient &client()
{
    return ApiMgr::instance().userManagementApiClient;
}

} // namespace

std::shared_ptr<UserManagementSettingsRepo> UserManagementSettingsRepo::acquire()
{
    return acquireShared<UserManagementSettingsRepo>(
        [] { return std::make_shared<UserManagementSettingsRepo>(InternalTag{}); });
}

UserManagementSettingsRepo::UserManagementSettingsRepo(InternalTag) : RepoBase({SystemServiceType::usermanagement})
{
    start({.topics = {topic}, .onUpdateOrReconnect = [this] { _loadData(); }, .load = [this] { _loadData(); }});
}

void UserManagementSettingsRepo::disposeRepo()
{
    settingsState.dispose();
}

QCoro::Task<NetworkResponse<void>> UserManagementSettingsRepo::refresh()
{
    // Replaces the state, so settings() gives none until the load ends. Reloads from messages and
    // reconnects skip this step and call _loadData directly.
    settingsState.setValue(DataState<Model>::loading());
    return _loadData();
}

QCoro::Task<NetworkResponse<void>> UserManagementSettingsRepo::_loadData()
{
    return loadInto(settingsState, [] { return client().getUserManagementSettings(); }, Model::fromDto);
}

QCoro::Task<NetworkResponse<void>> UserManagementSettingsRepo::updateSettings(Model model)
{
    // The request holds its own converted copy, while the model itself is what gets published
    // after a successful write.
    return writeThenPublish([dto = model.toDto()] { return client().updateUserManagementSettings(dto); },
                            settingsState, model);
}
