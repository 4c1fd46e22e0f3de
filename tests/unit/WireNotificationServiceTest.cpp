// The notification-service and history records' own rules: enums, required keys, defaults.
#include "api/wire/CategoryRecords.h"
#include "api/wire/HistoryEnums.h"
#include "api/wire/NotificationRecords.h"
#include "api/wire/ProfileRecords.h"
#include "api/wire/UpdateStatusRecords.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::ordered_json;

namespace {

// A valid base that leaves out level, name and currentLocId and keeps alert empty, so tests can
// look at the defaults or add a single key.
const char* const kNotification =
    R"({"id":"n-1","time":"2024-03-05T08:15:30Z","title":"t","type":0,"locId":"r-1","loc":"Room 1","locType":4,)"
    R"("cat":"14","alert":{}})";

// Decodes the text on each call, so a test can change its own object without touching another's.
ordered_json notification() { return ordered_json::parse(kNotification); }

TEST(WireEnums, textFormsAndMembers)
{
    EXPECT_EQ(toString(MqttUserSubscriptionType::clear), "MqttUserSubscriptionType.clear");
    EXPECT_EQ(toString(MqttUserSubscriptionType::add), "MqttUserSubscriptionType.add");
    EXPECT_EQ(toString(NotificationSettingType::minvolume), "NotificationSettingType.minvolume");
    EXPECT_EQ(toString(NotificationCategoryType::codeblue), "NotificationCategoryType.codeblue");
    EXPECT_EQ(toString(NotificationStatus::escalatedbyuser), "NotificationStatus.escalatedbyuser");
    // new is a C++ keyword, hence new_, while the text form says $new. The prefix need not be the
    // C++ type name either: HistoryNotificationStatus prints as NotificationStatus, so the text
    // alone does not tell the two enums apart.
    EXPECT_EQ(toString(HistoryNotificationStatus::new_), "NotificationStatus.$new");
    EXPECT_EQ(toString(StatusUpdateSource::external_), "StatusUpdateSource.$external");
    EXPECT_EQ(toString(UndeliverableReason::nosettingsfound), "UndeliverableReason.nosettingsfound");
    EXPECT_EQ(toString(HistoryLocationType::room), "LocationType.room");
    EXPECT_EQ(toString(NotificationType::swaggerGeneratedUnknown), "NotificationType.swaggerGeneratedUnknown");

    // These sizes pin the member lists, so adding or removing a member means changing the number
    // here as well.
    EXPECT_EQ(WireEnum<NotificationSettingType>::values.size(), 13u);
    EXPECT_EQ(WireEnum<NotificationCategoryType>::values.size(), 29u);
    EXPECT_EQ(WireEnum<HistoryNotificationStatus>::values.size(), 20u);
    EXPECT_EQ(WireEnum<StatusUpdateSource>::values.size(), 5u);
    EXPECT_EQ(WireEnum<NotificationLocationLevel>::values.back(), NotificationLocationLevel::all);
    EXPECT_EQ(WireEnum<NotificationType>::values.front(), NotificationType::swaggerGeneratedUnknown);
    // The fallback for unrecognised input has no number of its own, which is why it can be listed
    // in values and still have nothing to send.
    EXPECT_EQ(WireEnum<NotificationType>::wireValue(NotificationType::swaggerGeneratedUnknown), std::nullopt);
    // all is the last entry in values yet -1 on the wire, so a position cannot be used as a wire
    // value.
    EXPECT_EQ(WireEnum<NotificationLocationLevel>::wireValue(NotificationLocationLevel::all), -1);
    EXPECT_EQ(WireEnum<StatusUpdateSource>::wireValue(StatusUpdateSource::unknown), 0);
    // unknown is a real member with wire value 0. Merging it with the fallback would lose that 0
    // when the record is written.
    EXPECT_NE(StatusUpdateSource::unknown, StatusUpdateSource::swaggerGeneratedUnknown);
}

TEST(WireEnums, postedStatusesMatchTheHistoryStatusesByPositionAndValue)
{
    // position is the index in values and value the number on the wire. In these rows the index is
    // one higher, as with delivered at 5 and 4, so mixing them up picks the neighbouring status.
    struct Posted {
        NotificationStatus status;
        std::size_t position;
        std::int64_t value;
    };
    for (const auto& p : {Posted{NotificationStatus::delivered, 5, 4}, Posted{NotificationStatus::viewed, 6, 5},
                          Posted{NotificationStatus::accepted, 8, 7}, Posted{NotificationStatus::escalatedbyuser, 10, 9},
                          Posted{NotificationStatus::completed, 17, 16}, Posted{NotificationStatus::reset, 18, 17}}) {
        EXPECT_EQ(WireEnum<NotificationStatus>::position(p.status), p.position);
        EXPECT_EQ(WireEnum<NotificationStatus>::wireValue(p.status), p.value);
        // Name and number are both checked after the conversion: if one enum shifted against the
        // other, a status could turn into its neighbour and still be a valid member.
        const auto history = wireEnumConvert<HistoryNotificationStatus>(p.status);
        EXPECT_EQ(WireEnum<HistoryNotificationStatus>::memberName(history), WireEnum<NotificationStatus>::memberName(p.status));
        EXPECT_EQ(WireEnum<HistoryNotificationStatus>::wireValue(history), p.value);
    }
    // If both names meant the same type, the conversion below would prove nothing.
    static_assert(!std::is_same_v<LocationType, HistoryLocationType>);
    EXPECT_EQ(wireEnumConvert<HistoryLocationType>(LocationType::unit), HistoryLocationType::unit);
    EXPECT_EQ(wireEnumConvert<NotificationType>(HistoryNotificationType::labreport), NotificationType::labreport);
}

TEST(WireEnums, categoryValuesAreTheBuiltInCategoryIds)
{
    using C = WireEnum<NotificationCategoryType>;
    // The wire numbers have a gap, 4 and 5 being unused, so a member has to be looked up by its
    // number and not by its place in the list. Zero is a real category, not a missing one.
    EXPECT_EQ(C::nullableFromJson(19), NotificationCategoryType::codeblue);
    EXPECT_EQ(C::nullableFromJson(0), NotificationCategoryType::allnotifications);
    EXPECT_EQ(C::nullableFromJson(29), NotificationCategoryType::publicannouncement);
    EXPECT_EQ(C::fromJson(4), NotificationCategoryType::swaggerGeneratedUnknown);
    EXPECT_EQ(C::fromJson(5), NotificationCategoryType::swaggerGeneratedUnknown);
    // The number in quotes is not converted, even though 19 itself is known.
    EXPECT_EQ(C::fromJson("19"), NotificationCategoryType::swaggerGeneratedUnknown);
}

TEST(WireEnums, readers)
{
    // The two families of readers differ on unrecognised input: the nullable ones give nullopt,
    // the others give the fallback member. Callers of the second kind have to compare with that
    // member to notice it.
    EXPECT_EQ(notificationActiveStateNullableFromJson(99), std::nullopt);
    EXPECT_EQ(notificationTypeFromJson(99), NotificationType::swaggerGeneratedUnknown);
    EXPECT_EQ(notificationDisplayModeNullableFromJson(nullptr), std::nullopt);
    EXPECT_EQ(notificationDisplayModeNullableFromJson(0), NotificationDisplayMode::banner);
    // 1.0 is accepted as 1, while the text "1" on the next line is not.
    EXPECT_EQ(notificationDisplayModeNullableFromJson(1.0), NotificationDisplayMode::fullscreen);
    EXPECT_EQ(notificationDisplayModeNullableFromJson("1"), std::nullopt);
    EXPECT_EQ(mqttUserSubscriptionTypeFromJson(2), MqttUserSubscriptionType::clear);
    EXPECT_EQ(mqttUserSubscriptionTypeFromJson(3), MqttUserSubscriptionType::swaggerGeneratedUnknown);
    EXPECT_EQ(historyNotificationStatusFromJson(13), HistoryNotificationStatus::ended);
    EXPECT_EQ(notificationLocationLevelFromJson(-1), NotificationLocationLevel::all);
    EXPECT_EQ(notificationLocationLevelFromJson(0), NotificationLocationLevel::swaggerGeneratedUnknown);
    EXPECT_EQ(notificationLocationLevelFromJson(5), NotificationLocationLevel::swaggerGeneratedUnknown);
    // This is 2^64 - 1, whose bits read as -1 when taken as a signed 64-bit number, and -1 is the
    // value of all. The reader must look at the range before converting, or this would come out as
    // all.
    EXPECT_EQ(notificationLocationLevelFromJson(18446744073709551615ULL), NotificationLocationLevel::swaggerGeneratedUnknown);
}

// Reads that must fail, and where.
struct FailingRead {
    const char* name;
    // Hides the record type, so that one table can mix many records. The bool carries no
    // information; the test looks at the error.
    std::function<WireResult<bool>(std::string_view)> read;
    const char* json;
    // Keys are joined by dots and list indexes stand in brackets, as in
    // acceptedNotifications[0].catId.
    const char* path;
};

// Puts the case name into GoogleTest's output, where a struct holding a std::function would
// otherwise show up as raw bytes.
void PrintTo(const FailingRead& c, std::ostream* os) { *os << c.name; }

// Makes the read function for one record type: it decodes the text as T, drops the record and
// passes on just the error.
template <class T>
std::function<WireResult<bool>(std::string_view)> reader()
{
    // The return type has to be spelled out, because the lambda returns an error in one place and
    // true in the other, and both must convert to the same result.
    return [](std::string_view text) -> WireResult<bool> {
        auto r = T::fromJsonText(text);
        if (!r)
            return r.error();
        return true;
    };
}

class WireFailingReads : public ::testing::TestWithParam<FailingRead> {};

TEST_P(WireFailingReads, failAtTheNamedField)
{
    const auto& c = GetParam();
    const auto result = c.read(c.json);
    // Stops here if the read succeeded, because there would be no error to take the path from.
    ASSERT_FALSE(result.ok()) << c.json;
    EXPECT_EQ(result.error().path, c.path) << result.error().describe();
}

// Enums and optional fields may be missing without harm: the first case has neither type nor
// locType and still fails at alert. A missing key and a null one fail at the same path. customData
// has to be text, so an object there is refused even though that text may itself contain JSON.
// Errors inside lists and nested records keep the full path from the top, as in
// updates[0].update.time.
INSTANTIATE_TEST_SUITE_P(
    Records, WireFailingReads,
    ::testing::Values(
        FailingRead{"notificationWithoutAlert", reader<MyNotificationDto>(),
                    R"({"id":"n","time":"2024-03-05T08:15:30Z","title":"t","locId":"l","loc":"L","cat":"1"})", "alert"},
        FailingRead{"notificationWithNullAlert", reader<MyNotificationDto>(),
                    R"({"id":"n","time":"2024-03-05T08:15:30Z","title":"t","locId":"l","loc":"L","cat":"1","alert":null})", "alert"},
        FailingRead{"notificationWithBadMinVol", reader<MyNotificationDto>(),
                    R"({"id":"n","time":"2024-03-05T08:15:30Z","title":"t","locId":"l","loc":"L","cat":"1","alert":{"minVol":"5"}})",
                    "alert.minVol"},
        FailingRead{"notificationWithBadTime", reader<MyNotificationDto>(),
                    R"({"id":"n","time":"now","title":"t","locId":"l","loc":"L","cat":"1","alert":{}})", "time"},
        FailingRead{"listItemWithNullPriority", reader<NotificationListItemDto>(),
                    R"({"id":"n","catId":"1","time":"2024-03-05T08:15:30Z","title":"t","priority":null,"locId":"l","loc":"L"})",
                    "priority"},
        FailingRead{"userListWithBadItem", reader<UserNotificationsResponseDto>(),
                    R"({"associatedNotifications":[],"acceptedNotifications":[{"id":"n"}]})", "acceptedNotifications[0].catId"},
        FailingRead{"detailsWithoutActions", reader<NotificationDetailsDto>(), R"({"activeState":1})", "actions"},
        FailingRead{"locationsResponseWithArray", reader<NotificationsForLocationsResponseDto>(),
                    R"({"locationIdToNotifications":[]})", "locationIdToNotifications"},
        FailingRead{"treeNodeWithoutChildren", reader<CategoryStructImmutableTreeNode>(), R"({"value":{"id":"0"}})", "children"},
        FailingRead{"customCategoryWithoutIconColor", reader<CustomNotificationCategoryDto>(),
                    R"({"id":"c","version":1,"name":"n","parentCategoryId":"0","iconId":1})", "iconColor"},
        FailingRead{"settingsWithoutCanComplete", reader<NotificationCategorySettingsResponseDto>(),
                    R"({"alertSettings":{},"escalateOthersOnAccept":true,"expiration":1,"reminderInterval":1})", "canComplete"},
        FailingRead{"levelWithoutDelay", reader<EscalationLevelSettingsDto>(), R"({"level":0,"rolesMatchParent":true})",
                    "delayInSeconds"},
        FailingRead{"nodeSettingsWithBadLevel", reader<CategoryNodeSettingsDto>(),
                    R"({"categoryId":"1","escalationLevels":[{"level":"0"}]})", "escalationLevels[0].level"},
        FailingRead{"profileWithoutLevels", reader<NotificationProfileSettingsDto>(),
                    R"({"id":"p","name":"n","categorySettings":{}})", "numberOfEscalationLevels"},
        FailingRead{"profileWithoutCategorySettings", reader<NotificationProfileSettingsDto>(),
                    R"({"id":"p","name":"n","numberOfEscalationLevels":1})", "categorySettings"},
        FailingRead{"locationSettingWithoutHidePersonalData", reader<LocationNotificationSettingDto>(),
                    R"({"locationId":"l","defaultProfileId":"p"})", "hidePersonalData"},
        FailingRead{"definitionWithoutMapping", reader<LocationNotificationSettingDto>(),
                    R"({"locationId":"l","defaultProfileId":"p","hidePersonalData":false,)"
                    R"("profileDefinitions":[{"locationId":"l","notificationProfileId":"p"}]})",
                    "profileDefinitions[0].abstractRoleToRealRoleMapping"},
        FailingRead{"updateWithObjectCustomData", reader<MyNotificationUpdateDto>(),
                    R"({"id":"n","status":1,"time":"2024-03-05T08:15:30Z","customData":{"delayInSeconds":3}})", "customData"},
        FailingRead{"historyWithBadUpdate", reader<NotificationHistoryDto>(),
                    R"({"updates":[{"locationLevel":4,"update":{"id":"n","time":"x"}}]})", "updates[0].update.time"},
        FailingRead{"historyWithNonObjectEntry", reader<NotificationHistoryDto>(), R"({"updates":[1]})", "updates[0]"},
        FailingRead{"sendingWithoutEscalationLevel", reader<SendingStatusData>(), R"({"recipients":["a"]})", "escalationLevel"},
        FailingRead{"sendingWithNumberRecipient", reader<SendingStatusData>(), R"({"recipients":[1],"escalationLevel":0})",
                    "recipients[0]"}));

TEST(NotificationRecords, emptyAlertReadsAsDefaultsAndWritesAllSevenKeys)
{
    const auto n = MyNotificationDto::fromJson(notification());
    ASSERT_TRUE(n.ok()) << n.error().describe();
    // The alert key is required but nothing inside it is, so {} must equal a default-constructed
    // record.
    EXPECT_EQ(n->alert, MyNotificationAlertSettingsDto{});
    EXPECT_FALSE(n->alert.vibrate || n->alert.wakeUp || n->alert.unlock);
    // Comparing the text pins the key order too. Unset values are written as null, while the three
    // flags are written as false.
    EXPECT_EQ(n->toJson()["alert"].dump(),
              R"({"priority":null,"tone":null,"minVol":null,"vibrate":false,"mode":null,"wakeUp":false,"unlock":false})");
    EXPECT_EQ(n->currentLocId, std::nullopt);
    EXPECT_EQ(n->name, std::nullopt);
    EXPECT_EQ(n->level, std::nullopt);
    EXPECT_EQ(n->toJson()["level"], nullptr);
    // Zero is a real notification type, so it must not be taken for a missing value.
    EXPECT_EQ(n->type, NotificationType::simpletext);
    EXPECT_EQ(n->locType, LocationType::room);
}

TEST(NotificationRecords, levelModeAndLocationTypeValues)
{
    struct Case {
        const char* key;
        ordered_json value;
        // The fields under test have different types, so each case brings its own check instead of
        // an expected value.
        std::function<void(const MyNotificationDto&)> check;
    };
    // Unrecognised numbers end in two ways: mode is nullable and gives nullopt for 2, while
    // locType gives the fallback member for 0. The level is sent as 2.0 and read as the integer 2.
    const Case cases[] = {
        {"level", 2.0, [](const auto& n) { EXPECT_EQ(n.level, 2); }},
        {"mode", 1, [](const auto& n) { EXPECT_EQ(n.alert.mode, NotificationDisplayMode::fullscreen); }},
        {"mode", 0, [](const auto& n) { EXPECT_EQ(n.alert.mode, NotificationDisplayMode::banner); }},
        {"mode", 2, [](const auto& n) { EXPECT_EQ(n.alert.mode, std::nullopt); }},
        {"locType", 0, [](const auto& n) { EXPECT_EQ(n.locType, LocationType::swaggerGeneratedUnknown); }},
        {"type", 3, [](const auto& n) { EXPECT_EQ(n.type, NotificationType::undeliverablenotification); }},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that one case's change does not carry over to the next.
        ordered_json json = notification();
        // mode belongs inside alert; at the top level it would be an unknown key and be ignored.
        if (std::string_view(c.key) == "mode")
            json["alert"]["mode"] = c.value;
        else
            json[c.key] = c.value;
        const auto n = MyNotificationDto::fromJson(json);
        ASSERT_TRUE(n.ok()) << c.key;
        c.check(*n);
    }
}

TEST(NotificationRecords, unknownLocationTypeWritesNullAndReadsBackUnknown)
{
    ordered_json json = notification();
    json["locType"] = 0;
    const auto n = MyNotificationDto::fromJson(json);
    ASSERT_TRUE(n.ok());
    const ordered_json written = n->toJson();
    // The received 0 is not kept: the fallback is written as null. Reading that null gives the
    // fallback again, so the record is stable from then on.
    EXPECT_EQ(written["locType"], nullptr);
    EXPECT_EQ(MyNotificationDto::fromJson(written)->locType, LocationType::swaggerGeneratedUnknown);
}

TEST(NotificationRecords, copyWithReplacesOnlyTheActiveState)
{
    const auto item = NotificationListItemDto::fromJsonText(
        R"({"id":"n","catId":"1","type":0,"time":"2024-03-05T08:15:30Z","title":"t","priority":3,"locId":"l","loc":"L",)"
        R"("locType":3,"activeState":null,"specials":{"k":1}})");
    ASSERT_TRUE(item.ok()) << item.error().describe();
    EXPECT_EQ(item->activeState, std::nullopt);

    const auto accepted = copyWith(*item, NotificationActiveState::accepted);
    EXPECT_EQ(accepted.activeState, NotificationActiveState::accepted);
    // copyWith returns a new record, and the one passed in must stay as it was.
    EXPECT_EQ(item->activeState, std::nullopt);
    auto back = accepted;
    // Undoing the single change has to restore equality, which shows that no other field was
    // altered, specials included.
    back.activeState.reset();
    EXPECT_EQ(back, *item);
    // pending is 0 on the wire, so this would catch a writer that treats zero as an empty state.
    EXPECT_EQ(copyWith(accepted, NotificationActiveState::pending).toJson()["activeState"], 0);
}

TEST(NotificationRecords, emptyObjectsGiveEmptyListsAndFalseFlags)
{
    const auto lists = UserNotificationsResponseDto::fromJsonText("{}");
    ASSERT_TRUE(lists.ok());
    EXPECT_TRUE(lists->associatedNotifications.empty() && lists->acceptedNotifications.empty());
    // With no input at all, both lists are still written, as [] rather than null.
    EXPECT_EQ(lists->toString(), R"({"associatedNotifications":[],"acceptedNotifications":[]})");

    const auto details = NotificationDetailsDto::fromJsonText(R"({"actions":{}})");
    ASSERT_TRUE(details.ok());
    // actions must be present but may be empty, which gives five false flags and an empty
    // customActions list.
    EXPECT_EQ(details->actions, NotificationActionsDto{});
    EXPECT_EQ(details->activeState, std::nullopt);
    EXPECT_EQ(details->toString(),
              R"({"actions":{"accept":false,"escalate":false,"discard":false,"complete":false,"reset":false,)"
              R"("customActions":[]},"activeState":null,"escalationLevel":null,"acceptedBy":null,"acceptedCount":null})");
}

TEST(CategoryRecords, readsLeafNodesAndEmptyNodeSettings)
{
    const auto leaf = CategoryStructImmutableTreeNode::fromJsonText(R"({"value":{"id":"0"},"children":{}})");
    ASSERT_TRUE(leaf.ok());
    // The name is optional, but the children key is required even on a leaf, where it is an empty
    // object.
    EXPECT_EQ(leaf->value.name, std::nullopt);
    EXPECT_TRUE(leaf->children.empty());

    // Children are held as decoded and read on demand.
    const auto tree = CategoryStructImmutableTreeNode::fromJsonText(
        R"({"value":{"id":"0"},"children":{"a":{"value":{"id":"14","name":"Nurse call"},"children":{}},"b":{"bad":1}}})");
    // The tree is accepted although child b has neither value nor children. That error appears
    // only when b itself is read, so code that walks the tree has to check the result at each
    // level.
    ASSERT_TRUE(tree.ok());
    const auto child = _$CategoryStructImmutableTreeNodeFromJson(*tree->children.find("a"));
    ASSERT_TRUE(child.ok());
    EXPECT_EQ(child->value.name, "Nurse call");
    EXPECT_FALSE(_$CategoryStructImmutableTreeNodeFromJson(*tree->children.find("b")).ok());

    const auto node = CategoryNodeSettingsDto::fromJsonText(R"({"categoryId":"5"})");
    ASSERT_TRUE(node.ok());
    EXPECT_EQ(node->toString(), R"({"categoryId":"5","settings":[],"escalationLevels":[]})");
}

TEST(CategoryRecords, enumFields)
{
    // These results are dereferenced without a check, so each text must hold every key its record
    // requires, not just the enum under test.
    EXPECT_EQ(CustomNotificationCategoryDto::fromJsonText(
                  R"({"id":"c","version":1,"name":"n","parentCategoryId":"0","iconId":1,"iconColor":"#a0b0c0","animationType":1})")
                  ->animationType,
              CategoryIconAnimationType::wiggle);
    EXPECT_EQ(NotificationCategorySettingsResponseDto::fromJsonText(
                  R"({"alertSettings":{},"behavior":3,"escalateOthersOnAccept":true,"expiration":1,"canComplete":true,"reminderInterval":90})")
                  ->behavior,
              NotificationBehaviorType::disabled);
    EXPECT_EQ(NotificationAlertSetting::fromJsonText(R"({"settingType":11,"value":"90"})")->settingType,
              NotificationSettingType::reminderinterval);
    // 11 is a known setting type and 12 is not. The read still succeeds, so an unknown setting
    // does not cost the rest of the record.
    EXPECT_EQ(NotificationAlertSetting::fromJsonText(R"({"settingType":12,"value":"90"})")->settingType,
              NotificationSettingType::swaggerGeneratedUnknown);
}

TEST(ProfileRecords, absentOrNullListsReadEmpty)
{
    const auto profile = NotificationProfileSettingsDto::fromJsonText(
        R"({"id":"p","name":"n","numberOfEscalationLevels":2,"categorySettings":{}})");
    ASSERT_TRUE(profile.ok());
    EXPECT_TRUE(profile->abstractRoles.empty());
    EXPECT_TRUE(profile->categorySettings.empty());
    // A list missing from the input is written as an empty array, not as null.
    EXPECT_EQ(profile->toJson()["abstractRoles"], ordered_json::array());

    const auto location = LocationNotificationSettingDto::fromJsonText(
        R"({"locationId":"l","defaultProfileId":"p","hidePersonalData":false,"profileDefinitions":null})");
    ASSERT_TRUE(location.ok());
    EXPECT_TRUE(location->profileDefinitions.empty());

    // The category entries are read when needed.
    const auto withEntries = NotificationProfileSettingsDto::fromJsonText(
        R"({"id":"p","name":"n","numberOfEscalationLevels":2,"categorySettings":{"0":{"categoryId":"0"},"14":{"settings":1}}})");
    // Entry "14" lacks categoryId and has a number where a list belongs, yet the profile reads
    // well: entries are kept as decoded, and the fault shows only when that entry is read.
    ASSERT_TRUE(withEntries.ok());
    EXPECT_TRUE(CategoryNodeSettingsDto::fromJson(*withEntries->categorySettings.find("0")).ok());
    EXPECT_FALSE(CategoryNodeSettingsDto::fromJson(*withEntries->categorySettings.find("14")).ok());
}

TEST(UpdateStatusRecords, statusesSourcesAndAbsentOptionals)
{
    const auto ended = MyNotificationUpdateDto::fromJsonText(R"({"id":"n","status":13,"time":"2024-03-05T08:15:30Z","source":3})");
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(ended->status, HistoryNotificationStatus::ended);
    EXPECT_EQ(ended->source, StatusUpdateSource::external_);
    // The time gains its three fraction digits, and the two missing optionals are written as null.
    EXPECT_EQ(ended->toString(),
              R"({"id":"n","status":13,"time":"2024-03-05T08:15:30.000Z","source":3,"sourceId":null,"customData":null})");

    // An unknown number, a number in quotes and null: none of them fails the read, and all three
    // give the fallback status.
    for (const char* status : {"19", R"("13")", "null"}) {
        // The status is pasted in as raw JSON, so "13" keeps its quotes and stays text. Without
        // them it would be 13, the valid status ended.
        const auto update = MyNotificationUpdateDto::fromJsonText(
            std::string(R"({"id":"n","time":"2024-03-05T08:15:30+01:00","source":2,"sourceId":"u","status":)") + status + "}");
        ASSERT_TRUE(update.ok()) << status;
        EXPECT_EQ(update->status, HistoryNotificationStatus::swaggerGeneratedUnknown);
        EXPECT_EQ(update->source, StatusUpdateSource::user);
        EXPECT_EQ(update->sourceId, "u");
        // 08:15:30 at +01:00 less one hour is 07:15:30 UTC.
        EXPECT_EQ(update->time.toIso8601(), "2024-03-05T07:15:30.000Z");
    }
}

TEST(UpdateStatusRecords, customDataIsReadInASecondStep)
{
    const auto update = MyNotificationUpdateDto::fromJsonText(
        R"({"id":"n","status":2,"time":"2024-03-05T08:15:30Z","source":1,"customData":"{\"escalationLevel\":2.9}"})");
    ASSERT_TRUE(update.ok());
    // customData is a string that contains JSON. Reading the update removes the escapes and leaves
    // {"escalationLevel":2.9}, which is then decoded as a document of its own; the 2.9 is cut to
    // 2.
    const auto sending = SendingStatusData::fromJsonText(*update->customData);
    ASSERT_TRUE(sending.ok());
    EXPECT_TRUE(sending->recipients.empty());
    EXPECT_EQ(sending->recipientCount, std::nullopt);
    EXPECT_EQ(sending->escalationLevel, 2);

    const auto broken = MyNotificationUpdateDto::fromJsonText(
        R"({"id":"n","status":1,"time":"2024-03-05T08:15:30Z","source":1,"customData":"{not json"})");
    // The update reads well even though its customData is not JSON, because the string is not
    // looked into at this stage. The second read reports the error, so its result needs its own
    // check.
    ASSERT_TRUE(broken.ok());
    EXPECT_EQ(DelayedStatusData::fromJsonText(*broken->customData).error().kind, WireError::Kind::invalidJson);
    EXPECT_EQ(DelayedStatusData::fromJsonText(R"({"delayInSeconds":2.9})")->delayInSeconds, 2);
    EXPECT_EQ(CategoryCountDto::fromJsonText(R"({"categoryId":"1","count":2.9})")->count, 2);
}

TEST(UpdateStatusRecords, historiesKeepTheServersOrder)
{
    const auto empty = NotificationHistoryDto::fromJsonText("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->updates.empty());
    EXPECT_TRUE(NotificationHistoryDto::fromJsonText(R"({"updates":null})")->updates.empty());

    const char* a = R"({"locationLevel":-1,"update":{"id":"n","status":4,"time":"2024-03-05T08:15:30Z","source":2}})";
    const char* b = R"({"locationLevel":4,"update":{"id":"n","status":7,"time":"2024-03-05T08:15:31Z","source":2}})";
    // b is one second later than a, so the second list has its times in falling order. It must
    // stay that way: a reader that sorted by time would make the two histories equal.
    const auto ab = NotificationHistoryDto::fromJsonText(std::string(R"({"updates":[)") + a + "," + b + "]}");
    const auto ba = NotificationHistoryDto::fromJsonText(std::string(R"({"updates":[)") + b + "," + a + "]}");
    ASSERT_TRUE(ab.ok() && ba.ok());
    // Level -1 is a real value, all, and must not fall back to the unknown member.
    EXPECT_EQ(ab->updates[0].locationLevel, NotificationLocationLevel::all);
    EXPECT_EQ(ab->updates[1].locationLevel, NotificationLocationLevel::room);
    EXPECT_NE(*ab, *ba);
    // Going through toJson() and back keeps the order along with the contents.
    EXPECT_EQ(*ab, *NotificationHistoryDto::fromJson(ab->toJson()));
}

} // namespace
