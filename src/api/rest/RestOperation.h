#pragma once

#include "api/rest/JsonReaderMap.h"
#include "api/rest/RestClient.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/WireEnum.h"
#include "api/wire/WireRecord.h"

#include <nlohmann/json.hpp>

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The body type of an operation that sends none.
struct RestNoBody
{
};

// The text of a path or query parameter: identifiers as they are, integers in
// decimal, enum members as their integer wire value (none for
// swaggerGeneratedUnknown, which leaves a query parameter out).
inline std::optional<QString> restParameterText(const QString &value) { return value; }
inline std::optional<QString> restParameterText(std::int64_t value) { return QString::number(value); }
inline std::optional<QString> restParameterText(int value) { return QString::number(value); }
template <WireEnumType E>
std::optional<QString> restParameterText(E value)
{
    const auto wire = WireEnum<E>::wireValue(value);
    return wire ? std::optional<QString>(QString::number(*wire)) : std::nullopt;
}

// A request body as JSON: a record by its writer, a list as an array.
template <class R>
    requires requires(const R &r) { r.toJson(); }
nlohmann::ordered_json restBodyJson(const R &record)
{
    return record.toJson();
}
inline nlohmann::ordered_json restBodyJson(const QStringList &texts)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const QString &text : texts)
        array.push_back(text.toStdString());
    return array;
}
template <class R>
nlohmann::ordered_json restBodyJson(const std::vector<R> &list)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const R &element : list)
        array.push_back(restBodyJson(element));
    return array;
}

// One REST operation, described once: its method, its path with parameters
// in braces, and the names of its parameters in argument order; a parameter
// whose name is not in the path is a query parameter. Result is the declared
// result (a record, std::vector of a record, QString for text, std::int64_t,
// or void for none), Body the body type (RestNoBody for none).
//
//     static constexpr RestOperation<NotificationDetailsDto, RestNoBody, QString>
//         notificationsNotificationIdDetailsGet{"GET", "/notifications/{notificationId}/details", {"notificationId"}};
//     ...
//     NotificationServiceApi::notificationsNotificationIdDetailsGet(api, notificationId);
//
// The operation's name is derived from its path and method, and the path's
// placeholders are checked against the parameter names, at compile time.
template <class Result, class Body = RestNoBody, class... Params>
class RestOperation
{
public:
    using ResultType = Result;
    using Item = typename RestResultItem<Result>::type;
    static constexpr std::size_t parameterCount = sizeof...(Params);

    consteval RestOperation(std::string_view method, std::string_view path,
                            std::array<std::string_view, parameterCount> parameters = {})
        : _method(method), _path(path), _parameters(parameters)
    {
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '}')
                throw "a '}' without '{' in the path";
            if (path[i] != '{')
                continue;
            const std::size_t close = path.find('}', i);
            if (close == std::string_view::npos)
                throw "a '{' without '}' in the path";
            const std::string_view name = path.substr(i + 1, close - i - 1);
            bool found = false;
            for (std::size_t k = 0; k < parameterCount; ++k) {
                if (parameters[k] == name) {
                    _inPath[k] = true;
                    found = true;
                }
            }
            if (!found)
                throw "a path placeholder that names no parameter";
            i = close;
        }
        _deriveName();
    }

    // The operation's name: the path's words in order, hyphens and braces
    // dropped, each word after the first capitalised, then the method in
    // title case (GET /config/profiles/{profileId} is configProfilesProfileIdGet).
    constexpr std::string_view name() const { return std::string_view(_name.data(), _nameSize); }
    constexpr std::string_view method() const { return _method; }
    constexpr std::string_view path() const { return _path; }

    QCoro::Task<RestOutcome<Result>> operator()(RestServiceApi &api, const Params &...params) const
        requires std::is_same_v<Body, RestNoBody>
    {
        return _send(api, std::nullopt, params...);
    }

    QCoro::Task<RestOutcome<Result>> operator()(RestServiceApi &api, const Params &...params, const Body &body) const
        requires(!std::is_same_v<Body, RestNoBody>)
    {
        return _send(api, restBodyJson(body), params...);
    }

    // The request the operation sends against baseUrl, before any conversion.
    RestRequest request(const QUrl &baseUrl, std::optional<nlohmann::ordered_json> body,
                        const Params &...params) const
    {
        const std::array<std::optional<QString>, parameterCount> texts{restParameterText(params)...};
        RestRequest request;
        request.method = QByteArray(_method.data(), qsizetype(_method.size()));
        request.operation = QString::fromLatin1(name().data(), qsizetype(name().size()));
        request.baseUrl = baseUrl;
        for (std::size_t i = 0; i < _path.size(); ++i) {
            if (_path[i] != '{') {
                request.path += _path[i];
                continue;
            }
            const std::size_t close = _path.find('}', i);
            const std::string_view placeholder = _path.substr(i + 1, close - i - 1);
            for (std::size_t k = 0; k < parameterCount; ++k) {
                if (_parameters[k] == placeholder) {
                    // One segment: "/", "?", "#" and "%" inside a value are encoded.
                    request.path += QUrl::toPercentEncoding(texts[k].value_or(QString()));
                    break;
                }
            }
            i = close;
        }
        for (std::size_t k = 0; k < parameterCount; ++k) {
            if (!_inPath[k])
                request.query.append({QString::fromLatin1(_parameters[k].data(), qsizetype(_parameters[k].size())),
                                      texts[k]});
        }
        request.body = std::move(body);
        return request;
    }

private:
    QCoro::Task<RestOutcome<Result>> _send(RestServiceApi &api, std::optional<nlohmann::ordered_json> body,
                                           const Params &...params) const
    {
        if constexpr (JsonReadableRecord<Item>)
            generatedMapping().registerReader<Item>();
        RestClient &client = api.client();
        return client.send<Result>(request(client.baseUrl(), std::move(body), params...));
    }

    static constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
    static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

    constexpr void _append(char c)
    {
        if (_nameSize >= _name.size())
            throw "operation name too long";
        _name[_nameSize++] = c;
    }

    constexpr void _deriveName()
    {
        bool firstWord = true;
        bool wordStart = true;
        for (const char c : _path) {
            if (c == '/' || c == '-') {
                wordStart = true;
                continue;
            }
            if (c == '{' || c == '}')
                continue;
            if (wordStart && !firstWord)
                _append(upper(c));
            else
                _append(c);
            wordStart = false;
            firstWord = false;
        }
        for (std::size_t i = 0; i < _method.size(); ++i)
            _append(i == 0 ? upper(_method[i]) : lower(_method[i]));
    }

    std::string_view _method;
    std::string_view _path;
    std::array<std::string_view, parameterCount> _parameters;
    std::array<bool, parameterCount> _inPath{};
    std::array<char, 96> _name{};
    std::size_t _nameSize = 0;
};
