#pragma once

#include "api/clients/HealthMonitorApi.h"
#include "api/rest/ApiClientBase.h"

using HealthMonitorApiClientFactory = ApiClientFactory<HealthMonitorApi>;

// The health monitor's client: built and re-addressed with the others; it
// sends nothing.
class HealthMonitorApiClient : public ApiClientBase<HealthMonitorApi>
{
};
