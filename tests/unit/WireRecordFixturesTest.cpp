// One fixture per readable record: every key present, read and written back with the
// same keys in the same order and the same values.
#include "api/wire/CategoryRecords.h"
#include "api/wire/NotificationRecords.h"
#include "api/wire/ProfileRecords.h"
#include "api/wire/UpdateStatusRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each record type is known only inside its `roundTrip`, so a single parameterised suite can hold
// fixtures for unrelated record types.
struct Fixture {
    const char* record;
    std::function<WireResult<std::string>(std::string_view)> roundTrip;
    // Both the input and the expected output. It has to be spelled just as the writer spells it:
    // no spaces between tokens and keys in the order the record writes them.
    const char* json;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of `Fixture`. Without it a failing case would be shown as raw bytes.
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.record; }

// The lambda captures nothing: `T` is fixed at compile time, and the text arrives as an argument
// from the test body.
template <class T>
Fixture fixture(const char* json)
{
    // Only the pointer is kept, so the name has to be null-terminated and outlive the fixture.
    return Fixture{T::wireTypeName.data(),
                   [](std::string_view text) -> WireResult<std::string> {
                       // A failed read hands the reader's own error to the test, which prints its
                       // description.
                       auto record = T::fromJsonText(text);
                       if (!record)
                           return record.error();
                       // Equal to a second read, same hash.
                       auto again = T::fromJson(record->toJson());
                       // The order of the three tests matters: `again` may hold an error, so it is
                       // checked before it is dereferenced. Equal records must also hash alike, or
                       // they could not serve as keys in a hashed container.
                       if (!again || !(*again == *record) || again->hashCode() != record->hashCode())
                           return WireError{WireError::Kind::type, "", "second read differs"};
                       // Written from the first read. The caller compares this as text, so a
                       // dropped key, a changed key order or a differently written number shows up
                       // even where `operator==` would not notice it.
                       return WireJson::dump(record->toJson());
                   },
                   json};
}

// Carries no state of its own; each case gets all it needs from its `Fixture` parameter.
class WireRecordFixtures : public ::testing::TestWithParam<Fixture> {};

// Runs once for each fixture listed in the suites below. A new readable record is covered by
// adding a `fixture<T>(...)` line; this body does not change.
TEST_P(WireRecordFixtures, readsAndWritesBackUnchanged)
{
    const auto& f = GetParam();
    const auto written = f.roundTrip(f.json);
    // ASSERT rather than EXPECT: the next check dereferences `written`, which is only allowed when
    // it holds a value.
    ASSERT_TRUE(written.ok()) << f.record << ": " << written.error().describe();
    // A `std::string` against a `const char*`, so the contents are compared and not the pointers.
    EXPECT_EQ(*written, f.json) << f.record;
}

// The three flags are true because an unset flag is written as false: a flag the reader skipped
// would come back changed. The four numbers differ from one another, so a value read from the
// wrong key shows as well.
const char* const kAlert = R"({"priority":7,"tone":3,"minVol":60,"vibrate":true,"mode":1,"wakeUp":true,"unlock":true})";

// The times carry six or three fraction digits, with and without a trailing Z, and must come back
// as given, not normalised. `specials` holds free-form JSON with "z" before "a", and the location
// map has "r-2" before "r-1", so a writer that sorted keys would fail. The list item {"id":"x"} in
// that map has to stay that short, without the other keys being filled in. Null members must be
// written as null and not left out.
INSTANTIATE_TEST_SUITE_P(
    NotificationRecords, WireRecordFixtures,
    ::testing::Values(
        fixture<MyNotificationAlertSettingsDto>(kAlert),
        fixture<MyNotificationDto>(
            R"({"id":"n-1","time":"2024-03-05T08:15:30.123456Z","title":"Nurse call","type":2,"locId":"room-204",)"
            R"("loc":"Room 204","locType":4,"currentLocId":"room-205","name":"Jane Doe","cat":"14","level":1,)"
            R"("alert":{"priority":7,"tone":3,"minVol":60,"vibrate":true,"mode":1,"wakeUp":true,"unlock":true}})"),
        fixture<NotificationListItemDto>(
            R"({"id":"n-1","catId":"19","type":1,"time":"2024-03-05T08:15:30.123","title":"Code blue","priority":10,)"
            R"("locId":"u-1","loc":"Unit 1","locType":3,"currentLocId":"r-2","activeState":2,"patientName":"Jane Doe",)"
            R"("specials":{"z":1,"a":[true,null,"x"]}})"),
        fixture<UserNotificationsResponseDto>(
            R"({"associatedNotifications":[{"id":"a","catId":"14","type":0,"time":"2024-03-05T08:15:30.000Z",)"
            R"("title":"t","priority":1,"locId":"l","loc":"L","locType":1,"currentLocId":null,"activeState":0,)"
            R"("patientName":null,"specials":null}],"acceptedNotifications":[{"id":"b","catId":"15","type":1,)"
            R"("time":"2024-03-05T08:15:31.000Z","title":"u","priority":2,"locId":"m","loc":"M","locType":2,)"
            R"("currentLocId":"n","activeState":1,"patientName":"P","specials":{}}]})"),
        fixture<NotificationsForLocationsResponseDto>(R"({"locationIdToNotifications":{"r-2":[{"id":"x"}],"r-1":[]}})"),
        fixture<CustomNotificationAction>(R"({"icon":"bell","text":"Call","actionColor":"ff0000","actionLink":"/call"})"),
        fixture<NotificationActionsDto>(
            R"({"accept":true,"escalate":true,"discard":true,"complete":true,"reset":true,"customActions":)"
            R"([{"icon":"bell","text":"Call","actionColor":"ff0000","actionLink":"/call"}]})"),
        fixture<NotificationDetailsDto>(
            R"({"actions":{"accept":true,"escalate":false,"discard":false,"complete":true,"reset":false,)"
            R"("customActions":[]},"activeState":1,"escalationLevel":2,"acceptedBy":"nurse.a","acceptedCount":1})")));

