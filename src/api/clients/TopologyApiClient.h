/*
 * Declares the awaitable reads of the location tree, the roles and the announcement locations.
 * There is no caching in this class: asking twice makes two guarded calls.
 */
#pragma once

#include "api/clients/TopologyApi.h"
#include "api/rest/ApiClientBase.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

using TopologyApiClientFactory = ApiClientFactory<TopologyApi>;

// The topology client: the user's enterprise, facilities, units, rooms and
// roles. 5 s time limit.
class TopologyApiClient : public ApiClientBase<TopologyApi>
{
public:
    QCoro::Task<RestResponse<TopologyDto>> getMyTopology();
    QCoro::Task<RestResponse<TopologyDto>> getMyFacility(const QString &facilityId);
    QCoro::Task<RestResponse<TopologyDto>> getMyUnit(const QString &unitId);
    // Takes ids of any mix of locations in one list, while getMyFacility and getMyUnit take a
    // single id of one kind.
    QCoro::Task<RestResponse<TopologyDto>> getRequestedLocations(const QStringList &locationIds);
    QCoro::Task<RestResponse<TopologyDto>> getConfigurationTopology();
    QCoro::Task<RestResponse<std::vector<RoleDto>>> getRolesForLocation(const QString &locationId);
    QCoro::Task<RestResponse<std::vector<LocationIdAndTypeDto>>> getPublicAnnouncementLocations();
};
