/*
 * Gives result codes fixed texts that match their enumerator names, with no shared state.
 */
#include "api/ApiResultCode.h"

QString toString(ApiResultCode code)
{
    switch (code) {
    case ApiResultCode::success: return QStringLiteral("success");
    case ApiResultCode::missingRequiredUrls: return QStringLiteral("missingRequiredUrls");
    case ApiResultCode::exception: return QStringLiteral("exception");
    case ApiResultCode::serverError: return QStringLiteral("serverError");
    case ApiResultCode::serverVersionNotSupported: return QStringLiteral("serverVersionNotSupported");
    }
    // Reached for a value outside the enumerators, such as one cast from an integer.
    return QStringLiteral("unknown");
}
