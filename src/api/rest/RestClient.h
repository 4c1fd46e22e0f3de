#pragma once

#include "api/rest/JsonSerializableConverter.h"
#include "api/rest/RestAuthenticator.h"
#include "api/rest/RestInterceptor.h"
#include "api/rest/RestOutcome.h"
#include "api/rest/RestRequest.h"
#include "api/rest/RestResultItem.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <any>
#include <functional>
#include <memory>
#include <variant>

class CurlHttpClient;

// The runtime client of one service object: its base address, its
// interceptors, its authenticator (or none) and an HTTP client of its own.
// A request runs, from the outside in: request conversion, the interceptors in
// list order, the authenticator step, response conversion, the HTTP call.
// Every answer that arrives, whatever its status, becomes a response; only
// failures are failures. Disposing aborts the exchanges in flight and refuses
// every call still under way with a state failure.
//
// An answer larger than `largestAnswer` bytes (announced or as it comes) is
// not read to its end: the exchange is aborted and fails, so a broken or
// hostile server cannot make the program hold and parse without bound.
class RestClient : public std::enable_shared_from_this<RestClient>
{
public:
    using ResponseConversion = std::function<RestOutcome<std::any>(RestResponse<std::any> &&)>;

    // Far above any real answer: a sound of the largest size the program
    // accepts (5 MB) comes base64-encoded in about 7 MB.
    static constexpr qint64 defaultLargestAnswer = 16 * 1024 * 1024;

    static std::shared_ptr<RestClient> create(QUrl baseUrl, QList<std::shared_ptr<RestInterceptor>> interceptors,
                                              std::shared_ptr<RestAuthenticator> authenticator,
                                              qint64 largestAnswer = defaultLargestAnswer);
    ~RestClient();

    RestClient(const RestClient &) = delete;
    RestClient &operator=(const RestClient &) = delete;

    const QUrl &baseUrl() const { return _baseUrl; }
    const QList<std::shared_ptr<RestInterceptor>> &interceptors() const { return _interceptors; }
    const std::shared_ptr<RestAuthenticator> &authenticator() const { return _authenticator; }
    bool isDisposed() const { return _disposed; }
    qint64 largestAnswer() const { return _largestAnswer; }

    // Sends the request and converts a successful answer into Result (void:
    // no declared result; std::vector<R>: a list of R).
    template <class Result>
    QCoro::Task<RestOutcome<Result>> send(RestRequest request);

    QCoro::Task<RestOutcome<std::any>> sendUntyped(RestRequest request, ResponseConversion conversion);

    void dispose();

private:
    RestClient(QUrl baseUrl, QList<std::shared_ptr<RestInterceptor>> interceptors,
               std::shared_ptr<RestAuthenticator> authenticator, qint64 largestAnswer);

    QCoro::Task<RestOutcome<std::any>> _proceed(qsizetype index, RestRequest request, ResponseConversion conversion);
    QCoro::Task<RestOutcome<std::any>> _authenticate(RestRequest request, ResponseConversion conversion);
    QCoro::Task<RestOutcome<std::any>> _exchange(RestRequest request, ResponseConversion conversion);
    QCoro::Task<std::variant<RestHttpResponse, RestFailure>> _httpCall(RestRequest request);

    const QUrl _baseUrl;
    const QList<std::shared_ptr<RestInterceptor>> _interceptors;
    const std::shared_ptr<RestAuthenticator> _authenticator;
    const qint64 _largestAnswer;
    JsonSerializableConverter _converter;
    CurlHttpClient *_http = nullptr;
    bool _disposed = false;
};

template <class Result>
QCoro::Task<RestOutcome<Result>> RestClient::send(RestRequest request)
{
    auto self = shared_from_this();
    RestOutcome<std::any> outcome = co_await sendUntyped(std::move(request), [](RestResponse<std::any> &&response) {
        return JsonSerializableConverter::convertResponse<Result, typename RestResultItem<Result>::type>(
            std::move(response));
    });
    co_return RestOutcome<Result>::fromAny(std::move(outcome));
}
