/*
 * Follows a category's alert settings from the service's JSON into a model, through edits made by
 * copying, and back into the update that is sent. Further tests cover the summary texts built from
 * single settings and the choice of a ringtone. Edits by label, labels and summaries depend on the
 * current AppStrings, and the ringtone fallback logs through the Logger in ServiceLocator, so
 * tests that change either put it back.
 */
#include "core/AppStrings.h"
#include "core/NotificationAlertSettingsDataHelper.h"
#include "core/ServiceLocator.h"
#include "pipeline/RingtoneHelper.h"
#include "support/RecordingLogger.h"
#include "support/ScopedAppStrings.h"

#include <gtest/gtest.h>

namespace {

using H = NotificationAlertSettingsDataHelper;
using T = NotificationSettingType;

// Takes the parsed value without a check, so a caller has to pass text that parses.
NotificationCategorySettingsResponseDto response(const char *json)
{
    return NotificationCategorySettingsResponseDto::fromJsonText(json).value();
}

TEST(AlertSettingsModel, MissingAlertValuesTakeTheirDefaultsAndAnAbsentToneIsSentAsNull)
{
    // Only `vibrate` is given inside alertSettings, so priority, volume, mode and tone all have to
    // come from the model's defaults.
    const auto model = H::getNotificationAlertSettingsModel(response(
        R"({"alertSettings":{"vibrate":true},"behavior":1,"escalateOthersOnAccept":true,"expiration":30,"canComplete":true,"reminderInterval":0})"));
    EXPECT_EQ(model.priority, 0);
    EXPECT_EQ(model.minVolume, 0);
    EXPECT_EQ(model.displayMode, NotificationDisplayMode::banner);
    EXPECT_EQ(model.ringtone, std::nullopt);
    EXPECT_EQ(model.behavior, NotificationBehaviorType::publicannouncement);
    EXPECT_TRUE(model.vibrate && model.escalateOthersOnAccept && model.canComplete);

    // The way back: a ringtone that was never set is written as an explicit null, and the
    // defaulted banner mode as 0.
    const auto update = H::getDtoUpdateFromAlertSettingsModel(model).toJson();
    EXPECT_TRUE(update["alertSettings"]["tone"].is_null());
    EXPECT_EQ(update["alertSettings"]["mode"], 0);
    EXPECT_EQ(update["expiration"], 30);
}

// One trip of a reminder: the seconds received, the minutes shown for them, an optional edit in
// minutes, and the seconds sent back.
struct ReminderCase
{
    int seconds;
    int minutes;
    std::optional<int> editedMinutes;
    int sent;
};

TEST(AlertSettingsModel, ReminderSecondsReadAsWholeMinutesAndGoBackUnchangedUnlessEdited)
{
    // Part minutes round up, so 90 seconds show as 2 minutes, yet go back as 90 when nothing is
    // edited. An edit to 1 sends 60. An edit to the 2 already shown counts as no change and sends
    // 90, not 120.
    for (const ReminderCase c : {ReminderCase{90, 2, {}, 90}, ReminderCase{3600, 60, {}, 3600}, ReminderCase{0, 0, {}, 0},
                                 ReminderCase{61, 2, 3, 180}, ReminderCase{90, 2, 1, 60}, ReminderCase{90, 2, 2, 90}}) {
        const std::string json = R"({"alertSettings":{},"behavior":0,"escalateOthersOnAccept":false,"expiration":0,"canComplete":false,"reminderInterval":)"
                                 + std::to_string(c.seconds) + "}";
        auto model = H::getNotificationAlertSettingsModel(response(json.c_str()));
        EXPECT_EQ(model.reminderInterval, c.minutes) << c.seconds;
        // The copy has to carry the seconds that were read, or the last case could not get its 90
        // back.
        if (c.editedMinutes)
            model = model.copyWithSetting(T::reminderinterval, *c.editedMinutes);
        EXPECT_EQ(H::getDtoUpdateFromAlertSettingsModel(model).reminderInterval, c.sent) << c.seconds;
    }
}

TEST(AlertSettingsModel, EqualityCoversEveryShownAndHiddenSetting)
{
    // Each copy below differs from `a` in the one field named, so an inequality can come from that
    // field alone.
    const NotificationAlertSettingsModel a;
    EXPECT_EQ(a, NotificationAlertSettingsModel());
    EXPECT_NE(a, a.copyWith({.escalateOthersOnAccept = true}));
    EXPECT_NE(a, a.copyWith({.ringtone = 3}));
    // The seconds kept for writing back are not a setting of their own.
    NotificationAlertSettingsModel read = a;
    read.readReminderSeconds = 0;
    EXPECT_EQ(a, read);
}

TEST(AlertSettingsModel, CopyWithSettingTakesEachKindOfValue)
{
    // Values arrive as a number, a bool or a label. A label is matched against the texts of the
    // current language, not against a wire name.
    const NotificationAlertSettingsModel m;
    EXPECT_EQ(m.copyWithSetting(T::ringtone, 5).ringtone, 5);
    EXPECT_EQ(m.copyWithSetting(T::priority, 9).priority, 9);
    EXPECT_TRUE(m.copyWithSetting(T::cancomplete, true).canComplete);
    EXPECT_EQ(m.copyWithSetting(T::behavior, QStringLiteral("Disabled")).behavior, NotificationBehaviorType::disabled);
    // A setting type that is not known leaves the model as it was.
    EXPECT_EQ(m.copyWithSetting(T::swaggerGeneratedUnknown, 1), m);
    // With English strings the Spanish label matches no display mode, so the result is the unknown
    // member.
    EXPECT_EQ(m.copyWithSetting(T::displaymode, QStringLiteral("Pantalla Completa")).displayMode,
              NotificationDisplayMode::swaggerGeneratedUnknown);
    // From here to the end of the test the labels are Spanish, which turns the outcomes round:
    // "Pantalla Completa" is found and the English "Disabled" is not.
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    EXPECT_EQ(m.copyWithSetting(T::displaymode, QStringLiteral("Pantalla Completa")).displayMode,
              NotificationDisplayMode::fullscreen);
    EXPECT_EQ(m.copyWithSetting(T::behavior, QStringLiteral("Disabled")).behavior,
              NotificationBehaviorType::swaggerGeneratedUnknown);
    EXPECT_EQ(H::getSettingLabel(T::reminderinterval), QStringLiteral("Recordatorio"));
}

// A setting in its text form and the summary expected for it; no text means that the setting is
// left out.
struct SummaryCase
{
    T type;
    const char *value;
    std::optional<QString> text;
};

TEST(AlertSettingsModel, SummariesShowOnlySettingsAwayFromTheirDefaults)
{
    // The values are text, which shows in the edge cases: priority "0" is hidden but "00" is shown
    // as written. Expiration is hidden at both 0 and 60 and shown at 61. A reminder of 61 seconds
    // reads as 2 minutes. Switches ignore case, but unreadable text goes two ways: "maybe" still
    // shows Vibrate, while "yes" does not show Can Complete.
    const std::vector<SummaryCase> cases = {
        {T::expiration, "60", std::nullopt},
        {T::expiration, "61", QStringLiteral("Expiration: 61")},
        {T::expiration, "0", std::nullopt},
        {T::priority, "00", QStringLiteral("Priority: 00")},
        {T::priority, "0", std::nullopt},
        {T::ringtone, "1", std::nullopt},
        {T::ringtone, "", std::nullopt},
        {T::ringtone, "4", QStringLiteral("Ringtone: 4")},
        {T::minvolume, "50", QStringLiteral("Min Volume: 50")},
        {T::vibrate, "FALSE", std::nullopt},
        {T::vibrate, "maybe", QStringLiteral("Vibrate")},
        {T::escalateothersonaccept, "true", QStringLiteral("Escalate Others")},
        {T::cancomplete, "TRUE", QStringLiteral("Can Complete")},
        {T::cancomplete, "yes", std::nullopt},
        {T::reminderinterval, "61", QStringLiteral("Reminder: 2")},
        {T::reminderinterval, "soon", std::nullopt},
        {T::reminderinterval, "0", std::nullopt},
        {T::behavior, "NotifyAndAnnouncement", QStringLiteral("Public")},
        {T::behavior, "notify", std::nullopt},
        {T::behavior, "loud", std::nullopt},
        {T::displaymode, "banner", QStringLiteral("Banner")},
        {T::displaymode, "FullScreen", QStringLiteral("Fullscreen")},
        {T::displaymode, "poster", std::nullopt},
        {T::swaggerGeneratedUnknown, "x", std::nullopt},
    };
    for (const SummaryCase &c : cases)
        EXPECT_EQ(H::getDefaultSettingText({c.type, QString::fromLatin1(c.value)}), c.text)
            << WireEnum<T>::memberName(c.type) << " " << c.value;

    // The second put for vibrate replaces "true" by "false" and keeps its first place. Vibrate and
    // priority "0" are then both hidden, which leaves only the expiration of 15.
    AlertSettingsMap map;
    map.put(T::vibrate, "true");
    map.put(T::priority, "0");
    map.put(T::expiration, "15");
    map.put(T::vibrate, "false");
    EXPECT_EQ(H::getVisibleSettingItems(map), QStringList{"Expiration: 15"});
    EXPECT_EQ(map.entries().front().first, T::vibrate);
}

TEST(AlertSettingsModel, RingtonesFallBackToTheDefaultSound)
{
    // The locator is shared by the whole program, so it is emptied before and after the recording
    // logger is used.
    ServiceLocator::reset();
    auto logger = std::make_shared<testsupport::RecordingLogger>();
    ServiceLocator::registerSingleton<Logger>(logger);
    // Both lists hold id 3; they differ in whether an entry carries the default flag, here id 1.
    const QList<NotificationSoundMetadata> withDefault = {{3, "C", 1, false}, {1, "Default", 1, true}};
    const QList<NotificationSoundMetadata> withoutDefault = {{3, "C", 1, false}, {4, "D", 1, false}};

    // With no id chosen the answer is 1, even though this list has no such entry.
    EXPECT_EQ(RingtoneHelper::getValidatedSoundId(std::nullopt, withoutDefault), 1);
    EXPECT_EQ(RingtoneHelper::getValidatedSoundId(4, withoutDefault), 4);
    EXPECT_EQ(RingtoneHelper::getValidatedSoundId(9, withDefault), 1);
    EXPECT_EQ(RingtoneHelper::getValidatedSound(3, withDefault).id, 3);
    EXPECT_EQ(RingtoneHelper::getValidatedSound(9, withDefault).id, 1);
    // Falling back to a default that exists is not worth a log entry, so nothing may be recorded
    // yet.
    EXPECT_TRUE(logger->records.isEmpty());
    // Id 9 is missing and no entry is flagged as default, so the first entry, id 3, is used and
    // one error is logged.
    EXPECT_EQ(RingtoneHelper::getValidatedSound(9, withoutDefault).id, 3);
    ASSERT_EQ(logger->records.size(), 1);
    EXPECT_EQ(logger->records[0].message, QStringLiteral("Default ringtone not found"));
    EXPECT_EQ(logger->records[0].level, AppLogLevel::error);
    ServiceLocator::reset();
}

} // namespace
