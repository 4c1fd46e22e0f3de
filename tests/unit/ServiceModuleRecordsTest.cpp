// Records of the settings, subscription, announcement, topology, user-management,
// patient, health-monitor, unified-consumer, logging, history-content and sound modules.

#include "api/wire/AnnouncementRecords.h"
#include "api/wire/HealthMonitorRecords.h"
#include "api/wire/HistoryRecords.h"
#include "api/wire/LoggingRecords.h"
#include "api/wire/PatientRecords.h"
#include "api/wire/SoundRecords.h"
#include "api/wire/SubscriptionRecords.h"
#include "api/wire/SystemSettingsRecords.h"
#include "api/wire/TopologyRecords.h"
#include "api/wire/UnifiedConsumerRecords.h"
#include "api/wire/UserManagementRecords.h"
#include "api/wire/WireJson.h"

#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

// Turns fixture text into JSON. Text that does not parse is reported as a test failure with the
// text itself, and a null value is returned so that the caller can carry on without touching a
// failed result.
Json parsed(const char* text)
{
    auto json = WireJson::parse(text);
    EXPECT_TRUE(json.ok()) << text;
    return json.ok() ? json.value() : Json();
}

// ---------------------------------------------------------------------------------------
// Every readable record from a fixture holding every key: read, written back with the same
// keys in the same order, read again equal with an equal hash, through all three readers.

using RoundTrip = testing::AssertionResult (*)(const Json& fixture, const char* textForm);

// Runs one record type through the full cycle and returns an AssertionResult, so that a failure
// says which stage went wrong. The stages build on one another: the first read must succeed before
// its output is compared, and the output must match before it is used as input again. A textForm
// of nullptr means that toString() must give the same text as the written JSON.
template <class T>
testing::AssertionResult roundTrip(const Json& fixture, const char* textForm)
{
    const auto first = T::fromJson(fixture);
    if (!first)
        return testing::AssertionFailure() << "read failed: " << first.error().describe();
    // Comparing dumped text and not JSON values makes key order and number formatting count. The
    // fixture's ordered_json keeps its keys in the order they were typed, so a record that writes
    // two keys the other way round fails here.
    const std::string written = WireJson::dump(first->toJson());
    if (written != WireJson::dump(fixture))
        return testing::AssertionFailure() << "written back as " << written;
    const std::string text = first->toString();
    if (text != (textForm ? std::string(textForm) : written))
        return testing::AssertionFailure() << "text form " << text;

    // Reads the record's own output, so a value that is written in a form the reader does not
    // accept shows up here.
    const auto again = T::fromJson(first->toJson());
    // Passes a temporary copy, so a reader that takes its argument by rvalue can consume it while
    // the shared fixture stays intact.
    const auto moved = T::fromJson(Json(fixture));
    const auto fromText = T::fromJsonText(WireJson::dump(fixture));
    // Holds pointers to the three local results so that one loop can judge them without copying
    // records.
    for (const auto* other : {&again, &moved, &fromText}) {
        if (!*other)
            return testing::AssertionFailure() << "second read failed: " << other->error().describe();
        // Equality and hash are checked together because equal records must have equal hashes to
        // work as keys in a hash container.
        if (!(other->value() == first.value()) || other->value().hashCode() != first->hashCode())
            return testing::AssertionFailure() << "second read differs";
    }
    return testing::AssertionSuccess();
}

