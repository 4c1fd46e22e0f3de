#pragma once

#include "api/rest/ApiClientFactoryBase.h"
#include "api/rest/ApiRequestExceptionInterceptor.h"
#include "api/rest/RestInterceptor.h"
#include "core/ServiceLocator.h"

#include <QList>
#include <QString>

#include <memory>

// Builds a service's REST service object with its request chain: the
// access-token injector, an exception interceptor with the service's time
// limit, and, unless the service has none, the authenticator. The values come
// from the service object class: `timeLimit`, `monitorResponses` and
// `hasAuthenticator`. The factory of each service is one instance: the one
// registered with the service locator, if any, else its own.
template <class Api>
class ApiClientFactory : public ApiClientFactoryBase
{
public:
    static ApiClientFactory &instance()
    {
        static const std::shared_ptr<ApiClientFactory> factory =
            ServiceLocator::getOrCreate<ApiClientFactory>([] { return _internal(); });
        return *factory;
    }

    // `injector` may be null (no token source yet): the chain then has the
    // exception interceptor only.
    std::shared_ptr<Api> create(const QString &baseUrl, std::shared_ptr<RestInterceptor> injector) const
    {
        QList<std::shared_ptr<RestInterceptor>> interceptors;
        if (injector)
            interceptors.append(std::move(injector));
        interceptors.append(std::make_shared<ApiRequestExceptionInterceptor>(Api::timeLimit, Api::monitorResponses));
        QUrl url = parseBaseUrl(baseUrl);
        if constexpr (Api::hasAuthenticator)
            return Api::create(makeAuthenticator(), std::move(url), std::move(interceptors));
        else
            return Api::create(std::move(url), std::move(interceptors));
    }

private:
    ApiClientFactory() = default;
    static ApiClientFactory *_internal() { return new ApiClientFactory; }
};
