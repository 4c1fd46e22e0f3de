/*
 * Holds the list of notification profiles and creates and deletes them on the server. The writes
 * do not edit the list: they hand writeThenReload a refresh, which fetches the whole list again.
 */
#include "repositories/AllNotificationProfilesRepo.h"

#include "api/ApiMgr.h"

namespace {

NotificationServiceApiClient &client()
{
    return ApiMgr::instance().notificationServiceApiClient;
}

} // namespace

std::shared_ptr<AllNotificationProfilesRepo> AllNotificationProfilesRepo::acquire()
{
    return acquireShared<AllNotificationProfilesRepo>(
        [] { return std::make_shared<AllNotificationProfilesRepo>(InternalTag{}); });
}

AllNotificationProfilesRepo::AllNotificationProfilesRepo(InternalTag) : RepoBase({SystemServiceType::notificationservice})
{
    start({.topics = {topic}, .onUpdateOrReconnect = [this] { refresh(); }, .load = [this] { refresh(); }});
}

void AllNotificationProfilesRepo::disposeRepo()
{
    profilesState.dispose();
}

QCoro::Task<bool> AllNotificationProfilesRepo::refresh()
{
    // Set before the request starts, so the earlier list is out of the state while a reload runs.
    profilesState.setValue(DataState<Profiles>::loading());
    auto loading = loadInto(profilesState, [] { return client().getNotificationProfiles(); });
    const NetworkResponse<void> result = co_await loading;
    co_return result.success;
}

QCoro::Task<NetworkResponse<QString>> AllNotificationProfilesRepo::createNewProfile(QString name)
{
    auto writing = writeThenReload([name] { return client().createNotificationProfile(name); }, [this] { refresh(); });
    NetworkResponse<QString> written = co_await writing;
    // A failed creation goes back unchanged, with its own status and error.
    if (!written.success)
        co_return written;
    // A success without a body becomes an empty string, so the body is present after every
    // success.
    co_return NetworkResponse<QString>(true, 0, std::nullopt, written.body.value_or(QString()));
}

QCoro::Task<NetworkResponse<void>> AllNotificationProfilesRepo::deleteProfile(QString profileId)
{
    return writeThenReload([profileId] { return client().deleteNotificationProfile(profileId); },
                           [this] { refresh(); });
}
