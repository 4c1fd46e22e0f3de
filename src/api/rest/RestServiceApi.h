#pragma once

#include "api/rest/RestAuthenticator.h"
#include "api/rest/RestClient.h"
#include "api/rest/RestInterceptor.h"

#include <QList>
#include <QUrl>

#include <memory>

// A service object: it holds exactly one runtime client, never shared, and
// its operations (static RestOperation members of the derived class) send
// through it.
class RestServiceApi
{
public:
    explicit RestServiceApi(std::shared_ptr<RestClient> client) : _client(std::move(client)) {}
    virtual ~RestServiceApi() = default;

    RestServiceApi(const RestServiceApi &) = delete;
    RestServiceApi &operator=(const RestServiceApi &) = delete;

    RestClient &client() const { return *_client; }

    // The largest answer its runtime client reads; a service whose answers
    // are smaller by nature sets its own.
    static constexpr qint64 largestAnswer = RestClient::defaultLargestAnswer;

protected:
    // A new service object of type Api over a new runtime client.
    template <class Api>
    static std::shared_ptr<Api> _make(std::shared_ptr<RestAuthenticator> authenticator, QUrl baseUrl,
                                      QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return std::make_shared<Api>(RestClient::create(std::move(baseUrl), std::move(interceptors),
                                                        std::move(authenticator), Api::largestAnswer));
    }

private:
    std::shared_ptr<RestClient> _client;
};
