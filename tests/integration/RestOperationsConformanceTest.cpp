// Every REST operation, called through its client against the fake back end
// over real HTTP: method, encoded path and query, headers and body as sent.

#include "api/clients/HealthMonitorApiClient.h"
#include "api/clients/HistoryApiClient.h"
#include "api/clients/LoggingApiClient.h"
#include "api/clients/NotificationServiceApiClient.h"
#include "api/clients/PatientManagementApiClient.h"
#include "api/clients/ResourceApiClient.h"
#include "api/clients/TopologyApiClient.h"
#include "api/clients/UnifiedConsumerClient.h"
#include "api/clients/UserManagementApiClient.h"
#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "support/FakeBackend.h"
#include "support/RecordingLogger.h"
#include "support/TestTokenInjector.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace testsupport;

namespace {

// An identifier that would change the shape of a path or query if it were
// not encoded as one segment or value.
const QString kOddId = QStringLiteral("a b/c?d#e%f+ñ");
// Each reserved character becomes the hex of its UTF-8 bytes: the space is %20, "/" is %2F, "?" is
// %3F, "#" is %23, the lone "%" is %25 and "+" is %2B, while the last letter takes two escapes,
// %C3%B1. The targets are compared byte for byte, so the hex digits must be upper case, and "+" or
// an unescaped "%" would fail the case.
const QByteArray kOddIdEncoded = "a%20b%2Fc%3Fd%23e%25f%2B%C3%B1";

// One client per service, handed by reference to each table entry. The clients are default
// constructed, and the fixture's SetUp gives each its base URL and the shared injector before a
// case calls them.
struct Clients
{
    NotificationServiceApiClient notification;
    LoggingApiClient logging;
    UnifiedConsumerClient unifiedConsumer;
    UserManagementApiClient userManagement;
    TopologyApiClient topology;
    HistoryApiClient history;
    ResourceApiClient resource;
    PatientManagementApiClient patientManagement;
    // No table entry calls this client. It is here so that HealthMonitorSendsNothing can give it a
    // base path of its own and then show that no request arrives there.
    HealthMonitorApiClient healthMonitor;
};

// Turns a task for any response type into a task for its status code, so that operations with
// different result types fit the one std::function signature in the tables. The task is taken by
// value and so lives in this coroutine's frame until the await has finished.
template <class T>
QCoro::Task<int> statusOf(QCoro::Task<RestResponse<T>> task)
{
    // Only the status code goes on to the tests. What the response carries besides it is dropped
    // here, because these cases judge the request that was sent.
    const RestResponse<T> response = co_await task;
    co_return response.statusCode();
}

// One call and the exact request it must produce. check() runs the call and compares the recorded
// request with the other fields, byte for byte, so key order and number format in the body count
// too.
struct OperationCase
{
    // Serves three purposes: it labels failures, it must equal the operation name the token
    // injector recorded for the call, and for the services other than notification its prefix
    // selects the base path in basePathOf().
    const char *operation;
    // Takes the clients as an argument and captures nothing, because the tables are static and
    // outlive the fixture, while each test has a new set of clients.
    std::function<QCoro::Task<int>(Clients &)> call;
    QByteArray method;
    QByteArray target; // path and query as sent, below the service's base path
    // nullopt means that neither a body nor a content-type header may be sent. An empty byte array
    // would mean something else: check() would then still demand the JSON content type.
    std::optional<QByteArray> body;
};

// Only the location varies. The other two values are fixed, so the expected JSON in the cases can
// spell them out; a change here must be made in each subscriptions body as well.
LocationRoleSubscriptionDataDto subscription(const char *location)
{
    return {.locationId = location, .roleId = "nurse", .isRoomOrLowerLevel = true};
}

// Mixes filled and empty optional fields, so the expected JSON shows that an empty one goes out as
// null and is not left out. The names have non-ASCII letters to exercise the text encoding of the
// body.
PatientDetailsDto patient()
{
    return {.firstName = "Ana",
            .lastName = "Núñez",
            .dateOfBirth = WireDateTime::fromCivil(1980, 2, 3, 0, 0, 0, 0, true),
            .ssn = std::nullopt,
            .mrn = "M1",
            .alternateId = std::nullopt};
}
const QByteArray kPatientJson = R"({"firstName":"Ana","lastName":"Núñez","dateOfBirth":"1980-02-03T00:00:00.000Z",)"
                                R"("ssn":null,"mrn":"M1","alternateId":null})";

// The record carries its own id, "c9". The create case sends it to a fixed path, and the update
// case passes the id separately for the path, while the body is the same for both.
CustomNotificationCategoryDto category()
{
    return {.id = "c9",
            .version = 2,
            .name = "Caídas",
            .parentCategoryId = "14",
            .iconId = 5,
            .iconColor = "#FF0000",
            .animationType = CategoryIconAnimationType::wiggle};
}
// The counterpart of category(). The enum goes out as a number and not as its name: wiggle is 1
// here.
const QByteArray kCategoryJson = R"({"id":"c9","version":2,"name":"Caídas","parentCategoryId":"14","iconId":5,)"
                                 R"("iconColor":"#FF0000","animationType":1})";

// Fills the nested alert settings with both true and false flags and one empty optional, so a
// swapped flag or a dropped field changes the body. The values are distinct where possible for the
// same reason: priority 3, tone 7, expiration 60, interval 120.
NotificationCategorySettingsUpdateDto categorySettings()
{
    return {.alertSettings = {.priority = 3, .tone = 7, .minVol = std::nullopt, .vibrate = true,
                              .mode = NotificationDisplayMode::fullscreen, .wakeUp = false, .unlock = true},
            .behavior = NotificationBehaviorType::notifyandannouncement,
            .escalateOthersOnAccept = true,
            .expiration = 60,
            .canComplete = false,
            .reminderInterval = 120};
}
// The counterpart of categorySettings(). Both enums travel as numbers, fullscreen as 1 and
// notifyandannouncement as 2, and the empty minVol is sent as null.
const QByteArray kCategorySettingsJson =
    R"({"alertSettings":{"priority":3,"tone":7,"minVol":null,"vibrate":true,"mode":1,"wakeUp":false,"unlock":true},)"
    R"("behavior":2,"escalateOthersOnAccept":true,"expiration":60,"canComplete":false,"reminderInterval":120})";

// Returns a table whose targets leave out "/ns", which the test passes to check() as the base
// path. Being a local static, the table is built on the first call, when the encoded id and the
// JSON constants above already have their values. Later calls return the same list, so callers
// must treat it as shared and read-only.
const QList<OperationCase> &notificationServiceCases()
{
    // Operations without arguments need only a method and a target. Those with text in the path
    // use at least a space, a "/" or the odd identifier in some of the cases; the full set of
    // awkward texts is run by pathValueCases(). The profile import case passes JSON as text, so it
    // must arrive as a string inside the body, with its quotes escaped, and not as a nested array.
    static const QList<OperationCase> cases = {
        {"notificationsSyncGet", [](Clients &c) { return statusOf(c.notification.syncAlerts()); }, "GET",
         "/notifications/sync", std::nullopt},
        {"notificationsMyGet", [](Clients &c) { return statusOf(c.notification.getUserNotifications()); }, "GET",
         "/notifications/my", std::nullopt},
        {"notificationsBylocationPost",
         [](Clients &c) { return statusOf(c.notification.getNotificationsForLocations({"l1", "l2"})); }, "POST",
         "/notifications/bylocation", R"({"locationIds":["l1","l2"]})"},
        {"notificationsNotificationIdGet",
         [](Clients &c) { return statusOf(c.notification.getNotificationListItem(kOddId)); }, "GET",
         "/notifications/" + kOddIdEncoded, std::nullopt},
        {"notificationsNotificationIdDetailsGet",
         [](Clients &c) { return statusOf(c.notification.getNotificationDetails("n1")); }, "GET",
         "/notifications/n1/details", std::nullopt},
        {"notificationsNotificationIdUpdatesPost",
         [](Clients &c) {
             // The status travels in the query as a number, here 9, and the POST has no body at
             // all. The "?" within the id is sent as %3F, so the only literal "?" in the target is
             // the one that starts the query.
             return statusOf(c.notification.updateNotificationStatus(kOddId, NotificationStatus::escalatedbyuser));
         },
         "POST", "/notifications/" + kOddIdEncoded + "/updates?newStatus=9", std::nullopt},
        {"publicAnnouncementsLocationIdGet",
         [](Clients &c) { return statusOf(c.notification.getPublicAnnouncements("loc 1")); }, "GET",
         "/public/announcements/loc%201", std::nullopt},
        {"subscriptionsGet", [](Clients &c) { return statusOf(c.notification.getMySubscriptions()); }, "GET",
         "/subscriptions", std::nullopt},
        {"subscriptionsAddPatch",
         [](Clients &c) { return statusOf(c.notification.addSubscriptions({subscription("l1"), subscription("l2")})); },
         "PATCH", "/subscriptions/add",
         R"({"subscriptions":[{"locationId":"l1","roleId":"nurse","isRoomOrLowerLevel":true},)"
         R"({"locationId":"l2","roleId":"nurse","isRoomOrLowerLevel":true}]})"},
        // One subscription goes out as a list of one, like addSubscriptions.
        {"subscriptionsAddPatch",
         [](Clients &c) { return statusOf(c.notification.addSubscription(subscription("l1"))); }, "PATCH",
         "/subscriptions/add", R"({"subscriptions":[{"locationId":"l1","roleId":"nurse","isRoomOrLowerLevel":true}]})"},
        {"subscriptionsRemovePatch",
         [](Clients &c) { return statusOf(c.notification.removeSubscription(subscription("l1"))); }, "PATCH",
         "/subscriptions/remove",
         R"({"subscriptions":[{"locationId":"l1","roleId":"nurse","isRoomOrLowerLevel":true}]})"},
        {"subscriptionsClearPatch", [](Clients &c) { return statusOf(c.notification.clearAllSubscriptions()); },
         "PATCH", "/subscriptions/clear", std::nullopt},
        {"categoriesGet", [](Clients &c) { return statusOf(c.notification.getAllNotificationCategories()); }, "GET",
         "/categories", std::nullopt},
        {"categoriesCustomGet", [](Clients &c) { return statusOf(c.notification.getCustomNotificationCategories()); },
         "GET", "/categories/custom", std::nullopt},
        {"categoriesVersionGet", [](Clients &c) { return statusOf(c.notification.getCustomCategoriesVersion()); },
         "GET", "/categories/version", std::nullopt},
        {"categoriesCreatePost",
         [](Clients &c) { return statusOf(c.notification.createCustomNotificationCategory(category())); }, "POST",
         "/categories/create", kCategoryJson},
        {"categoriesCategoryIdPatch",
         [](Clients &c) { return statusOf(c.notification.updateCustomNotificationCategory("c9", category())); },
         "PATCH", "/categories/c9", kCategoryJson},
        {"categoriesCategoryIdDelete",
         [](Clients &c) { return statusOf(c.notification.deleteCustomNotificationCategory("c1")); }, "DELETE",
         "/categories/c1", std::nullopt},
        {"configProfilesGet", [](Clients &c) { return statusOf(c.notification.getNotificationProfiles()); }, "GET",
         "/config/profiles", std::nullopt},
        {"configProfilesSpecificPost",
         [](Clients &c) { return statusOf(c.notification.getNotificationProfilesByIds({"p1", "p2"})); }, "POST",
         "/config/profiles/specific", R"({"profileIds":["p1","p2"]})"},
        {"configProfilesExportPost",
         [](Clients &c) { return statusOf(c.notification.exportNotificationProfiles({"p1"})); }, "POST",
         "/config/profiles/export", R"({"profileIds":["p1"]})"},
        {"configProfilesImportPut",
         [](Clients &c) { return statusOf(c.notification.importNotificationProfiles(R"([{"name":"Día"}])", true)); },
         "PUT", "/config/profiles/import", R"({"data":"[{\"name\":\"Día\"}]","overwrite":true})"},
        {"configProfilesProfileIdGet", [](Clients &c) { return statusOf(c.notification.getNotificationProfileDetails(kOddId)); },
         "GET", "/config/profiles/" + kOddIdEncoded, std::nullopt},
        {"configProfilesProfileIdPost",
         [](Clients &c) { return statusOf(c.notification.updateNotificationProfileName("p1", "Night")); }, "POST",
         "/config/profiles/p1", R"({"name":"Night"})"},
        {"configProfilesProfileNamePut",
         [](Clients &c) { return statusOf(c.notification.createNotificationProfile("Night shift/ICU")); }, "PUT",
         "/config/profiles/Night%20shift%2FICU", std::nullopt},
        {"configProfilesProfileIdDelete",
         [](Clients &c) { return statusOf(c.notification.deleteNotificationProfile("p1")); }, "DELETE",
         "/config/profiles/p1", std::nullopt},
        {"configProfilesProfileIdRolesRoleNamePut",
         [](Clients &c) { return statusOf(c.notification.addRoleToProfile("p1", "Charge nurse")); }, "PUT",
         "/config/profiles/p1/roles/Charge%20nurse", std::nullopt},
        {"configProfilesProfileIdRolesRoleNameDelete",
         [](Clients &c) { return statusOf(c.notification.removeRoleFromProfile("p1", "Charge nurse")); }, "DELETE",
         "/config/profiles/p1/roles/Charge%20nurse", std::nullopt},
        {"configProfilesProfileIdAssignPatch",
         [](Clients &c) { return statusOf(c.notification.assignRole("p1", "14", 2, "Charge nurse")); }, "PATCH",
         "/config/profiles/p1/assign", R"({"role":"Charge nurse","categoryId":"14","escalationLevel":2})"},
        {"configProfilesProfileIdUnassignPatch",
         [](Clients &c) { return statusOf(c.notification.unassignRole("p1", "14", 2, "Charge nurse")); }, "PATCH",
         "/config/profiles/p1/unassign", R"({"role":"Charge nurse","categoryId":"14","escalationLevel":2})"},
        {"configProfilesProfileIdEscalationLevelPut",
         [](Clients &c) { return statusOf(c.notification.addEscalationLevelToProfile("p1", 3)); }, "PUT",
         "/config/profiles/p1/escalation/3", std::nullopt},
        {"configProfilesProfileIdEscalationLevelDelete",
         [](Clients &c) { return statusOf(c.notification.removeEscalationLevelFromProfile(kOddId, 2)); }, "DELETE",
         "/config/profiles/" + kOddIdEncoded + "/escalation/2", std::nullopt},
        {"configProfilesProfileIdCategoriesCategoryIdGet",
         [](Clients &c) { return statusOf(c.notification.getNotificationCategorySettings("p1", "14")); }, "GET",
         "/config/profiles/p1/categories/14", std::nullopt},
        {"configProfilesProfileIdCategoriesCategoryIdPatch",
         [](Clients &c) {
             // The two ids go into the path and only the settings form the body. "p1" and "14"
             // differ, so a client that swapped them would produce another target.
             return statusOf(c.notification.updateNotificationCategorySettings("p1", "14", categorySettings()));
         },
         "PATCH", "/config/profiles/p1/categories/14", kCategorySettingsJson},
        {"configProfilesProfileIdCategoryCategoryIdResetPatch",
         [](Clients &c) { return statusOf(c.notification.resetCategorySettings("p1", "14")); }, "PATCH",
         "/config/profiles/p1/category/14/reset", std::nullopt},
        {"configProfilesProfileIdCategoryCategoryIdLevelLevelPut",
         [](Clients &c) { return statusOf(c.notification.updateNotificationDelayInterval("p1", "14", 2, 300)); },
         "PUT", "/config/profiles/p1/category/14/level/2?delayInSeconds=300", std::nullopt},
        {"configLocationLocationIdProfilesGet",
         [](Clients &c) { return statusOf(c.notification.getLocationNotificationSettings("u1")); }, "GET",
         "/config/location/u1/profiles", std::nullopt},
        {"configLocationLocationIdProfilesPut",
         [](Clients &c) {
             // The location appears twice in the request in different forms: encoded as "u%201" in
             // the path and unchanged as "u 1" in the JSON body. The mapping is parsed with
             // ordered_json because that keeps "Nurse" before "Doctor"; the plain json type sorts
             // its keys and would send them the other way round. "Doctor" has an empty list, which
             // must be sent as [] and not be left out.
             return statusOf(c.notification.updateLocationNotificationSettings(
                 "u 1", "p1", WireJsonObject(nlohmann::ordered_json::parse(R"({"Nurse":["r1","r2"],"Doctor":[]})"))));
         },
         "PUT", "/config/location/u%201/profiles",
         R"({"locationId":"u 1","notificationProfileId":"p1","abstractRoleToRealRoleMapping":{"Nurse":["r1","r2"],"Doctor":[]}})"},
        {"configLocationLocationIdProfilesProfileIdPatch",
         [](Clients &c) { return statusOf(c.notification.setDefaultNotificationProfile("u1", "p1")); }, "PATCH",
         "/config/location/u1/profiles/p1", std::nullopt},
        {"configLocationLocationIdProfilesProfileIdDelete",
         [](Clients &c) { return statusOf(c.notification.deleteLocationNotificationProfile("u1", "p1")); }, "DELETE",
         "/config/location/u1/profiles/p1", std::nullopt},
        {"configNotificationsettingsGet",
         [](Clients &c) { return statusOf(c.notification.getNotificationSystemSettings()); }, "GET",
         "/config/notificationsettings", std::nullopt},
        {"configNotificationsettingsPatch",
         [](Clients &c) {
             // Three different numbers, 60, 30 and 5, so that a value written under the wrong key
             // shows in the body.
             return statusOf(c.notification.updateNotificationSystemSettings(
                 {.notificationTtl = 60, .notDeliveredEscalationTimePeriod = 30, .maxRestartTimeForRecovery = 5}));
         },
         "PATCH", "/config/notificationsettings",
         R"({"notificationTtl":60,"notDeliveredEscalationTimePeriod":30,"maxRestartTimeForRecovery":5})"},
    };
    return cases;
}

// Gathers the services that have few operations. The targets leave out the base path, which the
// test finds from the operation name through basePathOf(); a case for a further service therefore
// needs its prefix there too. Query values are encoded as strictly as path segments: "r1&x=1" must
// go out as "r1%26x%3D1", or the "&" would start a second parameter, and a "+" must go out as %2B,
// since many servers read a bare "+" in a query as a space.
const QList<OperationCase> &otherServiceCases()
{
    // The patient bodies are joined from kPatientJson when the table is first built, so the shared
    // patient text is kept in one place. The list of locations for patients is a bare JSON array,
    // unlike the topology request, which wraps its list in a "locationIds" object.
    static const QList<OperationCase> cases = {
        // User management
        {"authLoginPost", [](Clients &c) { return statusOf(c.userManagement.login("ana", "s3cr+t", "dev-1")); },
         "POST", "/auth/login", R"({"username":"ana","password":"s3cr+t","deviceId":"dev-1"})"},
        {"authLogoffPost", [](Clients &c) { return statusOf(c.userManagement.logout("rt", "ana")); }, "POST",
         "/auth/logoff", R"({"refreshToken":"rt","username":"ana"})"},
        {"authRefreshPost", [](Clients &c) { return statusOf(c.userManagement.refreshAccessToken("rt", "ana")); },
         "POST", "/auth/refresh", R"({"refreshToken":"rt","username":"ana"})"},
        {"authSettingsGet", [](Clients &c) { return statusOf(c.userManagement.getUserManagementSettings()); }, "GET",
         "/auth/settings", std::nullopt},
        {"authSettingsPut",
         [](Clients &c) {
             // Both limits go out together in one object, in the order in which they are written
             // here.
             return statusOf(c.userManagement.updateUserManagementSettings(
                 {.maxSessionDuration = 12, .maxUserSessionCount = 2}));
         },
         "PUT", "/auth/settings", R"({"maxSessionDuration":12,"maxUserSessionCount":2})"},
        {"userSettingsPut",
         [](Clients &c) { return statusOf(c.userManagement.updateUserSettings({.isRelativeTime = false})); }, "PUT",
         "/user/settings", R"({"isRelativeTime":false})"},

        // Topology
        {"topologyMyGet", [](Clients &c) { return statusOf(c.topology.getMyTopology()); }, "GET", "/topology/my",
         std::nullopt},
        {"topologyMyunitUnitIdGet", [](Clients &c) { return statusOf(c.topology.getMyUnit(kOddId)); }, "GET",
         "/topology/myunit/" + kOddIdEncoded, std::nullopt},
        {"topologyMyfacilityFacilityIdGet", [](Clients &c) { return statusOf(c.topology.getMyFacility("f1")); },
         "GET", "/topology/myfacility/f1", std::nullopt},
        {"topologyMyassignPost", [](Clients &c) { return statusOf(c.topology.getRequestedLocations({"r1", "u2"})); },
         "POST", "/topology/myassign", R"({"locationIds":["r1","u2"]})"},
        {"topologySettingsGet", [](Clients &c) { return statusOf(c.topology.getConfigurationTopology()); }, "GET",
         "/topology/settings", std::nullopt},
        {"topologyLocationIdRolesGet", [](Clients &c) { return statusOf(c.topology.getRolesForLocation("u1")); },
         "GET", "/topology/u1/roles", std::nullopt},
        {"topologyMyannouncementsGet", [](Clients &c) { return statusOf(c.topology.getPublicAnnouncementLocations()); },
         "GET", "/topology/myannouncements", std::nullopt},

        // History
        {"historyGetTypeNotificationIdGet", [](Clients &c) { return statusOf(c.history.getNotificationType("n1")); },
         "GET", "/history/get-type/n1", std::nullopt},
        {"historySimpleTextNotificationIdGet",
         [](Clients &c) { return statusOf(c.history.getSimpleTextNotification(kOddId)); }, "GET",
         "/history/simple-text/" + kOddIdEncoded, std::nullopt},
        {"historyLabReportReportIdGet", [](Clients &c) { return statusOf(c.history.getLabReport("n2")); }, "GET",
         "/history/lab-report/n2", std::nullopt},
        {"historyPatientAlarmAlarmIdGet", [](Clients &c) { return statusOf(c.history.getPatientAlarm("n3")); },
         "GET", "/history/patient-alarm/n3", std::nullopt},
        {"historyUndeliverableNotificationIdGet",
         [](Clients &c) { return statusOf(c.history.getUndeliveredNotification("n4")); }, "GET",
         "/history/undeliverable/n4", std::nullopt},
        {"historyUpdatesNotificationIdGet",
         [](Clients &c) { return statusOf(c.history.getNotificationUpdateHistory("n5")); }, "GET",
         "/history/updates/n5", std::nullopt},
        {"reportCountByCategoryGet", [](Clients &c) { return statusOf(c.history.getNotificationCategoryCount()); },
         "GET", "/report/count-by-category", std::nullopt},
        {"historyLocationIdGet", [](Clients &c) { return statusOf(c.history.getAllNotificationsForLocation("r7")); },
         "GET", "/history/location/r7", std::nullopt},

        // Resource
        {"soundsGet", [](Clients &c) { return statusOf(c.resource.getSounds()); }, "GET", "/sounds", std::nullopt},
        {"soundsLastUpdateIdGet", [](Clients &c) { return statusOf(c.resource.getLastUpdateId()); }, "GET",
         "/sounds/lastUpdateId", std::nullopt},
        {"soundsIdGet", [](Clients &c) { return statusOf(c.resource.getSound(42)); }, "GET", "/sounds/42",
         std::nullopt},
        {"soundsPost", [](Clients &c) { return statusOf(c.resource.createSound({.name = "Bell", .data = "UklGRg=="})); },
         "POST", "/sounds", R"({"name":"Bell","data":"UklGRg=="})"},
        // The path takes the record's own id.
        {"soundsIdPut",
         [](Clients &c) {
             // The id is given once, in the record, and must turn up both in the path as /sounds/7
             // and in the body as "id":7.
             return statusOf(c.resource.updateSound({.id = 7, .name = "Bell", .data = "UklGRg==", .version = 3}));
         },
         "PUT", "/sounds/7", R"({"id":7,"name":"Bell","data":"UklGRg==","version":3})"},
        {"soundsIdPatch", [](Clients &c) { return statusOf(c.resource.updateSoundName(7, "Bell + Chime/2")); },
         "PATCH", "/sounds/7?newName=Bell%20%2B%20Chime%2F2", std::nullopt},
        {"soundsIdDelete", [](Clients &c) { return statusOf(c.resource.deleteSound(7)); }, "DELETE", "/sounds/7",
         std::nullopt},

        // Patient management
        {"patientBylocationPost",
         [](Clients &c) { return statusOf(c.patientManagement.getAssignedPatientDetailsByLocations({"r1", "r2"})); },
         "POST", "/patient/bylocation", R"(["r1","r2"])"},
        {"patientCreateAndAssignPost",
         [](Clients &c) { return statusOf(c.patientManagement.createAndAssignPatient("r1", QString(), patient())); },
         "POST", "/patient/create-and-assign",
         R"({"patientDetails":)" + kPatientJson + R"(,"locationId":"r1","notificationProfileId":""})"},
        {"patientCreateAndAssignPost",
         [](Clients &c) {
             // Differs from the case before it only in the profile id. A null QString still counts
             // as a value and is sent as "", whereas nullopt is sent as null. The two cases
             // together keep this distinction, which a conversion from one to the other would
             // lose.
             return statusOf(c.patientManagement.createAndAssignPatient("r1", std::nullopt, patient()));
         },
         "POST", "/patient/create-and-assign",
         R"({"patientDetails":)" + kPatientJson + R"(,"locationId":"r1","notificationProfileId":null})"},
        {"patientPatientIdPut",
         [](Clients &c) { return statusOf(c.patientManagement.updatePatientDetails("p9", patient(), kOddId)); }, "PUT",
         "/patient/" + kOddIdEncoded, R"({"patientDetails":)" + kPatientJson + R"(,"notificationProfileId":"p9"})"},
        {"patientPatientIdAssignmentDelete",
         [](Clients &c) { return statusOf(c.patientManagement.dischargePatient("pt1", "r1&x=1")); }, "DELETE",
         "/patient/pt1/assignment?locationId=r1%26x%3D1", std::nullopt},

        // Unified consumer
        {"consumerSimpleNotificationPost",
         [](Clients &c) {
             // Only the location id of the match details is set. The expected body lists the
             // remaining members as null, so the client must send the whole set of keys and not
             // just the ones with a value. The same holds for the empty time.
             return statusOf(c.unifiedConsumer.postSimpleText({.locationMatchDetails = {.locationId = "u1"},
                                                               .id = "id-1",
                                                               .title = "Code blue",
                                                               .categoryId = "19",
                                                               .time = std::nullopt,
                                                               .message = "Room 4"}));
         },
         "POST", "/consumer/simple-notification",
         R"({"locationMatchDetails":{"patientId":null,"mrn":null,"ssn":null,"alternateId":null,"locationId":"u1",)"
         R"("enterprise":null,"facilityName":null,"unitName":null,"roomName":null,"sectionName":null,)"
         R"("firstName":null,"lastName":null,"dateOfBirth":null},"id":"id-1","title":"Code blue",)"
         R"("categoryId":"19","time":null,"message":"Room 4"})"},

        // Logging
        {"loggingSaveLogsPost",
         [](Clients &c) {
             // The outer braces make the list and the inner ones its single entry, so the body is
             // a bare array of one object. The placeholders in the message are sent as they stand,
             // with their values apart in messageArgs, and the warning level is sent as the number
             // 3.
             return statusOf(c.logging.saveLogs(
                 {{.message = "[{DeviceId}]: Api {endpoint} failed", .messageArgs = {"d1", "x"},
                   .logLevel = LogLevel::warning}}));
         },
         "POST", "/logging/save-logs",
         R"([{"message":"[{DeviceId}]: Api {endpoint} failed","messageArgs":["d1","x"],"logLevel":3}])"},
    };
    return cases;
}

// Every operation whose path takes a text from a user or a server, with "@"
// where each of those texts goes.
struct PathValueCase
{
    const char *operation;
    // The text under test is a parameter here, so one entry can be run with each of the values in
    // kPathValues.
    std::function<QCoro::Task<int>(Clients &, const QString &)> call;
    QByteArray method;
    // Unlike OperationCase::target, this includes the service's base path, because it is
    // registered with the back end as a route. It has no query, even for operations that send one,
    // since it is compared with the request's path alone.
    QByteArray path;
};

// An operation with two texts in its path gets the same value for both, and both "@" are then
// replaced. Removing a role is listed a second time with the fixed profile "p1", so the value is
// also tried as the last segment alone. The ids that go only into a body or query are fixed, as
// this table is about paths.
const QList<PathValueCase> &pathValueCases()
{
    using C = Clients;
    using V = const QString &;
    static const QList<PathValueCase> cases = {
        {"notificationsNotificationIdGet", [](C &c, V v) { return statusOf(c.notification.getNotificationListItem(v)); },
         "GET", "/ns/notifications/@"},
        {"notificationsNotificationIdDetailsGet",
         [](C &c, V v) { return statusOf(c.notification.getNotificationDetails(v)); }, "GET",
         "/ns/notifications/@/details"},
        {"notificationsNotificationIdUpdatesPost",
         [](C &c, V v) { return statusOf(c.notification.updateNotificationStatus(v, NotificationStatus::delivered)); },
         "POST", "/ns/notifications/@/updates"},
        {"publicAnnouncementsLocationIdGet",
         [](C &c, V v) { return statusOf(c.notification.getPublicAnnouncements(v)); }, "GET",
         "/ns/public/announcements/@"},
        {"categoriesCategoryIdPatch",
         [](C &c, V v) { return statusOf(c.notification.updateCustomNotificationCategory(v, category())); }, "PATCH",
         "/ns/categories/@"},
        {"categoriesCategoryIdDelete",
         [](C &c, V v) { return statusOf(c.notification.deleteCustomNotificationCategory(v)); }, "DELETE",
         "/ns/categories/@"},
        {"configProfilesProfileIdGet",
         [](C &c, V v) { return statusOf(c.notification.getNotificationProfileDetails(v)); }, "GET",
         "/ns/config/profiles/@"},
        {"configProfilesProfileIdPost",
         [](C &c, V v) { return statusOf(c.notification.updateNotificationProfileName(v, "Night")); }, "POST",
         "/ns/config/profiles/@"},
        {"configProfilesProfileNamePut",
         [](C &c, V v) { return statusOf(c.notification.createNotificationProfile(v)); }, "PUT",
         "/ns/config/profiles/@"},
        {"configProfilesProfileIdDelete",
         [](C &c, V v) { return statusOf(c.notification.deleteNotificationProfile(v)); }, "DELETE",
         "/ns/config/profiles/@"},
        {"configProfilesProfileIdRolesRoleNamePut",
         [](C &c, V v) { return statusOf(c.notification.addRoleToProfile(v, v)); }, "PUT",
         "/ns/config/profiles/@/roles/@"},
        {"configProfilesProfileIdRolesRoleNameDelete",
         [](C &c, V v) { return statusOf(c.notification.removeRoleFromProfile(v, v)); }, "DELETE",
         "/ns/config/profiles/@/roles/@"},
        {"configProfilesProfileIdRolesRoleNameDelete",
         [](C &c, V v) { return statusOf(c.notification.removeRoleFromProfile("p1", v)); }, "DELETE",
         "/ns/config/profiles/p1/roles/@"},
        {"configProfilesProfileIdAssignPatch",
         [](C &c, V v) { return statusOf(c.notification.assignRole(v, "14", 1, "Nurse")); }, "PATCH",
         "/ns/config/profiles/@/assign"},
        {"configProfilesProfileIdUnassignPatch",
         [](C &c, V v) { return statusOf(c.notification.unassignRole(v, "14", 1, "Nurse")); }, "PATCH",
         "/ns/config/profiles/@/unassign"},
        {"configProfilesProfileIdEscalationLevelPut",
         [](C &c, V v) { return statusOf(c.notification.addEscalationLevelToProfile(v, 1)); }, "PUT",
         "/ns/config/profiles/@/escalation/1"},
        {"configProfilesProfileIdEscalationLevelDelete",
         [](C &c, V v) { return statusOf(c.notification.removeEscalationLevelFromProfile(v, 1)); }, "DELETE",
         "/ns/config/profiles/@/escalation/1"},
        {"configProfilesProfileIdCategoriesCategoryIdGet",
         [](C &c, V v) { return statusOf(c.notification.getNotificationCategorySettings(v, v)); }, "GET",
         "/ns/config/profiles/@/categories/@"},
        {"configProfilesProfileIdCategoriesCategoryIdPatch",
         [](C &c, V v) { return statusOf(c.notification.updateNotificationCategorySettings(v, v, categorySettings())); },
         "PATCH", "/ns/config/profiles/@/categories/@"},
        {"configProfilesProfileIdCategoryCategoryIdResetPatch",
         [](C &c, V v) { return statusOf(c.notification.resetCategorySettings(v, v)); }, "PATCH",
         "/ns/config/profiles/@/category/@/reset"},
        {"configProfilesProfileIdCategoryCategoryIdLevelLevelPut",
         [](C &c, V v) { return statusOf(c.notification.updateNotificationDelayInterval(v, v, 1, 60)); }, "PUT",
         "/ns/config/profiles/@/category/@/level/1"},
        {"configLocationLocationIdProfilesGet",
         [](C &c, V v) { return statusOf(c.notification.getLocationNotificationSettings(v)); }, "GET",
         "/ns/config/location/@/profiles"},
        {"configLocationLocationIdProfilesPut",
         [](C &c, V v) {
             // An empty mapping is enough, since the test that uses this table looks at the path
             // and the method and does not compare bodies.
             return statusOf(c.notification.updateLocationNotificationSettings(
                 v, "p1", WireJsonObject(nlohmann::ordered_json::object())));
         },
         "PUT", "/ns/config/location/@/profiles"},
        {"configLocationLocationIdProfilesProfileIdPatch",
         [](C &c, V v) { return statusOf(c.notification.setDefaultNotificationProfile(v, v)); }, "PATCH",
         "/ns/config/location/@/profiles/@"},
        {"configLocationLocationIdProfilesProfileIdDelete",
         [](C &c, V v) { return statusOf(c.notification.deleteLocationNotificationProfile(v, v)); }, "DELETE",
         "/ns/config/location/@/profiles/@"},
        {"topologyMyfacilityFacilityIdGet", [](C &c, V v) { return statusOf(c.topology.getMyFacility(v)); }, "GET",
         "/topo/topology/myfacility/@"},
        {"topologyMyunitUnitIdGet", [](C &c, V v) { return statusOf(c.topology.getMyUnit(v)); }, "GET",
         "/topo/topology/myunit/@"},
        {"topologyLocationIdRolesGet", [](C &c, V v) { return statusOf(c.topology.getRolesForLocation(v)); }, "GET",
         "/topo/topology/@/roles"},
        {"historyGetTypeNotificationIdGet", [](C &c, V v) { return statusOf(c.history.getNotificationType(v)); },
         "GET", "/hist/history/get-type/@"},
        {"historySimpleTextNotificationIdGet",
         [](C &c, V v) { return statusOf(c.history.getSimpleTextNotification(v)); }, "GET",
         "/hist/history/simple-text/@"},
        {"historyLabReportReportIdGet", [](C &c, V v) { return statusOf(c.history.getLabReport(v)); }, "GET",
         "/hist/history/lab-report/@"},
        {"historyPatientAlarmAlarmIdGet", [](C &c, V v) { return statusOf(c.history.getPatientAlarm(v)); }, "GET",
         "/hist/history/patient-alarm/@"},
        {"historyUndeliverableNotificationIdGet",
         [](C &c, V v) { return statusOf(c.history.getUndeliveredNotification(v)); }, "GET",
         "/hist/history/undeliverable/@"},
        {"historyUpdatesNotificationIdGet",
         [](C &c, V v) { return statusOf(c.history.getNotificationUpdateHistory(v)); }, "GET",
         "/hist/history/updates/@"},
        {"historyLocationIdGet", [](C &c, V v) { return statusOf(c.history.getAllNotificationsForLocation(v)); },
         "GET", "/hist/history/location/@"},
        {"patientPatientIdPut",
         [](C &c, V v) { return statusOf(c.patientManagement.updatePatientDetails("p9", patient(), v)); }, "PUT",
         "/pm/patient/@"},
        {"patientPatientIdAssignmentDelete",
         [](C &c, V v) { return statusOf(c.patientManagement.dischargePatient(v, "r1")); }, "DELETE",
         "/pm/patient/@/assignment"},
    };
    return cases;
}

// Texts that a path must carry as one segment, as the server receives them;
// none where Qt's HTTP client would send another path (it resolves "." and
// ".." and decodes "%2E"), which is then not sent at all.
struct PathValue
{
    // The text as a caller would pass it, before any encoding.
    QString value;
    // The encoded form expected in place of each "@". nullopt stands for a refusal: the call must
    // end with status 0 and no request.
    std::optional<QByteArray> segment;
};
// The two refused values stand beside near neighbours that must go through: three dots are an
// ordinary name, and in "../x" the encoded slash makes the whole text one segment. Text that
// already looks encoded has its "%" encoded again, so "%2F" goes out as "%252F" and a server that
// decodes once gets the original "%2F" back instead of a slash.
const QList<PathValue> kPathValues = {
    {".", std::nullopt},
    {"..", std::nullopt},
    {"...", "..."},
    {"../x", "..%2Fx"},
    {".hidden", ".hidden"},
    {"a/b", "a%2Fb"},
    {"%2F", "%252F"},
    {"%2E%2E", "%252E%252E"},
    {"Charge nurse", "Charge%20nurse"},
    {" ", "%20"},
    {"Enfermería ñ", "Enfermer%C3%ADa%20%C3%B1"},
    {"v1.2", "v1.2"},
};

// Holds the back end, the clients and the fakes they share. Google Test makes a new instance for
// each test, so recorded requests, routes and injector entries do not carry over from one test to
// the next.
class RestOperationsConformanceTest : public ::testing::Test
{
protected:
    // The members, clients included, are already constructed when this runs. What it sets up, the
    // logger and the base URLs, is therefore in place before the first call but not during the
    // clients' construction.
    void SetUp() override
    {
        // The locator is global to the process, so whatever an earlier test registered is cleared
        // before this test's logger goes in.
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        // A fatal failure here leaves SetUp and keeps the test body from running, so no case is
        // tried without a listening back end. The base URLs below are read only after this has
        // succeeded.
        ASSERT_TRUE(backend.listen());
        // Any request without a route of its own gets 204. The status alone thus says nothing
        // about where a request went, which is why check() compares the target and the path test
        // registers a route with a different answer.
        backend.setFallback([](const FakeRequest &) { return FakeAnswer::statusOnly(204); });
        // Each service below a base path of its own, with and without a
        // trailing "/", so a request that went to the wrong service shows.
        clients.notification.updateUrl(backend.baseUrl() + "/ns/", injector);
        // No trailing slash here, unlike the entry above. Both forms must give a single slash at
        // the join: "/ns/" and "/log" lead to "/ns/notifications/sync" and
        // "/log/logging/save-logs".
        clients.logging.updateUrl(backend.baseUrl() + "/log", injector);
        clients.unifiedConsumer.updateUrl(backend.baseUrl() + "/uc/", injector);
        clients.userManagement.updateUrl(backend.baseUrl() + "/um", injector);
        clients.topology.updateUrl(backend.baseUrl() + "/topo/", injector);
        clients.history.updateUrl(backend.baseUrl() + "/hist", injector);
        clients.resource.updateUrl(backend.baseUrl() + "/res/", injector);
        clients.patientManagement.updateUrl(backend.baseUrl() + "/pm", injector);
        // This base path exists so that a request sent through the health monitor client could be
        // recognised by "/hm".
        clients.healthMonitor.updateUrl(backend.baseUrl() + "/hm/", injector);
    }
    // Runs before the members are destroyed, so the global locator gives up its share of this
    // test's logger and the next test starts with an empty one.
    void TearDown() override { ServiceLocator::reset(); }

    // Runs one case and compares the single request it caused with the table. The fatal assertions
    // leave only this function, so after a failure the caller's loop still goes on to the
    // remaining cases.
    void check(const OperationCase &c, const QByteArray &basePath)
    {
        // The cases share the same assertions, so the operation name is attached to each failure
        // to tell which one it was.
        SCOPED_TRACE(c.operation);
        // Drops the requests of the case before, so that the count and front() below refer to this
        // call alone.
        backend.clearRequests();
        // Blocks by running an event loop until the coroutine has finished, so the network
        // exchange can take place and the request is complete when it is examined.
        const int status = QCoro::waitFor(c.call(clients));
        EXPECT_EQ(status, 204);
        // Exactly one request is allowed, so a repeated or additional one fails as well. It is a
        // fatal assertion because front() needs a list that is not empty.
        ASSERT_EQ(backend.requests().size(), 1);
        const FakeRequest &r = backend.requests().front();
        // Byte arrays are turned into std::string here and below so that Google Test compares the
        // contents and prints them as readable text.
        EXPECT_EQ(r.method.toStdString(), c.method.toStdString());
        EXPECT_EQ(r.target.toStdString(), (basePath + c.target).toStdString());
        // Expected for every case without exception, the login and token refresh operations
        // included.
        EXPECT_EQ(r.header("authorization").toStdString(), "Bearer test-token");
        // last() must not be called on an empty list, so this has to stop the case first.
        ASSERT_FALSE(injector->operations.isEmpty());
        // The injector is shared by the clients and its list grows over the whole test, hence the
        // look at the last entry. One side is a std::string, so the text is compared and not the
        // pointers.
        EXPECT_EQ(injector->operations.last().toStdString(), c.operation);
        // A case with a body checks the header's exact wording, charset included, as well as the
        // bytes.
        if (c.body) {
            EXPECT_EQ(r.header("content-type").toStdString(), "application/json; charset=utf-8");
            EXPECT_EQ(r.body.toStdString(), c.body->toStdString());
        } else {
            // This branch also covers POST, PUT and PATCH operations that take no body: they must
            // not announce a content type for something they do not send.
            EXPECT_FALSE(r.hasHeader("content-type"));
            EXPECT_TRUE(r.body.isEmpty());
        }
    }

    // The fixture keeps its own share of the logger, so the object lives on after TearDown has
    // reset the locator, until the clients below are gone.
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    // One injector for all clients, so check() can read the operation name in one place whichever
    // client made the call.
    std::shared_ptr<TestTokenInjector> injector = std::make_shared<TestTokenInjector>();
    FakeBackend backend;
    // Declared last and therefore destroyed first: the clients go away while the back end, the
    // injector and the logger still exist.
    Clients clients;
};

// Picks the base path, as set in SetUp but without a trailing slash, from the start of the
// operation name. For example "patientBylocationPost" gives "/pm", so check() expects
// "/pm/patient/bylocation". No prefix tested here is the start of another, so the order of the
// tests does not matter.
QByteArray basePathOf(const char *operation)
{
    const QByteArray name(operation);
    if (name.startsWith("auth") || name.startsWith("user"))
        return "/um";
    if (name.startsWith("topology"))
        return "/topo";
    // The history client also owns the report operation, so two prefixes lead to the same base
    // path, as with "auth" and "user" above.
    if (name.startsWith("history") || name.startsWith("report"))
        return "/hist";
    if (name.startsWith("sounds"))
        return "/res";
    if (name.startsWith("patient"))
        return "/pm";
    if (name.startsWith("consumer"))
        return "/uc";
    if (name.startsWith("logging"))
        return "/log";
    // The notification service has too many different prefixes to list, so it is the default. No
    // entry in otherServiceCases() gets this far, and a new one with an unlisted prefix would be
    // compared with "/ns".
    return "/ns";
}

} // namespace

TEST_F(RestOperationsConformanceTest, NotificationServiceOperationsSendWhatTheServiceExpects)
{
    // The cases run one after another against the same clients and back end, so each also shows
    // that the calls before it left nothing behind that alters the next request.
    for (const OperationCase &c : notificationServiceCases())
        check(c, "/ns");
}

TEST_F(RestOperationsConformanceTest, OtherServicesOperationsSendWhatTheServicesExpect)
{
    // The base path is looked up per case because the table mixes services, and a request sent
    // through the wrong client then fails on the target.
    for (const OperationCase &c : otherServiceCases())
        check(c, basePathOf(c.operation));
}

TEST_F(RestOperationsConformanceTest, HealthMonitorSendsNothing)
{
    // Makes sure first that the client has been set up with its API object, so that the absence of
    // requests below cannot come from a client that was never configured.
    ASSERT_TRUE(clients.healthMonitor.api());
    // Joining the two tables makes a temporary list, which the range-based for keeps alive for the
    // whole loop. The results are ignored and the requests are not cleared in between, so they
    // pile up for the check that follows.
    for (const OperationCase &c : notificationServiceCases() + otherServiceCases())
        QCoro::waitFor(c.call(clients));
    // Looks through the requests of all the calls together. On a failure the full target is
    // printed, which shows the operation that went astray.
    for (const FakeRequest &r : backend.requests())
        EXPECT_FALSE(r.path.startsWith("/hm")) << r.target.constData();
}

// Runs each path operation with each of the twelve texts, two of which must be refused and ten
// sent. A request has to pass two tests: the route registered for it must answer, and the recorded
// path must equal the expected one.
TEST_F(RestOperationsConformanceTest, EveryPathValueStaysOneSegmentAndReachesItsOwnRoute)
{
    for (const PathValueCase &c : pathValueCases()) {
        for (const PathValue &v : kPathValues) {
            // The value is put in quotes so that a text such as a single space can be seen in the
            // failure message.
            SCOPED_TRACE(std::string(c.operation) + " with \"" + v.value.toStdString() + "\"");
            // Needed for both branches: the refused values expect an empty list and the others
            // exactly one request.
            backend.clearRequests();
            if (!v.segment) {
                // Refused before it is sent (status 0), and nothing reaches the server.
                EXPECT_EQ(QCoro::waitFor(c.call(clients, v.value)), 0);
                EXPECT_TRUE(backend.requests().isEmpty());
                // There is no expected segment to build a route from, so the rest of the loop body
                // does not apply.
                continue;
            }
            // A copy, because the entry belongs to the static table and must keep its "@" for the
            // next value.
            QByteArray path = c.path;
            // Replaces each "@" in the path. With "a/b", "/ns/config/profiles/@/roles/@" becomes
            // "/ns/config/profiles/a%2Fb/roles/a%2Fb".
            path.replace("@", *v.segment);
            // Only the intended route answers 201; anything else falls back to 204.
            backend.on(c.method, path, FakeAnswer::statusOnly(201));
            // A request that ended up on any other path would come back with the fallback's 204,
            // so 201 proves that the server matched it to the intended route.
            EXPECT_EQ(QCoro::waitFor(c.call(clients, v.value)), 201);
            // Unlike in check(), a fatal failure here ends the whole test, so later operations and
            // values are not tried.
            ASSERT_EQ(backend.requests().size(), 1);
            EXPECT_EQ(backend.requests().front().method.toStdString(), c.method.toStdString());
            // Compares the path without the query, since some of these operations, such as the
            // status update, add parameters that the table does not list.
            EXPECT_EQ(backend.requests().front().path.toStdString(), path.toStdString());
            // Takes the route away again so that it answers only this one call. If it stayed, a
            // later request that strayed onto this path could get 201 by mistake.
            backend.remove(c.method, path);
        }
    }
}

// Sends the same short text in two positions: in the middle of a path, before "/details", and at
// the very end. The longer ".hidden" in kPathValues goes through in both, so the refusal must
// depend on length and position and not merely on a leading dot.
TEST_F(RestOperationsConformanceTest, AShortSegmentStartingWithADotIsSentOnlyWhereQtKeepsIt)
{
    // Qt drops ".a" before another segment, but keeps it as the last one.
    const RestResponse<NotificationDetailsDto> refused = QCoro::waitFor(clients.notification.getNotificationDetails(".a"));
    // Status 0 marks a call that was given up before any HTTP exchange; the back end's fallback
    // would have answered 204.
    EXPECT_EQ(refused.statusCode(), 0);
    // The user is told why, not "499 Client Closed Request".
    EXPECT_EQ(refused.error(), LocalizationInitializer::instance().appStrings().requestPathRefused());
    // The list is not cleared before the second call, so this also ensures that the one request
    // counted below belongs to that call.
    EXPECT_TRUE(backend.requests().isEmpty());
    // No route is registered here, so a request that does get through is answered with the
    // fallback's 204.
    EXPECT_EQ(QCoro::waitFor(statusOf(clients.notification.removeRoleFromProfile("p1", ".a"))), 204);
    ASSERT_EQ(backend.requests().size(), 1);
    // The dot must arrive as it is, neither encoded nor removed, and the segment must still be
    // there.
    EXPECT_EQ(backend.requests().front().path.toStdString(), "/ns/config/profiles/p1/roles/.a");
}
