#pragma once

#include "api/rest/RestServiceApi.h"

#include <chrono>

// The health monitor's service object. It is built and re-addressed like the
// others but has no operation: the monitor's records arrive over MQTT only.
class HealthMonitorApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{8};
    static constexpr bool monitorResponses = true;
    static constexpr bool hasAuthenticator = true;

    static std::shared_ptr<HealthMonitorApi> create(std::shared_ptr<RestAuthenticator> authenticator, QUrl baseUrl,
                                                    QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<HealthMonitorApi>(std::move(authenticator), std::move(baseUrl), std::move(interceptors));
    }
};
