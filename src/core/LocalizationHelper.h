#pragma once

#include "api/wire/HistoryEnums.h"
#include "core/AppStrings.h"
#include "core/DataState.h"

#include <QString>
#include <QVariant>
#include <optional>

// Status codes and some wire enums as user texts. The status-code texts follow the strings
// held by LocalizationInitializer; the enum texts take the strings of the caller's screen.
class LocalizationHelper
{
public:
    // The phrase of a client or server error status (400 to 511, not every code has one).
    static std::optional<QString> getStatusCodeError(int statusCode);

    // The text that a screen shows for an error state: the status phrase and code
    // ("Service Unavailable (503)"), else the error's own text trimmed, else "System error".
    template <typename T>
    static QString getDisplayErrorFromState(const DataState<T> &state)
    {
        return _displayError(state.statusCode(), state.error());
    }

    // The overall result of a lab report; empty for `undefined`, "Unknown" for a value this
    // version does not know, so a result is never shown as blank by mistake.
    static QString getLabReportResult(const AppStrings &strings, LabReportNotable notable);
    static QString getUndeliveredReason(const AppStrings &strings, UndeliverableReason reason);
    static QString getLocationLevelLabel(const AppStrings &strings, NotificationLocationLevel level);

private:
    static QString _displayError(int statusCode, const QVariant &error);
};
