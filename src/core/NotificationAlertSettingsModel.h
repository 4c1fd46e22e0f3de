#pragma once

#include "api/wire/NotificationServiceEnums.h"

#include <QString>
#include <QVariant>
#include <optional>

// The editable alert settings of one category within one notification
// profile. A value: copies replace fields, equality compares the twelve
// settings. `reminderInterval` is in minutes; the seconds the server gave are
// kept beside it so that a value read and saved without touching the reminder
// goes back as it came (90 seconds stay 90, not 120).
class NotificationAlertSettingsModel
{
public:
    NotificationBehaviorType behavior = NotificationBehaviorType::notify;
    int priority = 0;
    std::optional<int> ringtone;
    int minVolume = 0;
    bool vibrate = false;
    NotificationDisplayMode displayMode = NotificationDisplayMode::banner;
    bool turnOnScreen = false;
    bool unlockDevice = false;
    bool escalateOthersOnAccept = false;
    int expiration = 0;
    bool canComplete = false;
    int reminderInterval = 0;

    // The seconds read from the server, none for a model not read from it.
    std::optional<int> readReminderSeconds;

    struct Changes
    {
        std::optional<NotificationBehaviorType> behavior;
        std::optional<int> priority;
        std::optional<int> ringtone;
        std::optional<int> minVolume;
        std::optional<bool> vibrate;
        std::optional<NotificationDisplayMode> displayMode;
        std::optional<bool> turnOnScreen;
        std::optional<bool> unlockDevice;
        std::optional<bool> escalateOthersOnAccept;
        std::optional<int> expiration;
        std::optional<bool> canComplete;
        std::optional<int> reminderInterval;
    };

    // Every given field replaces the held one; a ringtone cannot be cleared.
    NotificationAlertSettingsModel copyWith(const Changes &changes) const;
    // One setting by its kind: behaviour and display mode as their display
    // texts, the ringtone as a sound id, numbers as integers (the reminder in
    // minutes), flags as booleans. swaggerGeneratedUnknown changes nothing.
    NotificationAlertSettingsModel copyWithSetting(NotificationSettingType settingType, const QVariant &value) const;

    // Seconds to send: the seconds read while the minutes still say the same.
    int reminderIntervalSeconds() const;
    // Whole minutes of a number of seconds, rounded up.
    static int ceilMinutes(int seconds);

    bool operator==(const NotificationAlertSettingsModel &other) const;
};
