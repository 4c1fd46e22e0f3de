#pragma once

#include "api/rest/RestFailure.h"
#include "api/rest/RestResponse.h"

#include <any>
#include <variant>

// What a stage of the request chain hands back: a response, or a failure that
// an outer stage turns into one.
template <typename T>
class RestOutcome
{
public:
    using ResultType = T;

    RestOutcome(RestResponse<T> response) : _state(std::in_place_index<0>, std::move(response)) {}
    RestOutcome(RestFailure failure) : _state(std::in_place_index<1>, std::move(failure)) {}

    bool isResponse() const { return _state.index() == 0; }
    const RestResponse<T> &response() const { return std::get<0>(_state); }
    RestResponse<T> &response() { return std::get<0>(_state); }
    const RestFailure &failure() const { return std::get<1>(_state); }

    static RestOutcome fromAny(RestOutcome<std::any> &&any)
        requires(!std::is_same_v<T, std::any>)
    {
        if (!any.isResponse())
            return RestOutcome(any.failure());
        return RestOutcome(RestResponse<T>::fromAny(std::move(any.response())));
    }

private:
    std::variant<RestResponse<T>, RestFailure> _state;
};
