#pragma once

#include "api/ApiResultCode.h"
#include "api/ApiSetupError.h"
#include "api/ConnectionInfo.h"

#include <QString>
#include <optional>

// The outcome of one probe and of the whole discovery.
struct ApiSetupResult
{
    ApiResultCode code = ApiResultCode::exception;
    // The set-up address that was probed; empty when none was.
    QString endpoint;
    // The HTTP status of the answer; 0 when no answer arrived.
    int statusCode = 0;
    // Set for `exception` only.
    std::optional<ApiSetupError> error;
    // Set for `success` only: the configuration that is now in force.
    std::optional<ConnectionInfo> connectionInfo;

    bool operator==(const ApiSetupResult &) const = default;
};
