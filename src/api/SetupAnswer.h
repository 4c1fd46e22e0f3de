#pragma once

#include "api/ApiResultCode.h"
#include "api/ApiSetupError.h"
#include "api/ConnectionInfo.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// What the body of a status-200 answer of "/setup-configuration" says, read
// without touching anything: the probe installs it, the reading itself has no
// effects.
struct SetupAnswer
{
    // success, missingRequiredUrls, serverVersionNotSupported, or exception
    // for a body that is not a valid set-up answer.
    ApiResultCode code = ApiResultCode::exception;
    // The "apiVersion" read, supported or not; none when reading stopped
    // before it.
    std::optional<int> apiVersion;
    // Set for exception only.
    std::optional<ApiSetupError> error;
    // Set for success only: host and addresses, ready to be installed.
    std::optional<ConnectionInfo> connectionInfo;

    bool operator==(const SetupAnswer &) const = default;

    // host: as entered, trimmed, perhaps with a port. overHttps: the answer
    // arrived over HTTPS; it may then name no plain-HTTP address, or the
    // sign-in would send the password unencrypted.
    static SetupAnswer read(QByteArrayView body, const QString &host, bool overHttps);
};
