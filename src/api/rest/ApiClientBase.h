#pragma once

#include "api/rest/ApiClientFactory.h"
#include "api/rest/ApiClientGuard.h"

#include <QString>

#include <memory>
#include <utility>

// What every service client holds: its current REST service object, none
// until the first updateUrl with an address.
template <class Api>
class ApiClientBase : public ApiClientGuard
{
public:
    // Builds a new service object for baseUrl and disposes the old one, whose
    // calls still under way end as 503 "Service unavailable: API client
    // disposed". The new object is in place before the old one's callers
    // resume, so whatever they start next uses it. Without an address (no
    // server set up yet, or one that does not parse) there is no service
    // object: calls answer 503 as a service that is not set up, not as a
    // request that failed on its way.
    void updateUrl(const QString &baseUrl, std::shared_ptr<RestInterceptor> injector)
    {
        std::shared_ptr<Api> next = ApiClientFactoryBase::parseBaseUrl(baseUrl).isEmpty()
                                        ? nullptr
                                        : ApiClientFactory<Api>::instance().create(baseUrl, std::move(injector));
        std::shared_ptr<Api> previous = std::exchange(_api, std::move(next));
        if (previous)
            previous->client().dispose();
    }

    const std::shared_ptr<Api> &api() const { return _api; }

protected:
    std::shared_ptr<Api> _api;
};
