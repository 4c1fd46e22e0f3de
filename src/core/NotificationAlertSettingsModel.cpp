/*
 * Implements the model's copies, its comparison and the conversion between reminder seconds and
 * minutes. An edit of one setting is turned into a Changes with a single field set and handed to
 * copyWith, so the original object is never modified. The seconds read from the server travel
 * along with each copy and are used again for saving as long as they round to the current minutes.
 */
#include "core/NotificationAlertSettingsModel.h"

#include "core/NotificationSettingTexts.h"

#include <tuple>

NotificationAlertSettingsModel NotificationAlertSettingsModel::copyWith(const Changes &c) const
{
    // Starting from a full copy also carries over readReminderSeconds, which Changes cannot set.
    // An empty field in Changes means keep, so false and 0 are real new values.
    NotificationAlertSettingsModel m = *this;
    if (c.behavior)
        m.behavior = *c.behavior;
    if (c.priority)
        m.priority = *c.priority;
    if (c.ringtone)
        m.ringtone = *c.ringtone;
    if (c.minVolume)
        m.minVolume = *c.minVolume;
    if (c.vibrate)
        m.vibrate = *c.vibrate;
    if (c.displayMode)
        m.displayMode = *c.displayMode;
    if (c.turnOnScreen)
        m.turnOnScreen = *c.turnOnScreen;
    if (c.unlockDevice)
        m.unlockDevice = *c.unlockDevice;
    if (c.escalateOthersOnAccept)
        m.escalateOthersOnAccept = *c.escalateOthersOnAccept;
    if (c.expiration)
        m.expiration = *c.expiration;
    if (c.canComplete)
        m.canComplete = *c.canComplete;
    if (c.reminderInterval)
        m.reminderInterval = *c.reminderInterval;
    return m;
}

NotificationAlertSettingsModel NotificationAlertSettingsModel::copyWithSetting(NotificationSettingType settingType,
                                                                              const QVariant &value) const
{
    using T = NotificationSettingType;
    using H = NotificationSettingTexts;
    // A value that QVariant cannot convert becomes 0 or false, and that is stored like any other
    // value.
    switch (settingType) {
    case T::behavior:
        return copyWith({.behavior = H::getBehaviorFromString(value.toString())});
    case T::priority:
        return copyWith({.priority = value.toInt()});
    case T::ringtone:
        return copyWith({.ringtone = value.toInt()});
    case T::minvolume:
        return copyWith({.minVolume = value.toInt()});
    case T::vibrate:
        return copyWith({.vibrate = value.toBool()});
    case T::displaymode:
        return copyWith({.displayMode = H::getDisplayModeFromString(value.toString())});
    case T::turnonscreen:
        return copyWith({.turnOnScreen = value.toBool()});
    case T::unlockdevice:
        return copyWith({.unlockDevice = value.toBool()});
    case T::escalateothersonaccept:
        return copyWith({.escalateOthersOnAccept = value.toBool()});
    case T::expiration:
        return copyWith({.expiration = value.toInt()});
    case T::cancomplete:
        return copyWith({.canComplete = value.toBool()});
    case T::reminderinterval:
        return copyWith({.reminderInterval = value.toInt()});
    case T::swaggerGeneratedUnknown:
        break;
    }
    return *this;
}

int NotificationAlertSettingsModel::ceilMinutes(int seconds)
{
    // Integer division drops the fraction, so adding 59 first rounds positive values up: 60 gives
    // 1 and 61 gives 2. For negative values dropping the fraction already rounds up, so -90 gives
    // -1.
    return seconds > 0 ? (seconds + 59) / 60 : -(-seconds / 60);
}

int NotificationAlertSettingsModel::reminderIntervalSeconds() const
{
    // With 90 seconds read, 2 minutes send 90, while an edit to 3 sends 180. Going back to 2 sends
    // 90 again, because only the current minutes are compared.
    if (readReminderSeconds && ceilMinutes(*readReminderSeconds) == reminderInterval)
        return *readReminderSeconds;
    return reminderInterval * 60;
}

bool NotificationAlertSettingsModel::operator==(const NotificationAlertSettingsModel &o) const
{
    const auto fields = [](const NotificationAlertSettingsModel &m) {
        // The tie holds references, so nothing is copied. readReminderSeconds is left out, which
        // makes models read from 90 and 120 seconds equal if the rest matches. A new setting must
        // be added here, or changes to it go unnoticed.
        return std::tie(m.behavior, m.priority, m.ringtone, m.minVolume, m.vibrate, m.displayMode, m.turnOnScreen,
                        m.unlockDevice, m.escalateOthersOnAccept, m.expiration, m.canComplete, m.reminderInterval);
    };
    return fields(*this) == fields(o);
}
