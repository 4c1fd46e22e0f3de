/*
 * Loads the roles of one location into rolesState. It names no update topic, so the roles are
 * fetched at the start, after a reconnect and on refresh(), and a change on the server in between
 * stays unseen until the next of these.
 */
#include "repositories/SpecificLocationRolesRepo.h"

#include "api/ApiMgr.h"

std::shared_ptr<SpecificLocationRolesRepo> SpecificLocationRolesRepo::acquire(const QString &locationId)
{
    return acquireShared<SpecificLocationRolesRepo>(
        [locationId] { return std::make_shared<SpecificLocationRolesRepo>(InternalTag{}, locationId); }, locationId);
}

SpecificLocationRolesRepo::SpecificLocationRolesRepo(InternalTag, QString locationId)
    : RepoBase({SystemServiceType::topology}), _locationId(std::move(locationId))
{
    start({.onReconnect = [this] { _loadLocationRoles(); }, .load = [this] { _loadLocationRoles(); }});
}

void SpecificLocationRolesRepo::disposeRepo()
{
    rolesState.dispose();
}

QCoro::Task<void> SpecificLocationRolesRepo::refresh()
{
    auto loading = _loadLocationRoles();
    // The result is dropped here; a failure shows as the error state in rolesState.
    co_await std::move(loading);
}

QCoro::Task<NetworkResponse<void>> SpecificLocationRolesRepo::_loadLocationRoles()
{
    return loadInto(rolesState,
                    [id = _locationId] { return ApiMgr::instance().topologyApiClient.getRolesForLocation(id); });
}
