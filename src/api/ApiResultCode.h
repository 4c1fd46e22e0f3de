#pragma once

#include <QString>

// The outcome of one probe of the set-up address, and of a whole discovery.
enum class ApiResultCode {
    // Status 200, supported version, all required addresses present; the
    // configuration is installed.
    success,
    // Status 200 and a supported version, but a required address is empty.
    missingRequiredUrls,
    // No answer, the time limit, an unreadable body, or a host name that is
    // not a host.
    exception,
    // An answer with a status other than 200.
    serverError,
    // Status 200, but "apiVersion" is 0 or greater than 1.
    serverVersionNotSupported,
};

// The member's name, e.g. "missingRequiredUrls".
QString toString(ApiResultCode code);
