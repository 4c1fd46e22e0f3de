/*
 * Describes the topology service's read operations as compile-time constants and builds the
 * service object they are called with. The location tree comes back as a TopologyDto whether it is
 * asked for whole, by unit, by facility or by a list of ids, so callers can handle these answers
 * alike. Roles and announcement locations come back as vectors instead.
 */
#pragma once

#include "api/rest/RestOperation.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/TopologyRecords.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

// The topology service's service object: the user's locations and the roles defined at them.
class TopologyApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{5};
    static constexpr bool monitorResponses = true;
    static constexpr bool hasAuthenticator = true;

    static std::shared_ptr<TopologyApi> create(std::shared_ptr<RestAuthenticator> authenticator, QUrl baseUrl,
                                    QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<TopologyApi>(std::move(authenticator), std::move(baseUrl), std::move(interceptors));
    }

    static constexpr RestOperation<TopologyDto> topologyMyGet{"GET", "/topology/my"};
    // The name in the list must match the placeholder in the path; unitId "u1" gives
    // /topology/myunit/u1.
    static constexpr RestOperation<TopologyDto, RestNoBody, QString> topologyMyunitUnitIdGet{
        "GET", "/topology/myunit/{unitId}", {"unitId"}};
    static constexpr RestOperation<TopologyDto, RestNoBody, QString> topologyMyfacilityFacilityIdGet{
        "GET", "/topology/myfacility/{facilityId}", {"facilityId"}};
    // A POST that reads: the wanted ids travel in the body, wrapped in a record, unlike the bare
    // array of patientBylocationPost.
    static constexpr RestOperation<TopologyDto, MyAssignmentsRequestDto> topologyMyassignPost{"POST",
                                                                                           "/topology/myassign"};
    static constexpr RestOperation<TopologyDto> topologySettingsGet{"GET", "/topology/settings"};
    // The id stands in the middle of the path, so location "r5" gives /topology/r5/roles.
    static constexpr RestOperation<std::vector<RoleDto>, RestNoBody, QString> topologyLocationIdRolesGet{
        "GET", "/topology/{locationId}/roles", {"locationId"}};
    static constexpr RestOperation<std::vector<LocationIdAndTypeDto>> topologyMyannouncementsGet{
        "GET", "/topology/myannouncements"};
};
