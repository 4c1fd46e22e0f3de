/*
 * Fetches topology data by passing small lambdas to guardedApiCall, which supplies the service
 * object they call. Ids are captured by copy, since the request may outlast the caller's strings.
 */
#include "api/clients/TopologyApiClient.h"

using Api = TopologyApi;

QCoro::Task<RestResponse<TopologyDto>> TopologyApiClient::getMyTopology()
{
    return guardedApiCall(_api, [](Api &api) { return Api::topologyMyGet(api); });
}

QCoro::Task<RestResponse<TopologyDto>> TopologyApiClient::getMyFacility(const QString &facilityId)
{
    return guardedApiCall(_api, [facilityId](Api &api) { return Api::topologyMyfacilityFacilityIdGet(api, facilityId); });
}

QCoro::Task<RestResponse<TopologyDto>> TopologyApiClient::getMyUnit(const QString &unitId)
{
    return guardedApiCall(_api, [unitId](Api &api) { return Api::topologyMyunitUnitIdGet(api, unitId); });
}

QCoro::Task<RestResponse<TopologyDto>> TopologyApiClient::getRequestedLocations(const QStringList &locationIds)
{
    // Built before the guard is entered, so the lambda needs only the finished record and not the
    // caller's list.
    MyAssignmentsRequestDto request;
    // Order and duplicates are kept: "a", "b", "a" gives three entries. An empty list is not
    // caught here; the request is still made, with no ids in it.
    for (const QString &id : locationIds)
        request.locationIds.push_back(id.toStdString());
    return guardedApiCall(_api, [request](Api &api) { return Api::topologyMyassignPost(api, request); });
}

QCoro::Task<RestResponse<TopologyDto>> TopologyApiClient::getConfigurationTopology()
{
    // Same answer type as getMyTopology, but from /topology/settings, so the two methods are not
    // substitutes for one another.
    return guardedApiCall(_api, [](Api &api) { return Api::topologySettingsGet(api); });
}

QCoro::Task<RestResponse<std::vector<RoleDto>>> TopologyApiClient::getRolesForLocation(const QString &locationId)
{
    return guardedApiCall(_api, [locationId](Api &api) { return Api::topologyLocationIdRolesGet(api, locationId); });
}

QCoro::Task<RestResponse<std::vector<LocationIdAndTypeDto>>> TopologyApiClient::getPublicAnnouncementLocations()
{
    return guardedApiCall(_api, [](Api &api) { return Api::topologyMyannouncementsGet(api); });
}
