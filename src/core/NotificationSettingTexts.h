#pragma once

#include "api/wire/NotificationServiceEnums.h"

#include <QString>
#include <optional>

// The texts of the alert settings in the current language. Apart from the
// data helper, which builds the model, because the model reads them too: it
// takes behaviour and display mode as their texts.
class NotificationSettingTexts
{
public:
    // None for swaggerGeneratedUnknown.
    static std::optional<QString> getBehaviorString(NotificationBehaviorType behavior);
    // Texts of the current language only; swaggerGeneratedUnknown for any other.
    static NotificationBehaviorType getBehaviorFromString(const QString &text);
    static std::optional<QString> getDisplayModeString(NotificationDisplayMode mode);
    static NotificationDisplayMode getDisplayModeFromString(const QString &text);

    static QString getSettingLabel(NotificationSettingType settingType);
    static QString getSettingTooltip(NotificationSettingType settingType);
};