// One row of the fixture table. The record type appears only inside the function pointer, which
// lets rows for different types sit in one parameter list.
struct FixtureCase {
    const char* name;
    // The instantiation of roundTrip for the row's record type.
    RoundTrip roundTrip;
    // Owns its text, because several rows are joined from shared pieces at run time and not given
    // as plain literals.
    std::string json;
    const char* textForm = nullptr; // nullptr: the JSON text itself
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a parameter. Without it,
// a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

// Carries no state; it ties the FixtureCase parameter to the test below.
class ServiceModuleRecordFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(ServiceModuleRecordFixture, readsAndWritesBackEveryKeyInOrder)
{
    const auto& c = GetParam();
    // The AssertionResult's message is printed when the expectation fails, so the stage and the
    // differing text appear in the report.
    EXPECT_TRUE(c.roundTrip(parsed(c.json.c_str()), c.textForm));
}

// Builds a row from a type name, which serves both as the test's name and as the template
// argument. The variable part takes the JSON and, if the text form differs from it, that text as a
// second argument.
#define FIXTURE(T, ...) FixtureCase{#T, &roundTrip<T>, __VA_ARGS__}

// The notification header shared by several fixtures and read cases. Its key order is the order in
// which BaseDataDto writes the keys, so reordering it breaks each row built on it. The
// locationType of 4 is read as room, which a later test relies on.
const char* const kBaseData =
    R"({"id":"n1","categoryId":"11","type":2,"title":"Red alarm","locationId":"room-1",)"
    R"("locationName":"Room 101","locationType":4,"time":"2024-03-05T08:15:30.123Z"})";

// Has every optional key filled in; the read cases further down cover the same record with those
// keys absent.
const std::string kSimple = std::string(R"({"notificationType":0,"baseData":)") + kBaseData +
                            R"(,"message":"Call me","patientId":"p1","patientName":"Ann Lee"})";
// The limits are typed as 140.0 and 135.0, not 140 and 135, because the record holds them as reals
// and writes them back with a fraction. The text comparison would fail on the shorter spelling.
const std::string kLabReport =
    std::string(R"({"notificationType":1,"baseData":)") + kBaseData +
    R"(,"patientId":"p1","patientName":"Ann Lee","data":{"labReportValue":2,"rangeResults":[)"
    R"({"name":"K","value":5.5,"lowerLimit":3.5,"upperLimit":5.1,"unit":"mmol/L"},)"
    R"({"name":"Na","value":140.0,"lowerLimit":135.0,"upperLimit":145.0,"unit":"mmol/L"}]}})";
// The numbers in numericValues are quoted since this record carries them as text; a read case
// below shows that a bare number is refused there.
const std::string kPatientAlarm =
    std::string(R"({"notificationType":2,"baseData":)") + kBaseData +
    R"(,"patientId":"p1","patientName":"Ann Lee","data":{"type":3,"numericValues":[)"
    R"({"label":"HR","low":"50","high":"120","value":"145","hexColor":"#FF0000","isError":true}],)"
    R"("alarmColorHex":"FF0000","alarmText":"HR HIGH"}})";
// This record starts with baseData and has no notificationType key of its own, unlike the three
// fixtures above.
const std::string kUndeliverable = std::string(R"({"baseData":)") + kBaseData +
                                   R"(,"reason":2,"undeliveredNotificationId":"n0","undeliveredNotificationType":1})";

// Each fixture must be typed exactly as the record writes it, down to null for an unset optional,
// three or six digits of a second, and 1e+100 for a large real. Rows with a third argument are
// records holding tokens: their JSON keeps the tokens, while the text form shows *** in their
// place. The trailing function names tests after the record types, so a second row for the same
// type would clash and needs another name.
INSTANTIATE_TEST_SUITE_P(
    Records, ServiceModuleRecordFixture,
    testing::Values(
        FIXTURE(NotificationSystemSettingsResponseDto,
                R"({"notificationTtl":60,"notDeliveredEscalationTimePeriond":30,"maxRestartTimeForRecovery":10})"),
        FIXTURE(LocationRoleSubscriptionDataDto, R"({"locationId":"u1","roleId":"r1","isRoomOrLowerLevel":false})"),
        FIXTURE(MqttUserSubscriptionDto,
                R"({"type":1,"subscriptions":[{"locationId":"room-1","roleId":"r1","isRoomOrLowerLevel":true}]})"),
        FIXTURE(PublicAnnouncementItemDto,
                R"({"id":"a1","categoryId":"29","title":"Drill","message":"Fire drill at noon",)"
                R"("time":"2024-03-05T11:00:00.000Z"})"),
        FIXTURE(EnterpriseDto, R"({"id":"e1","name":"Saint Mary"})"),
        FIXTURE(FacilityDto, R"({"id":"f1","name":"North"})"),
        FIXTURE(UnitDto, R"({"id":"u1","facilityId":"f1","name":"ICU"})"),
        FIXTURE(RoomDto, R"({"id":"room-1","name":"101"})"),
        FIXTURE(RoleDto, R"({"id":"r1","name":"Nurse","idOfLocation":"u1","type":3,"isFullAccess":false})"),
        FIXTURE(TopologyDto,
                R"({"enterprise":{"id":"e1","name":"Saint Mary"},"facilities":[{"id":"f1","name":"North"}],)"
                R"("units":[{"id":"u1","facilityId":"f1","name":"ICU"}],"rooms":[{"id":"room-1","name":"101"},)"
                R"({"id":"room-2","name":"102"}],"roles":[{"id":"r1","name":"Nurse","idOfLocation":"u1","type":3,)"
                R"("isFullAccess":true}]})"),
        FIXTURE(LocationIdAndTypeDto, R"({"id":"u1","type":3})"),
        FIXTURE(UserSettingDto, R"({"isRelativeTime":true})"),
        FIXTURE(AuthResultDto,
                R"({"refreshToken":"rt-1","accessToken":"at-1","username":"nurse1","displayName":"Ann Nurse",)"
                R"("settings":{"isRelativeTime":false}})",
                R"({"refreshToken":"***","accessToken":"***","username":"nurse1","displayName":"Ann Nurse",)"
                R"("settings":{"isRelativeTime":false}})"),
        FIXTURE(RefreshTokenResultDto, R"({"refreshToken":"rt-2","accessToken":"at-2"})",
                R"({"refreshToken":"***","accessToken":"***"})"),
        FIXTURE(UserManagementSettingsDto, R"({"maxSessionDuration":8,"maxUserSessionCount":3})"),
        FIXTURE(PatientDetailsDto,
                R"({"firstName":"Ann","lastName":"Lee","dateOfBirth":"1980-01-02T00:00:00.000","ssn":"123-45-6789",)"
                R"("mrn":"MRN1","alternateId":"ALT1"})"),
        FIXTURE(AssignedPatientDetailsDto,
                R"({"patientId":"p1","patientDetails":{"firstName":null,"lastName":"Lee","dateOfBirth":null,)"
                R"("ssn":null,"mrn":"MRN1","alternateId":null},"locationId":"room-1","notificationProfileId":"np1"})"),
        FIXTURE(LocationAssignmentsResponseDto,
                R"({"assignments":[{"patientId":"p1","patientDetails":{"firstName":"Ann","lastName":"Lee",)"
                R"("dateOfBirth":"1980-01-02T00:00:00.000Z","ssn":null,"mrn":null,"alternateId":null},)"
                R"("locationId":"room-1","notificationProfileId":null}],"emptyLocations":["room-2","room-3"]})"),
        FIXTURE(MqttLocationPatientUpdateDto, R"({"patientId":"p1","updateType":1})"),
        FIXTURE(ServiceConnectionStateDto, R"({"service":8,"state":1})"),
        FIXTURE(NotificationPipelineStatusDto,
                R"({"serviceStatuses":[{"service":0,"state":0},{"service":2,"state":1}]})"),
        FIXTURE(ServiceStatusUpdateDto, R"({"service":4,"updateType":0})"),
        FIXTURE(BaseDataDto, kBaseData),
        FIXTURE(BaseNotificationDataDto,
                R"({"id":"n1","categoryId":"15","type":1,"time":"2024-03-05T08:15:30.123456Z","title":"Lab"})"),
        FIXTURE(SimpleNotificationDto, kSimple),
        FIXTURE(LabResultRangeValueDto,
                R"({"name":"K","value":5.5,"lowerLimit":3.5,"upperLimit":5.1,"unit":"mmol/L"})"),
        FIXTURE(LabReportDataDto,
                R"({"labReportValue":0,"rangeResults":[{"name":"K","value":-1.25,"lowerLimit":0.0,)"
                R"("upperLimit":1e+100,"unit":"u"}]})"),
        FIXTURE(LabReportNotificationDto, kLabReport),
        FIXTURE(NumericValueDto,
                R"({"label":"SpO2","low":"90","high":"100","value":"88","hexColor":"FFFF00","isError":false})"),
        FIXTURE(PatientAlarmDataDto,
                R"({"type":0,"numericValues":[],"alarmColorHex":"#80FF0000","alarmText":"Lead off"})"),
        FIXTURE(PatientAlarmNotificationDto, kPatientAlarm),
        FIXTURE(UndeliverableNotificationDto, kUndeliverable),
        FIXTURE(NotificationTypeDto, R"({"type":3})"),
        FIXTURE(SoundNameDto, R"({"id":7,"name":"Chime","version":2,"isLocked":true})"),
        FIXTURE(CurrentNotificationSoundsDto,
                R"({"updateId":"u-42","sounds":[{"id":1,"name":"Beep","version":1,"isLocked":null},)"
                R"({"id":2,"name":"Chime","version":3,"isLocked":false}]})"),
        FIXTURE(NotificationSoundDto, R"({"id":7,"name":"Chime","data":"UklGRg==","version":2,"isLocked":null})")),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Reads that depart from a plain fixture: what is read (shown as what is written back),
// or where the read fails.

using ReadWritten = WireResult<Json> (*)(const Json&);

// Reads a record and gives back what it writes, or the read error. Erasing the record type this
// way gives rows for different types one function signature.
template <class T>
WireResult<Json> readWritten(const Json& json)
{
    auto record = T::fromJson(json);
    // The record's error is passed on as it is, so its path and kind reach the test unchanged.
    if (!record)
        return record.error();
    return record->toJson();
}

// One row for a read that is not a plain round trip. A row describes either a success, through
// written, or a failure, through failingAt and kind; the unused half stays at its default.
struct ReadCase {
    const char* name;
    // The instantiation of readWritten for the row's record type.
    ReadWritten read;
    std::string input;
    std::string written;   // what the record writes; empty when the read must fail
    const char* failingAt; // the failure's path when it fails
    // A missing required key counts as a type error, as does a value of the wrong JSON type, so
    // most failing rows leave this alone. Rows with a badly formed date set it to format.
    WireError::Kind kind = WireError::Kind::type;
};

// Shows the row's name in failure output in place of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ServiceModuleRecordRead : public testing::TestWithParam<ReadCase> {};

// Chooses between the two kinds of row by whether written is empty. That is unambiguous, since
// dumped JSON has at least one character, even for an empty object.
TEST_P(ServiceModuleRecordRead, readsOrFailsWhereExpected)
{
    const auto& c = GetParam();
    const auto result = c.read(parsed(c.input.c_str()));
    if (c.written.empty()) {
        // The streamed value() is evaluated only when the assertion fails, which is when the
        // result does hold a value. The assertion is fatal because the lines after it ask for the
        // error.
        ASSERT_FALSE(result.ok()) << WireJson::dump(result.value());
        EXPECT_EQ(result.error().path, c.failingAt);
        EXPECT_EQ(result.error().kind, c.kind);
        // Failing rows end here; the checks below need a successful read.
        return;
    }
    // Fatal for the same reason in the other direction: value() is used next.
    ASSERT_TRUE(result.ok()) << result.error().describe();
    EXPECT_EQ(WireJson::dump(result.value()), c.written);
}

// A successful row has no failure path, hence the nullptr.
#define READS(name, T, input, written) ReadCase{name, &readWritten<T>, input, written, nullptr}
// The empty text marks the row as a failure. The kind is optional, and the ## drops the comma
// before it when it is left out, so the field's default applies.
#define FAILS(name, T, input, path, ...) ReadCase{name, &readWritten<T>, input, "", path, ##__VA_ARGS__}

// The rows fix how lenient reading is. An absent or null list becomes an empty one, an unknown key
// such as unitId is dropped, and an enum value out of range becomes null. Reals are cut to
// integers where the field is one: 8.7 gives 8. Failures name the place from the root, so with the
// second subscription lacking its role the path is subscriptions[1].roleId, counted from zero. A
// date must exist as well as look right: 2024-02-30 fails with kind format.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceModuleRecordRead,
    testing::Values(
        // System settings: the response's own spelling of the key, integers from reals.
        READS("settingsFromReals", NotificationSystemSettingsResponseDto,
              R"({"notificationTtl":60.0,"notDeliveredEscalationTimePeriond":30.0,"maxRestartTimeForRecovery":10})",
              R"({"notificationTtl":60,"notDeliveredEscalationTimePeriond":30,"maxRestartTimeForRecovery":10})"),
        FAILS("settingsWithTheUpdatesKey", NotificationSystemSettingsResponseDto,
              R"({"notificationTtl":60,"notDeliveredEscalationTimePeriod":30,"maxRestartTimeForRecovery":10})",
              "notDeliveredEscalationTimePeriond"),
        FAILS("settingsWithoutTheLastKey", NotificationSystemSettingsResponseDto,
              R"({"notificationTtl":60,"notDeliveredEscalationTimePeriond":30})", "maxRestartTimeForRecovery"),

        // Subscriptions.
        READS("subscriptionWithoutLevelFlag", LocationRoleSubscriptionDataDto, R"({"locationId":"u1","roleId":"r1"})",
              R"({"locationId":"u1","roleId":"r1","isRoomOrLowerLevel":null})"),
        READS("clearWithoutList", MqttUserSubscriptionDto, R"({"type":2})", R"({"type":2,"subscriptions":[]})"),
        READS("unknownTypeKeepsList", MqttUserSubscriptionDto,
              R"({"type":9,"subscriptions":[{"locationId":"u1","roleId":"r1","isRoomOrLowerLevel":false}]})",
              R"({"type":null,"subscriptions":[{"locationId":"u1","roleId":"r1","isRoomOrLowerLevel":false}]})"),
        FAILS("subscriptionMessageWithFaultyElement", MqttUserSubscriptionDto,
              R"({"type":0,"subscriptions":[{"locationId":"u1","roleId":"r1","isRoomOrLowerLevel":true},)"
              R"({"locationId":"u2"}]})",
              "subscriptions[1].roleId"),
        FAILS("announcementWithBadTime", PublicAnnouncementItemDto,
              R"({"id":"a1","categoryId":"29","title":"t","message":"m","time":"noon"})", "time",
              WireError::Kind::format),

        // Topology.
        READS("emptyTopology", TopologyDto, "{}",
              R"({"enterprise":null,"facilities":[],"units":[],"rooms":[],"roles":[]})"),
        READS("topologyWithNullLists", TopologyDto,
              R"({"enterprise":null,"facilities":null,"units":null,"rooms":null,"roles":null})",
              R"({"enterprise":null,"facilities":[],"units":[],"rooms":[],"roles":[]})"),
        FAILS("topologyWithTextRoom", TopologyDto, R"({"rooms":["room-1"]})", "rooms[0]"),
        FAILS("topologyWithTextEnterprise", TopologyDto, R"({"enterprise":"e1"})", "enterprise"),
        READS("roomWithUnitId", RoomDto, R"({"id":"room-1","unitId":"u1","name":"101"})",
              R"({"id":"room-1","name":"101"})"),
        READS("roleWithoutAccessAndTypeZero", RoleDto, R"({"id":"r1","name":"N","idOfLocation":"u1","type":0})",
              R"({"id":"r1","name":"N","idOfLocation":"u1","type":null,"isFullAccess":null})"),
        FAILS("roleWithoutLocation", RoleDto, R"({"id":"r1","name":"N","type":1})", "idOfLocation"),
        READS("locationWithoutType", LocationIdAndTypeDto, R"({"id":"u1"})", R"({"id":"u1","type":null})"),

        // User management.
        FAILS("signInWithEmptySettings", AuthResultDto,
              R"({"refreshToken":"r","accessToken":"a","username":"u","displayName":"d","settings":{}})",
              "settings.isRelativeTime"),
        FAILS("signInWithoutSettings", AuthResultDto,
              R"({"refreshToken":"r","accessToken":"a","username":"u","displayName":"d"})", "settings"),
        FAILS("signInWithoutAccessToken", AuthResultDto,
              R"({"refreshToken":"r","username":"u","displayName":"d","settings":{"isRelativeTime":true}})",
              "accessToken"),
        FAILS("userSettingFromText", UserSettingDto, R"({"isRelativeTime":"true"})", "isRelativeTime"),
        READS("sessionLimitsFromFraction", UserManagementSettingsDto,
              R"({"maxSessionDuration":8.7,"maxUserSessionCount":3})",
              R"({"maxSessionDuration":8,"maxUserSessionCount":3})"),

        // Patients.
        READS("emptyAssignments", LocationAssignmentsResponseDto, "{}", R"({"assignments":[],"emptyLocations":[]})"),
        FAILS("assignmentThatIsNoObject", LocationAssignmentsResponseDto, R"({"assignments":[1]})", "assignments[0]"),
        FAILS("emptyLocationThatIsNoText", LocationAssignmentsResponseDto, R"({"emptyLocations":["a",2]})",
              "emptyLocations[1]"),
        READS("patientWithLastNameOnly", PatientDetailsDto, R"({"lastName":"Lee","dateOfBirth":null})",
              R"({"firstName":null,"lastName":"Lee","dateOfBirth":null,"ssn":null,"mrn":null,"alternateId":null})"),
        FAILS("patientWithoutLastName", PatientDetailsDto, R"({"firstName":"Ann"})", "lastName"),
        FAILS("patientWithBadBirthDate", PatientDetailsDto, R"({"lastName":"Lee","dateOfBirth":"02/01/1980"})",
              "dateOfBirth", WireError::Kind::format),
        FAILS("patientWithNumericBirthDate", PatientDetailsDto, R"({"lastName":"Lee","dateOfBirth":19800102})",
              "dateOfBirth"),
        FAILS("assignmentWithFaultyDetails", AssignedPatientDetailsDto,
              R"({"patientId":"p1","patientDetails":{"lastName":7},"locationId":"room-1"})",
              "patientDetails.lastName"),
        READS("patientUpdateOfUnknownType", MqttLocationPatientUpdateDto, R"({"patientId":"p1","updateType":3})",
              R"({"patientId":"p1","updateType":null})"),

        // Health monitor.
        READS("nullServiceStatuses", NotificationPipelineStatusDto, R"({"serviceStatuses":null})",
              R"({"serviceStatuses":[]})"),
        FAILS("serviceStatusThatIsNoObject", NotificationPipelineStatusDto,
              R"({"serviceStatuses":[{"service":0,"state":0},"mqtt"]})", "serviceStatuses[1]"),
        READS("unknownServiceAndState", ServiceConnectionStateDto, R"({"service":42,"state":2})",
              R"({"service":null,"state":null})"),
        READS("serviceUpdateWithoutKeys", ServiceStatusUpdateDto, "{}", R"({"service":null,"updateType":null})"),

        // History content.
        READS("simpleWithoutOptionals", SimpleNotificationDto, (std::string(R"({"baseData":)") + kBaseData + "}"),
              (std::string(R"({"notificationType":null,"baseData":)") + kBaseData +
               R"(,"message":null,"patientId":null,"patientName":null})")),
        READS("simpleWithUnknownType", SimpleNotificationDto,
              (std::string(R"({"notificationType":999,"baseData":)") + kBaseData + "}"),
              (std::string(R"({"notificationType":null,"baseData":)") + kBaseData +
               R"(,"message":null,"patientId":null,"patientName":null})")),
        FAILS("simpleWithoutBaseData", SimpleNotificationDto, R"({"notificationType":0,"message":"m"})", "baseData"),
        FAILS("labReportWithoutPatientName", LabReportNotificationDto,
              (std::string(R"({"baseData":)") + kBaseData +
               R"(,"patientId":"p1","data":{"labReportValue":1}})"),
              "patientName"),
        FAILS("labReportWithFaultyRange", LabReportNotificationDto,
              (std::string(R"({"baseData":)") + kBaseData +
               R"(,"patientId":"p1","patientName":"A","data":{"labReportValue":1,"rangeResults":[)"
               R"({"name":"K","value":1,"lowerLimit":0,"upperLimit":2,"unit":"u"},)"
               R"({"name":"K","value":1,"lowerLimit":0,"upperLimit":2}]}})"),
              "data.rangeResults[1].unit"),
        FAILS("baseDataWithBadTime", BaseDataDto,
              R"({"id":"n","categoryId":"c","type":0,"title":"t","locationId":"l","locationName":"L",)"
              R"("locationType":1,"time":"2024-02-30T00:00:00Z"})",
              "time", WireError::Kind::format),
        READS("baseDataWithLocationTypeZero", BaseDataDto,
              R"({"id":"n","categoryId":"c","type":7,"title":"t","locationId":"l","locationName":"L",)"
              R"("locationType":0,"time":"2024-03-05T08:15:30Z"})",
              R"({"id":"n","categoryId":"c","type":null,"title":"t","locationId":"l","locationName":"L",)"
              R"("locationType":null,"time":"2024-03-05T08:15:30.000Z"})"),
        READS("notificationTypeOutOfRange", NotificationTypeDto, R"({"type":4})", R"({"type":null})"),
        READS("labReportDataWithoutRanges", LabReportDataDto, R"({"labReportValue":4})",
              R"({"labReportValue":4,"rangeResults":[]})"),
        FAILS("labReportDataWithTextRange", LabReportDataDto, R"({"labReportValue":4,"rangeResults":["K 5.5"]})",
              "rangeResults[0]"),
        READS("rangeFromIntegers", LabResultRangeValueDto,
              R"({"name":"K","value":5,"lowerLimit":3,"upperLimit":-5,"unit":"u"})",
              R"({"name":"K","value":5.0,"lowerLimit":3.0,"upperLimit":-5.0,"unit":"u"})"),
        FAILS("rangeFromText", LabResultRangeValueDto,
              R"({"name":"K","value":5,"lowerLimit":"3","upperLimit":5,"unit":"u"})", "lowerLimit"),
        FAILS("numericValueFromNumber", NumericValueDto,
              R"({"label":"HR","low":"50","high":"120","value":145,"hexColor":"FF0000"})", "value"),
        READS("numericValueWithoutErrorFlag", NumericValueDto,
              R"({"label":"HR","low":"50","high":"120","value":"145","hexColor":"FF0000"})",
              R"({"label":"HR","low":"50","high":"120","value":"145","hexColor":"FF0000","isError":null})"),
        READS("undeliverableOfUnknownType", UndeliverableNotificationDto,
              (std::string(R"({"baseData":)") + kBaseData + R"(,"undeliveredNotificationId":"n0",)"
                                                            R"("undeliveredNotificationType":999})"),
              (std::string(R"({"baseData":)") + kBaseData +
               R"(,"reason":null,"undeliveredNotificationId":"n0","undeliveredNotificationType":null})")),

        // Sounds.
        READS("soundsWithoutList", CurrentNotificationSoundsDto, R"({"updateId":"u1"})",
              R"({"updateId":"u1","sounds":[]})"),
        FAILS("soundsWithoutUpdateId", CurrentNotificationSoundsDto, R"({"sounds":[]})", "updateId"),
        FAILS("soundsWithFaultyElement", CurrentNotificationSoundsDto,
              R"({"updateId":"u1","sounds":[{"id":1,"name":"a","version":1},null]})", "sounds[1]"),
        READS("soundNameWithRealVersion", SoundNameDto, R"({"id":1.0,"name":"a","version":3.0})",
              R"({"id":1,"name":"a","version":3,"isLocked":null})"),
        FAILS("soundNameWithTextVersion", SoundNameDto, R"({"id":1,"name":"a","version":"3"})", "version"),
        FAILS("soundWithoutData", NotificationSoundDto, R"({"id":1,"name":"a","version":3})", "data"),
        READS("soundWithEmptyData", NotificationSoundDto, R"({"id":1,"name":"a","data":"","version":1})",
              R"({"id":1,"name":"a","data":"","version":1,"isLocked":null})")),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Records the program sends: the written body, and the text form (secrets masked).

struct WriteCase {
    // Becomes the test's name, so it has to be unique in the table and made of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing.
    std::pair<std::string, std::string> (*write)(); // JSON text, text form
    // The exact body expected, including key order and the nulls of unset fields.
    const char* json;
    const char* textForm = nullptr; // nullptr: the JSON text itself
};

// Keeps failure output to the row's name, as for the other two tables.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Gives the JSON body and the text form of one record side by side, so that a row can check that a
// secret is present in the first and masked in the second.
template <class T>
std::pair<std::string, std::string> written(const T& record)
{
    return {WireJson::dump(record.toJson()), record.toString()};
}

// Ties the WriteCase parameter to its test; the record is built inside the row's function, not in
// a fixture member.
class ServiceModuleRecordWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ServiceModuleRecordWrite, writesEveryKeyInOrder)
{
    const auto& c = GetParam();
    // The record is created, written and destroyed inside this call; just the two strings remain.
    const auto [json, text] = c.write();
    EXPECT_EQ(json, c.json);
    // Both expectations compare characters and not pointers, because the left side is a
    // std::string.
    EXPECT_EQ(text, c.textForm ? c.textForm : c.json);
}

// The ssn and alternateId are left out on purpose: they are written as null, not skipped. The last
// argument of fromCivil is false, and the birth date is accordingly written without a trailing Z,
// as "1980-01-02T00:00:00.000".
const PatientDetailsDto kPatient{.firstName = "Ann",
                                 .lastName = "Lee",
                                 .dateOfBirth = WireDateTime::fromCivil(1980, 1, 2, 0, 0, 0, 0, false),
                                 .mrn = "MRN1"};

// These rows build records from designated initializers, so what a row leaves out shows the
// default: null for an optional, [] for a list. Lists keep the order given, as the ids u2 and u1
// show. The sign-in, refresh and log-off rows pass a separate text form because the body has to
// carry the password or token, while toString() has to hide it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceModuleRecordWrite,
    testing::Values(
        WriteCase{"settingsUpdate",
                  [] {
                      // The update's key ends in Period, while the response read above ends in
                      // Periond. The two spellings belong to different messages, and a response
                      // read with this one fails, so they must not be merged.
                      return written(NotificationSystemSettingsUpdateDto{
                          .notificationTtl = 60, .notDeliveredEscalationTimePeriod = 30, .maxRestartTimeForRecovery = 10});
                  },
                  R"({"notificationTtl":60,"notDeliveredEscalationTimePeriod":30,"maxRestartTimeForRecovery":10})"},
        WriteCase{"subscriptionRequest",
                  [] {
                      // The same subscription record that is read from incoming messages is nested
                      // here, so a change to its keys affects both directions.
                      return written(SubscriptionRequestDto{.subscriptions = {LocationRoleSubscriptionDataDto{
                                                                .locationId = "u1", .roleId = "r1", .isRoomOrLowerLevel = true}}});
                  },
                  R"({"subscriptions":[{"locationId":"u1","roleId":"r1","isRoomOrLowerLevel":true}]})"},
        WriteCase{"emptyAssignmentsRequest", [] { return written(MyAssignmentsRequestDto{}); }, R"({"locationIds":[]})"},
        WriteCase{"assignmentsRequest",
                  [] { return written(MyAssignmentsRequestDto{.locationIds = {"u2", "u1"}}); },
                  R"({"locationIds":["u2","u1"]})"},
        WriteCase{"signIn",
                  [] { return written(AuthRequestDto{.username = "nurse1", .password = "s3cret!", .deviceId = "dev-1"}); },
                  R"({"username":"nurse1","password":"s3cret!","deviceId":"dev-1"})",
                  R"({"username":"nurse1","password":"***","deviceId":"dev-1"})"},
        WriteCase{"refresh",
                  [] { return written(RefreshTokenRequestDto{.refreshToken = "rt-1", .username = "nurse1"}); },
                  R"({"refreshToken":"rt-1","username":"nurse1"})", R"({"refreshToken":"***","username":"nurse1"})"},
        WriteCase{"logOff", [] { return written(LogOffRequestDto{.refreshToken = "rt-1", .username = "nurse1"}); },
                  R"({"refreshToken":"rt-1","username":"nurse1"})", R"({"refreshToken":"***","username":"nurse1"})"},
        WriteCase{"userSettingUpdate", [] { return written(UserSettingUpdateDto{.isRelativeTime = true}); },
                  R"({"isRelativeTime":true})"},
        WriteCase{"createPatient",
                  [] {
                      // An empty profile id is written as "" and stays distinct from an unset one,
                      // which the next row shows as null.
                      return written(CreatePatientAndAssignRequestDto{
                          .patientDetails = kPatient, .locationId = "room-1", .notificationProfileId = ""});
                  },
                  R"({"patientDetails":{"firstName":"Ann","lastName":"Lee","dateOfBirth":"1980-01-02T00:00:00.000",)"
                  R"("ssn":null,"mrn":"MRN1","alternateId":null},"locationId":"room-1","notificationProfileId":""})"},
        WriteCase{"updatePatient",
                  [] { return written(UpdatePatientDetailsRequestDto{.patientDetails = PatientDetailsDto{.lastName = "Lee"}}); },
                  R"({"patientDetails":{"firstName":null,"lastName":"Lee","dateOfBirth":null,"ssn":null,"mrn":null,)"
                  R"("alternateId":null},"notificationProfileId":null})"},
        WriteCase{"simpleNotification",
                  [] {
                      // Of the match details just the location id is set, yet the other twelve
                      // keys are written as null. The time is unset too and comes out as null, in
                      // its place between categoryId and message.
                      return written(SourceSimpleNotificationDto{.locationMatchDetails = {.locationId = "u1"},
                                                                 .id = "3f1c1b9e-7d1a-4c55-9a4e-2f0c6b1d8e77",
                                                                 .title = "Code blue",
                                                                 .categoryId = "19",
                                                                 .message = "Room 101"});
                  },
                  R"({"locationMatchDetails":{"patientId":null,"mrn":null,"ssn":null,"alternateId":null,)"
                  R"("locationId":"u1","enterprise":null,"facilityName":null,"unitName":null,"roomName":null,)"
                  R"("sectionName":null,"firstName":null,"lastName":null,"dateOfBirth":null},)"
                  R"("id":"3f1c1b9e-7d1a-4c55-9a4e-2f0c6b1d8e77","title":"Code blue","categoryId":"19",)"
                  R"("time":null,"message":"Room 101"})"},
        WriteCase{"telemetryLog",
                  [] {
                      // The placeholders stay unfilled in the message, and their values travel
                      // separately in messageArgs, in the order in which the placeholders occur.
                      // The level goes out as its wire value, 3 for warning, and not as a name.
                      return written(TelemetryLogDto{.message = "Api {endpoint} failed with status code: {statusCode}",
                                                     .messageArgs = {"/sounds", "503"},
                                                     .logLevel = LogLevel::warning});
                  },
                  R"({"message":"Api {endpoint} failed with status code: {statusCode}",)"
                  R"("messageArgs":["/sounds","503"],"logLevel":3})"},
        WriteCase{"newSound", [] { return written(NewSoundRequestDto{.name = "alarm.wav", .data = "UklGRg=="}); },
                  R"({"name":"alarm.wav","data":"UklGRg=="})"},
        WriteCase{"updateSound",
                  [] { return written(UpdateSoundRequestDto{.id = 7, .name = "alarm.mp3", .data = "SUQz", .version = 0}); },
                  R"({"id":7,"name":"alarm.mp3","data":"SUQz","version":0})"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// What the JSON text does not show.

TEST(ServiceModuleRecords, requiredAndOptionalEnumFieldsFallBackDifferently)
{
    // A real with no fraction is accepted as an enum value: 3.0 is read as 3, the undeliverable
    // member.
    const auto simple =
        SimpleNotificationDto::fromJsonText(std::string(R"({"notificationType":3.0,"baseData":)") + kBaseData + "}");
    ASSERT_TRUE(simple) << simple.error().describe();
    EXPECT_EQ(simple->notificationType, HistoryNotificationType::undeliverablenotification);
    // Comes from the shared header, whose locationType is 4.
    EXPECT_EQ(simple->baseData.locationType, HistoryLocationType::room);

    // The number is quoted here. For an optional enum that is not a read error; the field is
    // simply left empty.
    const auto unknown =
        SimpleNotificationDto::fromJsonText(std::string(R"({"notificationType":"0","baseData":)") + kBaseData + "}");
    ASSERT_TRUE(unknown);
    // Empty, and not the member with wire value 0, so the text was not converted to a number.
    EXPECT_EQ(unknown->notificationType, std::nullopt);

    // The same quoted value in a required enum field, with the reason key missing altogether.
    const auto notice = UndeliverableNotificationDto::fromJsonText(
        std::string(R"({"baseData":)") + kBaseData + R"(,"undeliveredNotificationId":"n0","undeliveredNotificationType":"0"})");
    ASSERT_TRUE(notice);
    // A required enum has no empty state, so both the unreadable value and the missing key end up
    // as the fallback member and the read succeeds. Both are written back as null, which is why
    // the JSON rows above cannot tell the two treatments apart.
    EXPECT_EQ(notice->undeliveredNotificationType, HistoryNotificationType::swaggerGeneratedUnknown);
    EXPECT_EQ(notice->reason, UndeliverableReason::swaggerGeneratedUnknown);

    // The service's own `undefined` is a member, not the fallback.
    const auto lab = LabReportDataDto::fromJsonText(R"({"labReportValue":0})");
    ASSERT_TRUE(lab);
    // Wire value 0 is a real member here, so code that handles unknown values must test for the
    // fallback and not for undefined.
    EXPECT_EQ(lab->labReportValue, LabReportNotable::undefined);
    const auto alarm = PatientAlarmDataDto::fromJsonText(R"({"alarmColorHex":"FF0000","alarmText":"x"})");
    ASSERT_TRUE(alarm);
    // The type key is absent, which gives the fallback and not undefined, although
    // PatientAlarmType has a member for 0 as well.
    EXPECT_EQ(alarm->type, PatientAlarmType::swaggerGeneratedUnknown);

    for (const auto& [type, member] : {std::pair{0, MqttUserSubscriptionType::add},
                                       std::pair{1, MqttUserSubscriptionType::remove},
                                       std::pair{2, MqttUserSubscriptionType::clear}}) {
        // The doubled braces make an object with one key and not an array. The subscriptions key
        // is missing for add and remove too, and the read still succeeds.
        const auto message = MqttUserSubscriptionDto::fromJson(Json{{"type", type}});
        ASSERT_TRUE(message);
        EXPECT_EQ(message->type, member);
    }
}

TEST(ServiceModuleRecords, recordsOfTheSameShapeStayDistinct)
{
    // Checked at compile time: mixing up the two types in a comparison must not build, even though
    // their fields are identical.
    static_assert(!std::equality_comparable_with<EnterpriseDto, FacilityDto>);
    static_assert(!std::equality_comparable_with<RefreshTokenRequestDto, LogOffRequestDto>);
    const EnterpriseDto enterprise{.id = "x", .name = "Same"};
    const FacilityDto facility{.id = "x", .name = "Same"};
    // The text form does not contain the type's name, so two different records can print alike.
    EXPECT_EQ(enterprise.toString(), facility.toString());
    // The fields are equal, so the difference has to come from the type itself. Records of
    // different types then do not collide merely because their contents match.
    EXPECT_NE(enterprise.hashCode(), facility.hashCode());

    // Refresh and log-off bodies are byte for byte alike.
    EXPECT_EQ(WireJson::dump(RefreshTokenRequestDto{.refreshToken = "t", .username = "u"}.toJson()),
              WireJson::dump(LogOffRequestDto{.refreshToken = "t", .username = "u"}.toJson()));
}

TEST(ServiceModuleRecords, moduleCopiesOfLocationTypeConvertByPosition)
{
    // A type of 1 is the first real location; 0 is not in use for this enum and is read as
    // unknown.
    const auto role = RoleDto::fromJsonText(R"({"id":"r","name":"n","idOfLocation":"l","type":1})");
    ASSERT_TRUE(role);
    EXPECT_EQ(role->type, TopologyLocationType::enterprise);
    // Several modules have their own copy of this enum, and conversion goes by a member's
    // position. A member added or moved in one copy alone would therefore turn a location into
    // another kind.
    EXPECT_EQ(wireEnumConvert<LocationType>(role->type), LocationType::enterprise);
    EXPECT_EQ(wireEnumConvert<HistoryLocationType>(TopologyLocationType::room), HistoryLocationType::room);
    // The printed type name is LocationType, without the module's prefix, so the copies look the
    // same in text.
    EXPECT_EQ(toString(TopologyLocationType::room), "LocationType.room");
}

// Lists an enum as one line of text: its type name, then its members in the order of values, with
// =number after those that have a wire value. An enum with a fallback and one member of value 0
// gives "SystemServiceUpdateType swaggerGeneratedUnknown started=0".
template <WireEnumType E>
std::string membersOf()
{
    // Starts with the name used in text forms, so the comparison covers that as well.
    std::string out(WireEnum<E>::typeName());
    // Follows the declared order, so a reordered enum fails even if its numbers stay right. That
    // matters because conversion between copies depends on position.
    for (const E e : WireEnum<E>::values) {
        out += " " + WireEnum<E>::memberName(e);
        // Tests whether a wire value exists and not whether it is nonzero, so a member with value
        // 0 still gets its =0. The fallback has none and appears as a bare name.
        if (const auto v = WireEnum<E>::wireValue(e))
            out += "=" + std::to_string(*v);
    }
    return out;
}

// The wire values are what the server sends; a slip here mislabels every message.
TEST(ServiceModuleRecords, enumMembersCarryTheirWireValues)
{
    // The expected texts are written out by hand and not derived from the enums, so a changed
    // number shows up as a difference. Numbering differs between enums: location types start at 1,
    // log levels at 2, and the others at 0.
    const std::pair<std::string, const char*> cases[] = {
        {membersOf<TopologyLocationType>(), "LocationType swaggerGeneratedUnknown enterprise=1 facility=2 unit=3 room=4"},
        {membersOf<LocationPatientUpdateType>(),
         "LocationPatientUpdateType swaggerGeneratedUnknown assign=0 discharge=1 update=2"},
        {membersOf<SystemServiceType>(),
         "SystemServiceType swaggerGeneratedUnknown mqtt=0 notificationservice=1 nats=2 unifiedconsumer=3 resource=4 "
         "topology=5 usermanagement=6 patientmanagement=7 notificationhistory=8"},
        {membersOf<SystemServiceConnectionStateTypes>(),
         "SystemServiceConnectionStateTypes swaggerGeneratedUnknown connected=0 disconnected=1"},
        {membersOf<SystemServiceUpdateType>(), "SystemServiceUpdateType swaggerGeneratedUnknown started=0"},
        {membersOf<LogLevel>(), "LogLevel swaggerGeneratedUnknown information=2 warning=3 error=4 critical=5"},
        {membersOf<LabReportNotable>(),
         "LabReportNotable swaggerGeneratedUnknown undefined=0 negative=1 abnormal=2 positive=3 unremarkable=4"},
        {membersOf<PatientAlarmType>(), "PatientAlarmType swaggerGeneratedUnknown undefined=0 technical=1 yellow=2 red=3"},
    };
    // A mismatch prints both lines in full, and the leading type name tells which enum is wrong.
    for (const auto& [members, expected] : cases)
        EXPECT_EQ(members, expected);
    // The text form joins type and member with a dot and leaves out the wire value.
    EXPECT_EQ(toString(LocationPatientUpdateType::assign), "LocationPatientUpdateType.assign");
    EXPECT_EQ(toString(PatientAlarmType::technical), "PatientAlarmType.technical");
}

} // namespace
