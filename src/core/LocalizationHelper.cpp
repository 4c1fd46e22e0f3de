/*
 * Turns HTTP status codes and a few wire enums into texts for the user, with switches that pair a
 * value with one AppStrings getter. The strings come from two places: the status code path fetches
 * the process-wide ones from LocalizationInitializer on each call, while the enum functions read
 * the AppStrings passed in by the caller. The error text is built on the status lookup, whose
 * empty result is the signal to try the error value and, after that, a generic text.
 */
#include "core/LocalizationHelper.h"

#include "core/LocalizationInitializer.h"

// A code without a phrase gives nullopt, not an empty string, and _displayError relies on that to
// move on to its next source. Codes such as 0, 200 or 420 end this way.
std::optional<QString> LocalizationHelper::getStatusCodeError(int statusCode)
{
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    switch (statusCode) {
    case 400: return s.statusCode400();
    case 401: return s.statusCode401();
    case 402: return s.statusCode402();
    case 403: return s.statusCode403();
    case 404: return s.statusCode404();
    case 405: return s.statusCode405();
    case 406: return s.statusCode406();
    case 407: return s.statusCode407();
    case 408: return s.statusCode408();
    case 409: return s.statusCode409();
    case 410: return s.statusCode410();
    case 411: return s.statusCode411();
    case 412: return s.statusCode412();
    case 413: return s.statusCode413();
    case 414: return s.statusCode414();
    case 415: return s.statusCode415();
    case 416: return s.statusCode416();
    case 417: return s.statusCode417();
    case 418: return s.statusCode418();
    case 421: return s.statusCode421();
    case 422: return s.statusCode422();
    case 423: return s.statusCode423();
    case 424: return s.statusCode424();
    case 426: return s.statusCode426();
    case 428: return s.statusCode428();
    case 429: return s.statusCode429();
    case 431: return s.statusCode431();
    case 451: return s.statusCode451();
    case 499: return s.statusCode499();
    case 500: return s.statusCode500();
    case 501: return s.statusCode501();
    case 502: return s.statusCode502();
    case 503: return s.statusCode503();
    case 504: return s.statusCode504();
    case 505: return s.statusCode505();
    case 506: return s.statusCode506();
    case 507: return s.statusCode507();
    case 508: return s.statusCode508();
    case 510: return s.statusCode510();
    case 511: return s.statusCode511();
    default: return std::nullopt;
    }
}

QString LocalizationHelper::_displayError(int statusCode, const QVariant &error)
{
    // A status with a phrase wins even when an error value is present, and that value is then not
    // shown. For 404 the result is the text of statusCode404() followed by " (404)".
    if (const auto phrase = getStatusCodeError(statusCode))
        return *phrase + QStringLiteral(" (") + QString::number(statusCode) + QLatin1Char(')');
    // Reached for a status such as 0 or 520. Validity decides, not content: a QVariant that holds
    // an empty string is valid, so its empty text is returned as it is.
    if (error.isValid())
        return error.toString().trimmed();
    return LocalizationInitializer::instance().appStrings().systemError();
}

QString LocalizationHelper::getLabReportResult(const AppStrings &strings, LabReportNotable notable)
{
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point here when one is added. A number outside the enum falls through to the text after the
    // switch.
    switch (notable) {
    case LabReportNotable::undefined: return QString();
    case LabReportNotable::negative: return strings.labReportNegative();
    case LabReportNotable::abnormal: return strings.labReportAbnormal();
    case LabReportNotable::positive: return strings.labReportPositive();
    case LabReportNotable::unremarkable: return strings.labReportUnremarkable();
    case LabReportNotable::swaggerGeneratedUnknown: break;
    }
    return strings.unknown();
}

QString LocalizationHelper::getUndeliveredReason(const AppStrings &strings, UndeliverableReason reason)
{
    switch (reason) {
    case UndeliverableReason::novalidlocationfound: return strings.undeliveredNoValidLocationFound();
    case UndeliverableReason::nosettingsfound: return strings.undeliveredNoSettingsFound();
    case UndeliverableReason::endofescalationchainnodelivery: return strings.undeliveredEndOfEscalationChain();
    case UndeliverableReason::swaggerGeneratedUnknown: break;
    }
    return strings.unknown();
}

QString LocalizationHelper::getLocationLevelLabel(const AppStrings &strings, NotificationLocationLevel level)
{
    switch (level) {
    case NotificationLocationLevel::enterprise: return strings.locationLevelEnterprise();
    case NotificationLocationLevel::facility: return strings.locationLevelFacility();
    case NotificationLocationLevel::unit: return strings.locationLevelUnit();
    case NotificationLocationLevel::room: return strings.locationLevelRoom();
    case NotificationLocationLevel::swaggerGeneratedUnknown:
    // This level has no label of its own, so it shares the unknown text with the unrecognised
    // value.
    case NotificationLocationLevel::all: break;
    }
    return strings.unknown();
}