// Setting values are text even when they look like a number or a flag ("120", "true"), so they
// must keep their quotes. In the tree, each key under "children" repeats the id of the node below
// it, and a leaf writes an empty object. A negative delay of -1 has to survive the trip.
INSTANTIATE_TEST_SUITE_P(
    CategoryRecords, WireRecordFixtures,
    ::testing::Values(
        fixture<CategoryStruct>(R"({"id":"14","name":"Nurse call"})"),
        fixture<CategoryStructImmutableTreeNode>(
            R"({"value":{"id":"0","name":"All"},"children":{"14":{"value":{"id":"14","name":"Nurse call"},"children":{}}}})"),
        fixture<CustomNotificationCategoryDto>(
            R"({"id":"c-1","version":3,"name":"Falls","parentCategoryId":"10","iconId":42,"iconColor":"ff00a0b0",)"
            R"("animationType":2})"),
        fixture<NotificationCategorySettingsResponseDto>(
            R"({"alertSettings":{"priority":7,"tone":3,"minVol":60,"vibrate":true,"mode":1,"wakeUp":true,"unlock":true},)"
            R"("behavior":2,"escalateOthersOnAccept":true,"expiration":60,"canComplete":true,"reminderInterval":120})"),
        fixture<NotificationAlertSetting>(R"({"settingType":11,"value":"120"})"),
        fixture<EscalationLevelSettingsDto>(
            R"({"level":1,"delayInSeconds":-1,"abstractRoleIds":["charge","nurse"],"rolesMatchParent":false})"),
        fixture<CategoryNodeSettingsDto>(
            R"({"categoryId":"14","settings":[{"settingType":0,"value":"notify"},{"settingType":4,"value":"true"}],)"
            R"("escalationLevels":[{"level":0,"delayInSeconds":30,"abstractRoleIds":[],"rolesMatchParent":true}]})")));

// In `categorySettings` the entry "0" has empty lists while "14" has no such keys at all; both
// forms must come back as they were, so the entries may not be filled with defaults. The role
// mapping lists "nurse" before "charge" to show that its keys are not sorted.
INSTANTIATE_TEST_SUITE_P(
    ProfileRecords, WireRecordFixtures,
    ::testing::Values(
        fixture<NotificationProfileDescriptionDto>(R"({"id":"p-1","name":"Default"})"),
        fixture<NotificationProfileSettingsDto>(
            R"({"id":"p-1","name":"Default","numberOfEscalationLevels":3,"categorySettings":{"0":{"categoryId":"0",)"
            R"("settings":[],"escalationLevels":[]},"14":{"categoryId":"14"}},"abstractRoles":["charge","nurse"]})"),
        fixture<LocationNotificationRoleSettingDto>(
            R"({"locationId":"u-1","notificationProfileId":"p-1","abstractRoleToRealRoleMapping":{"nurse":["r-1","r-2"],"charge":[]}})"),
        fixture<LocationNotificationSettingDto>(
            R"({"locationId":"u-1","defaultProfileId":"p-1","hidePersonalData":true,"profileDefinitions":)"
            R"([{"locationId":"u-1","notificationProfileId":"p-1","abstractRoleToRealRoleMapping":{}}]})")));

