#pragma once

#include <QString>
#include <concepts>
#include <optional>
#include <type_traits>
#include <variant>

// What a REST response must offer for NetworkResponse::from.
template <typename R>
concept NetworkResponseSource = requires(const R &r) {
    { r.statusCode() } -> std::convertible_to<int>;
    r.body();
    { r.errorText() } -> std::convertible_to<std::optional<QString>>;
};

// The result of an application operation against the server. T is the body
// type; NetworkResponse<void> carries no body.
template <typename T>
class NetworkResponse
{
public:
    using Body = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    bool success = false;
    int statusCode = 0;
    std::optional<QString> error;
    std::optional<Body> body;

    NetworkResponse(bool success_, int statusCode_ = 0, std::optional<QString> error_ = std::nullopt,
                    std::optional<Body> body_ = std::nullopt)
        : success(success_), statusCode(statusCode_), error(std::move(error_)), body(std::move(body_))
    {
    }

    // Success for a status of 200 to 299; the response's status, body and the
    // text of its error (none when it has none).
    template <NetworkResponseSource R>
    static NetworkResponse from(const R &response)
    {
        const int status = response.statusCode();
        NetworkResponse result(status >= 200 && status <= 299, status, response.errorText());
        if constexpr (!std::is_void_v<T>) {
            const auto &body = response.body();
            if (body)
                result.body = Body(*body);
        }
        return result;
    }
};
