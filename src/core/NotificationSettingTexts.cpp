/*
 * Turns the enum values of the alert settings into texts of the user's language and, for behaviour
 * and display mode, turns such texts back into values. The forward lookups are switches that ask
 * the localization for its strings on every call. The reverse lookups have no table of their own:
 * they try the forward lookup on each wire value until the text matches, so both directions stay
 * in step.
 */
#include "core/NotificationSettingTexts.h"

#include "core/LocalizationInitializer.h"

namespace {

// Asked for again on each lookup and not kept, so a lookup uses the strings the initializer
// returns at that moment.
const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// The value whose text this is, in the user's language; unknown for any other text.
template <typename E>
E valueOfText(const QString &text, std::optional<QString> (*textOf)(E))
{
    // Scans in the order of the wire values, so if a translation gave two values the same text,
    // the earlier one would be returned.
    for (E value : WireEnum<E>::values) {
        // An empty optional never equals a QString, so a value without a text is passed over even
        // when the input is an empty string.
        if (textOf(value) == text)
            return value;
    }
    return E::swaggerGeneratedUnknown;
}

} // namespace

std::optional<QString> NotificationSettingTexts::getBehaviorString(NotificationBehaviorType behavior)
{
    // Without a default label, compilers that check enum switches can report a newly added value
    // that has no text yet.
    switch (behavior) {
    case NotificationBehaviorType::notify:
        return strings().behaviorNotify();
    case NotificationBehaviorType::publicannouncement:
        return strings().behaviorPublicAnnouncement();
    case NotificationBehaviorType::notifyandannouncement:
        return strings().behaviorNotifyAndAnnounce();
    case NotificationBehaviorType::disabled:
        return strings().behaviorDisabled();
    case NotificationBehaviorType::swaggerGeneratedUnknown:
        break;
    }
    return std::nullopt;
}

NotificationBehaviorType NotificationSettingTexts::getBehaviorFromString(const QString &text)
{
    // The comparison is exact, including case and spaces: the text from behaviorDisabled() leads
    // back to disabled, the same text with a trailing space does not.
    return valueOfText(text, &NotificationSettingTexts::getBehaviorString);
}

std::optional<QString> NotificationSettingTexts::getDisplayModeString(NotificationDisplayMode mode)
{
    switch (mode) {
    case NotificationDisplayMode::banner:
        return strings().displayModeBanner();
    case NotificationDisplayMode::fullscreen:
        return strings().displayModeFullscreen();
    case NotificationDisplayMode::swaggerGeneratedUnknown:
        break;
    }
    return std::nullopt;
}

NotificationDisplayMode NotificationSettingTexts::getDisplayModeFromString(const QString &text)
{
    return valueOfText(text, &NotificationSettingTexts::getDisplayModeString);
}

QString NotificationSettingTexts::getSettingLabel(NotificationSettingType t)
{
    const AppStrings &s = strings();
    using T = NotificationSettingType;
    switch (t) {
    case T::behavior: return s.settingLabelBehavior();
    case T::priority: return s.settingLabelPriority();
    case T::ringtone: return s.settingLabelRingtone();
    case T::minvolume: return s.settingLabelMinVolume();
    case T::vibrate: return s.settingLabelVibrate();
    case T::displaymode: return s.settingLabelDisplayMode();
    case T::turnonscreen: return s.settingLabelTurnOnScreen();
    case T::unlockdevice: return s.settingLabelUnlockDevice();
    case T::escalateothersonaccept: return s.settingLabelEscalateOthersOnAccept();
    case T::expiration: return s.settingLabelExpiration();
    case T::cancomplete: return s.settingLabelCanComplete();
    // This label comes from the general reminder() string, whereas its tooltip has a
    // settingTooltip entry like the others.
    case T::reminderinterval: return s.reminder();
    case T::swaggerGeneratedUnknown: break;
    }
    // Also reached by a number outside the enum, so a caller gets a text for whatever value it
    // passes.
    return s.settingLabelUnknown();
}

QString NotificationSettingTexts::getSettingTooltip(NotificationSettingType t)
{
    const AppStrings &s = strings();
    using T = NotificationSettingType;
    switch (t) {
    case T::behavior: return s.settingTooltipBehavior();
    case T::priority: return s.settingTooltipPriority();
    case T::ringtone: return s.settingTooltipRingtone();
    case T::minvolume: return s.settingTooltipMinVolume();
    case T::vibrate: return s.settingTooltipVibrate();
    case T::displaymode: return s.settingTooltipDisplayMode();
    case T::turnonscreen: return s.settingTooltipTurnOnScreen();
    case T::unlockdevice: return s.settingTooltipUnlockDevice();
    case T::escalateothersonaccept: return s.settingTooltipEscalateOthersOnAccept();
    case T::expiration: return s.settingTooltipExpiration();
    case T::cancomplete: return s.settingTooltipCanComplete();
    case T::reminderinterval: return s.settingTooltipReminder();
    case T::swaggerGeneratedUnknown: break;
    }
    // An unknown setting has no tooltip of its own and shows the same text as its label.
    return s.settingLabelUnknown();
}
