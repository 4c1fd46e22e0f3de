#pragma once

#include "api/rest/RestHttpResponse.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <any>
#include <optional>
#include <type_traits>

// What every REST operation returns: the HTTP response, a body of the
// operation's declared type (or none) and an error (or none). T is the body
// type; RestResponse<void> is an operation without declared result, whose
// body, when there is one, is the answer's JSON (or its text as a JSON string).
// The chain itself works on RestResponse<std::any>.
template <typename T>
class RestResponse
{
public:
    using Body = std::conditional_t<std::is_void_v<T>, nlohmann::ordered_json, T>;

    RestResponse() = default;
    explicit RestResponse(RestHttpResponse http, std::optional<Body> body = std::nullopt,
                          std::optional<QString> error = std::nullopt)
        : _http(std::move(http)), _body(std::move(body)), _error(std::move(error))
    {
    }

    // A response made by the chain, not by the server: the status, an empty
    // text and the error.
    static RestResponse synthetic(int statusCode, std::optional<QString> error)
    {
        return RestResponse(RestHttpResponse::synthetic(statusCode), std::nullopt, std::move(error));
    }

    // The guard's 503: the text stands in the answer only, there is no error.
    static RestResponse unavailable(const QString &text)
    {
        return RestResponse(RestHttpResponse::synthetic(503, text));
    }

    int statusCode() const { return _http.statusCode; }
    bool isSuccessful() const { return _http.statusCode >= 200 && _http.statusCode <= 299; }
    const RestHttpResponse &http() const { return _http; }
    const QString &bodyText() const { return _http.text; }
    const QByteArray &rawBytes() const { return _http.rawBytes; }
    const std::optional<Body> &body() const { return _body; }
    std::optional<Body> &body() { return _body; }
    const std::optional<QString> &error() const { return _error; }
    // For NetworkResponse::from.
    std::optional<QString> errorText() const { return _error; }

    // The typed response of an untyped one whose body the converter made a Body.
    static RestResponse fromAny(RestResponse<std::any> &&any)
        requires(!std::is_same_v<T, std::any>)
    {
        std::optional<Body> body;
        if (any.body()) {
            if (Body *typed = std::any_cast<Body>(&*any.body()))
                body = std::move(*typed);
        }
        return RestResponse(any.http(), std::move(body), any.error());
    }

private:
    RestHttpResponse _http;
    std::optional<Body> _body;
    std::optional<QString> _error;
};
