/*
 * Converts category settings between the server's records and the editable model, and writes the
 * short texts that summarise settings in the current language. Reading fills gaps with fixed
 * values and keeps the reminder both in minutes and in the original seconds, which the update
 * record then draws on. The summary takes another path: it works on kind and value text pairs from
 * AlertSettingsMap, tests each against its default, and drops those that yield no text.
 */
#include "core/NotificationAlertSettingsDataHelper.h"

#include "core/LocalizationInitializer.h"

#include <QRegularExpression>

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// The member whose name equals the lower-cased text.
template <typename E>
std::optional<E> memberNamed(const QString &text)
{
    // Only the input is lower-cased, so the match relies on lower-case member names:
    // "PublicAnnouncement" finds publicannouncement.
    const std::string name = text.toLower().toStdString();
    for (E e : WireEnum<E>::values) {
        // The placeholder for unrecognised values is excluded, so a caller gets either a real
        // member or nullopt.
        if (e != E::swaggerGeneratedUnknown && WireEnum<E>::memberName(e) == name)
            return e;
    }
    return std::nullopt;
}

bool isFalse(const QString &value)
{
    // Only the word itself counts, in any letter case. Empty or other text is not false, so the
    // flags tested with this are then listed as set.
    return value.toLower() == QStringLiteral("false");
}

QString labelled(NotificationSettingType type, const QString &value)
{
    return NotificationAlertSettingsDataHelper::getSettingLabel(type) + QStringLiteral(": ") + value;
}

} // namespace

void AlertSettingsMap::put(NotificationSettingType type, QString value)
{
    // The search before the append keeps each kind in the list at most once, which find() relies
    // on when it stops at the first match.
    for (Entry &e : _entries) {
        if (e.first == type) {
            e.second = std::move(value);
            return;
        }
    }
    _entries.emplace_back(type, std::move(value));
}

// The pointer leads into the vector: a later put may change the text behind it or, by adding an
// entry, leave it dangling. A kind that is not there gives nullptr.
const QString *AlertSettingsMap::find(NotificationSettingType type) const
{
    for (const Entry &e : _entries) {
        if (e.first == type)
            return &e.second;
    }
    return nullptr;
}

NotificationAlertSettingsModel NotificationAlertSettingsDataHelper::getNotificationAlertSettingsModel(
    const NotificationCategorySettingsResponseDto &r)
{
    const MyNotificationAlertSettingsDto &a = r.alertSettings;
    NotificationAlertSettingsModel m;
    m.behavior = r.behavior;
    m.escalateOthersOnAccept = r.escalateOthersOnAccept;
    m.expiration = int(r.expiration);
    m.canComplete = r.canComplete;
    m.priority = int(a.priority.value_or(0));
    // A missing tone stays missing, unlike priority and volume, which become 0, and the mode,
    // which becomes banner.
    if (a.tone)
        m.ringtone = int(*a.tone);
    m.minVolume = int(a.minVol.value_or(0));
    m.vibrate = a.vibrate;
    m.displayMode = a.mode.value_or(NotificationDisplayMode::banner);
    m.turnOnScreen = a.wakeUp;
    m.unlockDevice = a.unlock;
    // The minutes are for editing and the raw seconds for saving: 90 seconds give 2 here and 90 in
    // the next field.
    m.reminderInterval = NotificationAlertSettingsModel::ceilMinutes(int(r.reminderInterval));
    m.readReminderSeconds = int(r.reminderInterval);
    return m;
}

NotificationCategorySettingsUpdateDto NotificationAlertSettingsDataHelper::getDtoUpdateFromAlertSettingsModel(
    const NotificationAlertSettingsModel &m)
{
    // Designated initialisers must follow the order in which the fields are declared. Apart from
    // the tone, optional values are sent filled in, so a priority that was absent when read goes
    // back as 0.
    return NotificationCategorySettingsUpdateDto{
        .alertSettings = MyNotificationAlertSettingsDto{
            .priority = m.priority,
            .tone = m.ringtone ? std::optional<std::int64_t>(*m.ringtone) : std::nullopt,
            .minVol = m.minVolume,
            .vibrate = m.vibrate,
            .mode = m.displayMode,
            .wakeUp = m.turnOnScreen,
            .unlock = m.unlockDevice,
        },
        .behavior = m.behavior,
        .escalateOthersOnAccept = m.escalateOthersOnAccept,
        .expiration = m.expiration,
        .canComplete = m.canComplete,
        .reminderInterval = m.reminderIntervalSeconds(),
    };
}

std::optional<QString> NotificationAlertSettingsDataHelper::getDefaultSettingText(const AlertSettingsMap::Entry &entry)
{
    const auto &[type, value] = entry;
    const AppStrings &s = strings();
    using T = NotificationSettingType;
    switch (type) {
    case T::behavior: {
        const auto b = memberNamed<NotificationBehaviorType>(value);
        // An empty optional equals no enumerator, so unrecognised text takes the nullopt path
        // without a separate check.
        if (b == NotificationBehaviorType::publicannouncement || b == NotificationBehaviorType::notifyandannouncement)
            return s.settingSummaryPublic();
        return std::nullopt;
    }
    case T::priority:
    case T::minvolume:
        // Defaults are compared as text, not as numbers, here and for the ringtone and expiration
        // below.
        if (value == QStringLiteral("0"))
            return std::nullopt;
        return labelled(type, value);
    case T::ringtone:
        if (value.isEmpty() || value == QStringLiteral("1"))
            return std::nullopt;
        return labelled(type, value);
    case T::vibrate:
    case T::turnonscreen:
    case T::unlockdevice:
        // A set flag is shown by its label alone, since its presence in the list already says that
        // it is on.
        if (isFalse(value))
            return std::nullopt;
        return getSettingLabel(type);
    case T::escalateothersonaccept:
        if (isFalse(value))
            return std::nullopt;
        return s.settingSummaryEscalateOthers();
    case T::displaymode: {
        const auto mode = memberNamed<NotificationDisplayMode>(value);
        // There is no default to hide here: a recognised mode is passed on, and
        // getDisplayModeString decides whether it has a text.
        return mode ? getDisplayModeString(*mode) : std::nullopt;
    }
    case T::expiration:
        if (value == QStringLiteral("0") || value == QStringLiteral("60"))
            return std::nullopt;
        return labelled(type, value);
    case T::cancomplete:
        // The test is the reverse of the flags above: only "true" shows the label, so empty or odd
        // text hides it.
        if (value.toLower() != QStringLiteral("true"))
            return std::nullopt;
        return getSettingLabel(type);
    case T::reminderinterval: {
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
        bool ok = false;
        const int seconds = value.toInt(&ok);
        // toInt accepts spaces around a number, which the pattern rejects, while the pattern
        // accepts numbers too large for an int, which ok catches. Zero means there is no reminder
        // to list.
        if (!whole.match(value).hasMatch() || !ok || seconds == 0)
            return std::nullopt;
        // The stored value is in seconds and the text in minutes, so "90" is shown as 2.
        return labelled(type, QString::number(NotificationAlertSettingsModel::ceilMinutes(seconds)));
    }
    case T::swaggerGeneratedUnknown:
        break;
    }
    return std::nullopt;
}

QStringList NotificationAlertSettingsDataHelper::getVisibleSettingItems(const AlertSettingsMap &settings)
{
    QStringList out;
    for (const auto &entry : settings.entries()) {
        if (auto text = getDefaultSettingText(entry))
            out.append(std::move(*text));
    }
    return out;
}
