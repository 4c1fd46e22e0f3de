/*
 * Loads the system-wide settings record over REST into settingsState and follows its update topic.
 * The first load, the update and reconnect reactions and refresh() all run _loadData(), and an
 * answer is published only while no newer load has started. updateSettings() puts the model it
 * sent into the same state instead of fetching it back.
 */
#include "repositories/NotificationSystemSettingsRepo.h"

#include "api/ApiMgr.h"

namespace {

NotificationServiceApiClient &client()
{
    return ApiMgr::instance().notificationServiceApiClient;
}

} // namespace

std::shared_ptr<NotificationSystemSettingsRepo> NotificationSystemSettingsRepo::acquire()
{
    return acquireShared<NotificationSystemSettingsRepo>(
        [] { return std::make_shared<NotificationSystemSettingsRepo>(InternalTag{}); });
}

NotificationSystemSettingsRepo::NotificationSystemSettingsRepo(InternalTag)
    : RepoBase({SystemServiceType::notificationservice})
{
    start({.topics = {topic}, .onUpdateOrReconnect = [this] { _loadData(); }, .load = [this] { _loadData(); }});
}

void NotificationSystemSettingsRepo::disposeRepo()
{
    settingsState.dispose();
}

QCoro::Task<NetworkResponse<void>> NotificationSystemSettingsRepo::refresh()
{
    // The reactions skip this step, so after an update message the held settings stay visible
    // until the new answer replaces them.
    settingsState.setValue(DataState<Model>::loading());
    return _loadData();
}

// A 2xx answer without a body is an error state, not a state without data
// that would show progress for ever.
QCoro::Task<NetworkResponse<void>> NotificationSystemSettingsRepo::_loadData()
{
    return loadInto(settingsState, [] { return client().getNotificationSystemSettings(); },
                    [](const NotificationSystemSettingsResponseDto &dto) { return *Model::fromDto(dto); });
}

QCoro::Task<NetworkResponse<void>> NotificationSystemSettingsRepo::updateSettings(Model model)
{
    // A failed write leaves settingsState untouched.
    return writeThenPublish([dto = model.toDto()] { return client().updateNotificationSystemSettings(dto); },
                            settingsState, model);
}
