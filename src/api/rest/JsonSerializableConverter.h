#pragma once

#include "api/rest/CustomJsonDecoder.h"
#include "api/rest/RestOutcome.h"
#include "api/rest/RestRequest.h"
#include "api/rest/RestResultItem.h"

#include <any>
#include <cstdint>
#include <type_traits>
#include <vector>

// The JSON converter of every runtime client. On the way out it turns a
// request's body into JSON text; on the way back it turns the text of a
// successful answer into the operation's declared result: a record, a list
// of records, a text, an integer, or (without declared result) the JSON value.
class JsonSerializableConverter
{
public:
    // Adds "content-type: application/json" unless a content type is set and
    // replaces the body by its JSON text. A request without body is unchanged.
    void convertRequest(RestRequest &request) const;

    // For answers with a status of 200 to 299 only. Item is the element type
    // of a list result and ResultType itself otherwise. A failure is the
    // conversion's; the exception interceptor makes it a 499.
    template <class ResultType, class Item>
    static RestOutcome<std::any> convertResponse(RestResponse<std::any> &&response)
    {
        const RestHttpResponse &http = response.http();
        if (http.text.isEmpty())
            return RestResponse<std::any>(http, std::nullopt, response.error());
        if constexpr (std::is_same_v<ResultType, QString>) {
            return RestResponse<std::any>(http, std::any(http.text), response.error());
        } else {
            auto parsed = parseAnswer(http);
            if (auto *failure = std::get_if<RestFailure>(&parsed))
                return *failure;
            nlohmann::ordered_json value = std::move(std::get<nlohmann::ordered_json>(parsed));
            if constexpr (std::is_void_v<ResultType>) {
                return RestResponse<std::any>(http, std::any(std::move(value)), response.error());
            } else {
                const QString kind = CustomJsonDecoder::describe(value);
                auto decoded = jsonDecoder().decode<Item>(std::move(value));
                if (auto *failure = std::get_if<RestFailure>(&decoded))
                    return *failure;
                if constexpr (std::is_same_v<ResultType, std::vector<Item>>) {
                    if (auto *list = std::get_if<std::vector<Item>>(&decoded))
                        return RestResponse<std::any>(http, std::any(std::move(*list)), response.error());
                    return typeError(QStringLiteral("List<%1>").arg(CustomJsonDecoder::typeName<Item>()), kind);
                } else {
                    static_assert(std::is_same_v<ResultType, Item>, "Item is the element type of a list only");
                    if (decoded.index() == 0)
                        return RestResponse<std::any>(http, std::any(std::move(std::get<0>(decoded))), response.error());
                    return typeError(CustomJsonDecoder::typeName<Item>(), kind);
                }
            }
        }
    }

    // The JSON value of an answer: its text parsed, the raw bytes re-read as
    // UTF-8 for the two JSON media types; text that is not JSON is itself
    // the value (a JSON string). Malformed UTF-8 there is a failure.
    static std::variant<nlohmann::ordered_json, RestFailure> parseAnswer(const RestHttpResponse &http);

private:
    static RestFailure typeError(const QString &expected, const QString &actual);
};