// `customData` is a string that itself contains JSON: its inner quotes must be escaped again on
// writing, and it must not turn into a nested object. The fixtures also cover it as null, and a
// `locationLevel` of -1.
INSTANTIATE_TEST_SUITE_P(
    UpdateStatusRecords, WireRecordFixtures,
    ::testing::Values(
        fixture<MyNotificationUpdateDto>(
            R"({"id":"n-1","status":1,"time":"2024-03-05T08:15:30.500Z","source":3,"sourceId":"system",)"
            R"("customData":"{\"delayInSeconds\":30}"})"),
        fixture<HistoryUpdateStatusDto>(
            R"({"locationLevel":-1,"update":{"id":"n-1","status":7,"time":"2024-03-05T08:15:30.500Z","source":2,)"
            R"("sourceId":"nurse.a","customData":null}})"),
        fixture<NotificationHistoryDto>(
            R"({"updates":[{"locationLevel":4,"update":{"id":"n-1","status":0,"time":"2024-03-05T08:15:30.000Z",)"
            R"("source":1,"sourceId":null,"customData":null}},{"locationLevel":3,"update":{"id":"n-1","status":4,)"
            R"("time":"2024-03-05T08:15:31.000Z","source":2,"sourceId":"nurse.a","customData":null}}]})"),
        fixture<DelayedStatusData>(R"({"delayInSeconds":30})"),
        fixture<SendingStatusData>(R"({"recipients":["nurse.a","nurse.b"],"recipientCount":2,"escalationLevel":1})"),
        fixture<UndeliverableStatusData>(R"({"reason":2,"resultingUndeliveredNotificationId":"n-2"})"),
        fixture<CategoryCountDto>(R"({"categoryId":"14","count":12})")));

// Written-only records: every key in declared order.
TEST(WireWriteOnlyRecords, writeEveryKeyInDeclaredOrder)
{
    // "b" comes before "a" to show that the list is not sorted. The extra parentheses are needed
    // because the preprocessor splits macro arguments at commas inside braces.
    EXPECT_EQ((NotificationsForLocationsRequestDto{.locationIds = {"b", "a"}}.toString()), R"({"locationIds":["b","a"]})");
    EXPECT_EQ(NotificationProfileUpdateRequestDto{.name = "Night"}.toString(), R"({"name":"Night"})");
    EXPECT_EQ((RoleAssignRequestDto{.role = "nurse", .categoryId = "14", .escalationLevel = 2}.toString()),
              R"({"role":"nurse","categoryId":"14","escalationLevel":2})");
    // `overwrite` is not set here, yet its default is still written.
    EXPECT_EQ(ImportNotificationProfilesRequestDto{.data = "file text"}.toString(),
              R"({"data":"file text","overwrite":false})");
    const auto settings = NotificationCategorySettingsUpdateDto{
        .alertSettings = MyNotificationAlertSettingsDto{.priority = 3, .mode = NotificationDisplayMode::banner},
        .behavior = NotificationBehaviorType::disabled,
        .escalateOthersOnAccept = false,
        .expiration = 5,
        .canComplete = true,
        .reminderInterval = 120};
    // Members left unset above still get their keys: `tone` and `minVol` as null, the flags as
    // false. Enums are written as numbers, so `banner` becomes 0 and `disabled` becomes 3.
    EXPECT_EQ(settings.toString(),
              R"({"alertSettings":{"priority":3,"tone":null,"minVol":null,"vibrate":false,"mode":0,"wakeUp":false,)"
              R"("unlock":false},"behavior":3,"escalateOthersOnAccept":false,"expiration":5,"canComplete":true,)"
              R"("reminderInterval":120})");
}

TEST(WireWriteOnlyRecords, recordsOfTheSameShapeWriteAlikeButNeverCompareEqual)
{
    const ExportNotificationProfilesRequestDto exportRequest{.profileIds = {"p-1", "p-2"}};
    const SpecificNotificationProfilesNameRequest specific{.profileIds = {"p-1", "p-2"}};
    EXPECT_EQ(exportRequest.toString(), specific.toString());
    // Checked at compile time: giving the two records a common comparison or an implicit
    // conversion would stop this file from building.
    static_assert(!std::equality_comparable_with<ExportNotificationProfilesRequestDto, SpecificNotificationProfilesNameRequest>);
    // The members are equal here, so the hashes can differ only if the record type goes into the
    // hash too.
    EXPECT_NE(exportRequest.hashCode(), specific.hashCode());

    // The empty `alertSettings` object shows that the reader accepts alert settings with no keys
    // present.
    const auto response = NotificationCategorySettingsResponseDto::fromJsonText(
        R"({"alertSettings":{},"behavior":0,"escalateOthersOnAccept":true,"expiration":1,"canComplete":false,"reminderInterval":60})");
    ASSERT_TRUE(response.ok());
    // Filled by position, so the members of the update record must keep this order. Two neighbours
    // of the same type, if swapped, would still compile and show only in the text comparison
    // below.
    const NotificationCategorySettingsUpdateDto update{response->alertSettings, response->behavior,
                                                       response->escalateOthersOnAccept, response->expiration,
                                                       response->canComplete, response->reminderInterval};
    EXPECT_EQ(update.toString(), response->toString());
    static_assert(!std::equality_comparable_with<NotificationCategorySettingsUpdateDto, NotificationCategorySettingsResponseDto>);
}

} // namespace
