/*
 * Runs the view models of a notification's details, content and history against a fake HTTP back
 * end and a real MQTT broker, and checks what they send, show and log. The fixture starts both
 * servers, points the app environment at them and starts it; a test then registers the answers it
 * needs, opens a view model and waits for its state before it asserts. Requests are read back from
 * the back end's record, and snackbars from a list filled by a listener. Live updates come from a
 * separate MQTT client through the broker, so a test first waits until the app has subscribed to
 * the topic.
 */
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/RouteEntry.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/SpecificNotificationUpdateStreamRepo.h"
#include "screens/notificationcontent/NotificationContentVM.h"
#include "screens/notificationdetails/NotificationDetailsVM.h"
#include "screens/notificationhistory/NotificationHistoryDetailsVM.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/BrokerLauncher.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::waitFor;

QByteArray jsonText(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// Lays the given fields over a default answer in which accept and escalate are allowed. A field
// replaces the whole top-level value and is not merged into it: passing an empty "actions" object
// removes both actions. A null or empty argument leaves the defaults as they are.
QByteArray details(ordered_json fields)
{
    ordered_json out = {{"actions", {{"accept", true}, {"escalate", true}}}, {"activeState", 0}, {"escalationLevel", 0}};
    for (auto &[key, value] : fields.items())
        out[key] = value;
    return jsonText(out);
}

const QByteArray simpleText = jsonText(
    {{"baseData",
      {{"id", "n1"}, {"categoryId", "22"}, {"type", 0}, {"title", "Bed exit"}, {"locationId", "room-1"},
       {"locationName", "Room 101"}, {"locationType", 4}, {"time", "2026-03-05T08:15:30Z"}}},
     {"message", "Patient left the bed"},
     {"patientName", "Ana Ruiz"}});

// The id carries the level suffix, as in "n1_3", and matches the id in the topic the payload is
// published to.
QByteArray updatePayload(const std::string &id, int status, const char *time = "2026-03-05T08:16:00Z",
                         const char *sourceId = "nurse.two")
{
    return jsonText({{"id", id}, {"status", status}, {"time", time}, {"source", 2}, {"sourceId", sourceId}});
}

// Here the level stands beside the update and the id is the bare "n1", unlike a live payload,
// whose id ends in its level. The optional texts are left out when null, because the JSON library
// would otherwise build a string from a null pointer.
ordered_json historyEntry(int level, int status, const char *time, const char *sourceId = nullptr,
                          const char *customData = nullptr)
{
    ordered_json update = {{"id", "n1"}, {"status", status}, {"time", time}, {"source", 1}};
    if (sourceId)
        update["sourceId"] = sourceId;
    if (customData)
        update["customData"] = customData;
    return {{"locationLevel", level}, {"update", update}};
}

// Signed in, the notification service running against a real mosquitto,
// every service at the fake back end.
class NotificationScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp leaves it at once and the test body is not run, but TearDown
        // still is, so TearDown has to cope with members that were never set.
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        // The broker and the back end must be up by now, since the remembered addresses contain
        // the ports they listen on.
        ASSERT_TRUE(env.rememberServer(testsupport::allServicesAt(
            backend.baseUrl(), QStringLiteral("127.0.0.1"),
            QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()))));
        env.storeSession(QStringLiteral("nurse.one"));
        // These answers suit a loaded, active notification. A test that needs another one
        // registers the same method and path again, which replaces the answer given here.
        backend.on("GET", "/notifications/n1_3/details", FakeAnswer::json(details({})));
        backend.on("GET", "/history/simple-text/n1_3", FakeAnswer::json(simpleText));
        backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(200));
        ASSERT_TRUE(env.start(true).ok());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(publisher.connectAndWait(broker));
        // The listener holds a pointer to this fixture and appends to its list, so the
        // subscription must not outlive either.
        snackbars = std::make_unique<StreamSubscription>(SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &message) { shownSnackbars.append(message); }));
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, which would end the list before
        // the subscription that writes to it. Resetting here ends the subscription first, and then
        // the view model while the app environment is still there.
        snackbars.reset();
        vm.reset();
    }

    void open(NotificationDetailsArgs args)
    {
        vm = std::make_unique<NotificationDetailsVM>(std::move(args));
    }
    void openLoaded(bool popOnClose = false)
    {
        // Content and options come from two requests that may finish in either order, so both are
        // awaited. An ASSERT that fails in here returns from this helper only; the calling test
        // goes on.
        open({.notificationId = QStringLiteral("n1_3"), .type = NotificationType::simpletext, .popOnClose = popOnClose});
        ASSERT_TRUE(waitFor([&] { return vm->isContentLoaded() && vm->optionsState().hasData(); }));
    }
    // Gives the query of each status request the back end has received, whatever it answered: a
    // mark refused with 500 is listed too, as "newStatus=5".
    QStringList statusesSent() const
    {
        QStringList out;
        for (const FakeRequest &r : backend.requestsTo("POST", "/notifications/n1_3/updates"))
            out << QString::fromLatin1(r.query);
        return out;
    }
    bool publish(const QString &topic, const QByteArray &payload) { return publisher.publishAndWait(topic, payload); }

    // Declared ahead of the environment so that both servers are destroyed after it, while the app
    // still has something to talk to as it shuts down.
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
    testsupport::MqttTestClient publisher;
    std::unique_ptr<StreamSubscription> snackbars;
    QList<SnackbarMessage> shownSnackbars;
    std::unique_ptr<NotificationDetailsVM> vm;
};

// --- Details ----------------------------------------------------------------

TEST_F(NotificationScreensTest, AnActionIsSentAfterTheViewedMarkAndTheServerDecidesWhatFollows)
{
    openLoaded();
    EXPECT_TRUE(vm->canAccept());
    EXPECT_TRUE(vm->canEscalate());
    EXPECT_FALSE(vm->canReset());
    EXPECT_EQ(vm->content()->title(), QStringLiteral("Bed exit"));

    // Waiting on the task runs the event loop until the press has finished, so the requests can be
    // compared right after it. The first press sends two: 5, the viewed mark, and then 7, the
    // acceptance.
    QCoro::waitFor(vm->press(NotificationDetailsVM::Accept));
    EXPECT_EQ(statusesSent(), (QStringList{QStringLiteral("newStatus=5"), QStringLiteral("newStatus=7")}));
    // Marked once per device: the next action goes straight to its status.
    QCoro::waitFor(vm->press(NotificationDetailsVM::Escalate));
    EXPECT_EQ(statusesSent().last(), QStringLiteral("newStatus=9"));
    EXPECT_EQ(vm->busyActions(), 0);
    EXPECT_TRUE(shownSnackbars.isEmpty());
    EXPECT_TRUE(vm->canAccept()) << "nothing changes until the server tells";
}

TEST_F(NotificationScreensTest, AFailedActionShowsItsMessageWithTheStatusAndKeepsTheOptions)
{
    openLoaded();
    // Set after loading, so that only the status requests fail and the page itself is complete.
    backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(500));
    QCoro::waitFor(vm->press(NotificationDetailsVM::Complete));
    ASSERT_TRUE(waitFor([&] { return !shownSnackbars.isEmpty(); }));
    EXPECT_EQ(shownSnackbars[0].message, QStringLiteral("Unable to complete the notification"));
    ASSERT_TRUE(shownSnackbars[0].errorDetails);
    // Only the status code and its separator are checked, not the wording that follows.
    EXPECT_TRUE(shownSnackbars[0].errorDetails->startsWith(QStringLiteral("500: "))) << shownSnackbars[0].errorDetails->toStdString();
    // The viewed mark failed too, so the status itself was never sent.
    EXPECT_EQ(statusesSent(), QStringList{QStringLiteral("newStatus=5")});
    EXPECT_TRUE(vm->canAccept());
}

TEST_F(NotificationScreensTest, AnActionBeforeTheContentIsShownSendsNothing)
{
    // The options arrive at once and the content three seconds later, which leaves a window where
    // the actions are known but nothing is shown yet.
    backend.on("GET", "/history/simple-text/n1_3", FakeAnswer::json(simpleText).after(3000));
    open({.notificationId = QStringLiteral("n1_3"), .type = NotificationType::simpletext});
    ASSERT_TRUE(waitFor([&] { return vm->optionsState().hasData(); }));
    QCoro::waitFor(vm->press(NotificationDetailsVM::Accept));
    ASSERT_TRUE(waitFor([&] { return !shownSnackbars.isEmpty(); }));
    EXPECT_EQ(shownSnackbars[0].message, QStringLiteral("Unable to accept the notification"));
    // No status request reached the back end, as the next check shows, so this 404 does not come
    // from an answer to one.
    EXPECT_EQ(shownSnackbars[0].errorDetails, QStringLiteral("404: The requested resource was not found"));
    EXPECT_TRUE(statusesSent().isEmpty());
}

TEST_F(NotificationScreensTest, AnInactiveNotificationIsActedOnWithoutAViewedMark)
{
    // Must be in place before the page opens, because opening it is what fetches the details.
    backend.on("GET", "/notifications/n1_3/details", FakeAnswer::json(details({{"activeState", 3}})));
    openLoaded();
    QCoro::waitFor(vm->press(NotificationDetailsVM::Reset));
    EXPECT_EQ(statusesSent(), QStringList{QStringLiteral("newStatus=17")});
}

// A late answer never navigates; a refusal is still told, by the window.
TEST_F(NotificationScreensTest, AnAnswerAfterThePageClosedDoesNotNavigateAndOnlyARefusalIsTold)
{
    AppRouter &router = NavigationMgr::instance().router();
    // A page below the details page, which a late go-back would take off.
    NavigationMgr::instance().goToSystemStatus();
    const QString below = router.location();
    ASSERT_EQ(below, QStringLiteral("/systemstatus"));
    for (const int status : {500, 200}) {
        SCOPED_TRACE(status);
        NavigationMgr::instance().goToPath(QStringLiteral("/notifications/n1_3?type=simpletext"), true);
        // The cast gives null if the current page is of another type, and the QPointer turns null
        // should the view model be destroyed, so the check below covers both.
        QPointer<NotificationDetailsVM> page = qobject_cast<NotificationDetailsVM *>(router.currentEntry()->viewModel());
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return page->isContentLoaded() && page->optionsState().hasData(); }));
        // Gets the viewed mark out of the way, so that the press below sends the acceptance alone.
        // The count is taken afterwards and therefore holds whether or not this round's mark
        // needed a request.
        testsupport::resultOf(page->ensureMarkedAsViewed());
        backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(status).after(300));
        const int sent = int(statusesSent().size()) + 1;
        page->pressAction(NotificationDetailsVM::Accept);
        EXPECT_NE(page->busyActions(), 0);
        // A second press of the same button while it runs does nothing.
        page->pressAction(NotificationDetailsVM::Accept);
        // The back end records a request when it arrives but answers 300 ms later, so the page can
        // be closed between the two.
        ASSERT_TRUE(waitFor([&] { return int(statusesSent().size()) == sent; }));
        // The nurse leaves the page before the answer comes.
        ASSERT_TRUE(router.pop());
        ASSERT_EQ(router.location(), below);
        // The condition is never true, so this simply runs the event loop for 600 ms, twice the
        // delay of the answer. The result is ignored on purpose.
        waitFor([] { return false; }, 600);
        // The 500 round shows one snackbar and the 200 round none; the list is emptied below so
        // that the rounds do not add up.
        EXPECT_EQ(int(shownSnackbars.size()), status == 500 ? 1 : 0);
        shownSnackbars.clear();
        EXPECT_EQ(router.location(), below);
        EXPECT_EQ(int(statusesSent().size()), sent);
    }
    // One acceptance for each of the two rounds: the repeated press added none.
    EXPECT_EQ(statusesSent().count(QStringLiteral("newStatus=7")), 2);
}

TEST_F(NotificationScreensTest, ALiveUpdateChangesTheStatusLine)
{
    openLoaded();
    EXPECT_TRUE(vm->hasEscalationLevel());
    EXPECT_FALSE(vm->hasAcceptedBy());
    // Without this wait the update could be published before the app listens for it.
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/notification/n1_3/update")));
    // Replaced before the update is published, so that a fetch set off by it already finds the new
    // details. The empty actions object takes away the accept that was allowed at first.
    backend.on("GET", "/notifications/n1_3/details",
               FakeAnswer::json(details({{"actions", ordered_json::object()}, {"acceptedBy", "nurse.two"}})));
    ASSERT_TRUE(publish(QStringLiteral("api/notification/n1_3/update"), updatePayload("n1_3", 7)));
    ASSERT_TRUE(waitFor([&] { return vm->hasAcceptedBy(); }));
    EXPECT_EQ(vm->acceptedBy(), QStringLiteral("nurse.two"));
    EXPECT_FALSE(vm->canAccept());
}

TEST_F(NotificationScreensTest, AnIdOfAllLevelsOffersNoActionAndAsksNothing)
{
    backend.on("GET", "/history/simple-text/n1", FakeAnswer::json(simpleText));
    // The id has no level suffix, so it names the notification at all its levels. The options then
    // end in an error without a request, while the content still has an answer of its own.
    open({.notificationId = QStringLiteral("n1"), .type = NotificationType::simpletext, .popOnClose = true});
    ASSERT_TRUE(waitFor([&] { return vm->optionsState().hasError(); }));
    EXPECT_TRUE(vm->isSpecificLocationRequired());
    EXPECT_FALSE(vm->canAccept());
    EXPECT_EQ(backend.count("GET", "/notifications/n1/details"), 0);
}

TEST_F(NotificationScreensTest, AUserOpenedScreenIsMarkedViewedOnlyOnceItKnowsTheNotificationIsActive)
{
    // The options come after the content: not known to be active, so not
    // marked then; Close marks it.
    backend.on("GET", "/notifications/n1_3/details", FakeAnswer::json(details({})).after(500));
    open({.notificationId = QStringLiteral("n1_3"), .type = NotificationType::simpletext, .isUserAction = true});
    ASSERT_TRUE(waitFor([&] { return vm->isContentLoaded(); }));
    ASSERT_TRUE(waitFor([&] { return vm->optionsState().hasData(); }));
    // Both the content and the options are there by now, so this shows that the late options did
    // not set off the mark either.
    EXPECT_TRUE(statusesSent().isEmpty());
    vm->pressAction(NotificationDetailsVM::Close);
    ASSERT_TRUE(waitFor([&] { return statusesSent() == QStringList{QStringLiteral("newStatus=5")}; }));
}

TEST_F(NotificationScreensTest, AUserOpenedScreenWithItsOptionsFirstIsMarkedViewedWhenTheContentComes)
{
    // The reverse order of the test above: the options are known when the content arrives, so the
    // mark is sent without any press.
    backend.on("GET", "/history/simple-text/n1_3", FakeAnswer::json(simpleText).after(500));
    open({.notificationId = QStringLiteral("n1_3"), .type = NotificationType::simpletext, .isUserAction = true});
    ASSERT_TRUE(waitFor([&] { return statusesSent() == QStringList{QStringLiteral("newStatus=5")}; }));
}

TEST_F(NotificationScreensTest, AnActionPressedBeforeThePageClosedIsStillSent)
{
    openLoaded(true);
    // The viewed mark is slow; the page leaves while it runs.
    backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(200).after(300));
    vm->pressAction(NotificationDetailsVM::Accept);
    vm->dispose();
    vm.reset();
    ASSERT_TRUE(waitFor([&] { return statusesSent().size() == 2; }));
    EXPECT_EQ(statusesSent(), (QStringList{QStringLiteral("newStatus=5"), QStringLiteral("newStatus=7")}));
    // Outlasts the 300 ms answer to the second request, so that a snackbar caused by it would be
    // seen.
    waitFor([] { return false; }, 400);
    EXPECT_TRUE(shownSnackbars.isEmpty());
}

// --- Content ----------------------------------------------------------------

TEST_F(NotificationScreensTest, AFailedTypeLookupIsShownAndRetriedFromTheStart)
{
    backend.on("GET", "/history/get-type/n1_3", FakeAnswer::statusOnly(503));
    // Without a type the view model has to ask for it before it can load the content, and that
    // first request is the one that fails.
    NotificationContentVM content({.notificationId = QStringLiteral("n1_3"), .type = std::nullopt}, nullptr);
    ASSERT_TRUE(waitFor([&] { return content.state().hasError(); }));
    EXPECT_EQ(content.state().statusCode(), 503);

    backend.on("GET", "/history/get-type/n1_3", FakeAnswer::json(R"({"type":0})"));
    content.refreshNotificationData();
    ASSERT_TRUE(waitFor([&] { return content.state().hasData(); }));
    EXPECT_EQ(content.subtitle(), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(content.message(), QStringLiteral("Patient left the bed"));
    // Two lookups, the failed one and the one after the refresh: the retry does not skip to the
    // content.
    EXPECT_EQ(backend.count("GET", "/history/get-type/n1_3"), 2);
}

// --- History ----------------------------------------------------------------

TEST_F(NotificationScreensTest, TheHistoryOfAllLevelsFollowsFourTopicsAndShowsTheHighestLevel)
{
    backend.on("GET", "/history/updates/n1",
               FakeAnswer::json(jsonText({{"updates",
                                           {historyEntry(-1, 0, "2026-03-05T08:00:00Z"),
                                            historyEntry(3, 12, "2026-03-05T08:01:00Z"),
                                            historyEntry(4, 14, "2026-03-05T08:02:00Z"),
                                            // Unreadable: logged and left out, the others show.
                                            historyEntry(4, 2, "2026-03-05T08:03:00Z")}}})));
    NotificationHistoryDetailsVM history(QStringLiteral("n1"));
    ASSERT_TRUE(waitFor([&] { return history.listState().hasData(); }));
    for (int level = 1; level <= 4; ++level)
        EXPECT_TRUE(broker.waitForSubscription(QStringLiteral("api/notification/n1_%1/update").arg(level)));
    EXPECT_EQ(history.selectedLevel.value(), NotificationLocationLevel::room);
    // The entry at level -1 offers no choice of its own; only 3, the unit, and 4, the room, do.
    EXPECT_EQ(history.availableLevels.values(),
              (QSet<NotificationLocationLevel>{NotificationLocationLevel::unit, NotificationLocationLevel::room}));
    EXPECT_EQ(history.items()->rowCount(), 2) << "created and expired; the unit's escalation is another level";

    history.onLocationLevelChanged(int(NotificationLocationLevel::unit));
    // The entry at level -1 is listed under every level chosen here: with the escalation at 3 it
    // makes two rows for the unit, as it does with the expiry at 4 for the room.
    EXPECT_EQ(history.items()->rowCount(), 2);
    history.onLocationLevelChanged(int(NotificationLocationLevel::room));

    // Another notification whose id merely begins with this one's is not ours.
    auto other = SpecificNotificationUpdateStreamRepo::acquire();
    // The topics of n1 do not cover n12_4, so this subscription is what brings the other
    // notification's update into the app.
    other->addLocations({QStringLiteral("n12_4")});
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/notification/n12_4/update")));
    ASSERT_TRUE(publish(QStringLiteral("api/notification/n12_4/update"), updatePayload("n12_4", 7)));
    // A live update of a new level joins the choice; the selection stays.
    ASSERT_TRUE(publish(QStringLiteral("api/notification/n1_4/update"), updatePayload("n1_4", 13)));
    // Sent last, after the update of n12, so that the waits below end only when the foreign update
    // has had its turn.
    ASSERT_TRUE(publish(QStringLiteral("api/notification/n1_2/update"), updatePayload("n1_2", 7)));
    ASSERT_TRUE(waitFor([&] { return history.availableLevels.values().size() == 3; }));
    // The room's two rows become three through the live update at level 4. The one at level 2 adds
    // a level to choose but no row here.
    ASSERT_TRUE(waitFor([&] { return history.items()->rowCount() == 3; }));
    EXPECT_EQ(history.selectedLevel.value(), NotificationLocationLevel::room);
    history.onSegmentChanged(int(HistoryViewType::full));
    EXPECT_EQ(history.items()->rowCount(), 3) << "the acceptance of n12 is not in the list";
    // Undoes addLocations before the repository is given back, so the extra topic does not stay
    // followed.
    other->removeLocations({QStringLiteral("n12_4")});
    other->release();
}

TEST_F(NotificationScreensTest, AFailedHistoryShowsItsErrorAndRetries)
{
    backend.on("GET", "/history/updates/n1_3", FakeAnswer::statusOnly(503));
    NotificationHistoryDetailsVM history(QStringLiteral("n1_3"));
    ASSERT_TRUE(waitFor([&] { return history.listState().hasError(); }));
    EXPECT_EQ(history.listState().statusCode(), 503);
    // The level follows from the id, where the suffix 3 stands for the unit, and so it is known
    // even though the load failed.
    EXPECT_EQ(history.viewMgr.locationLevel(), NotificationLocationLevel::unit);

    backend.on("GET", "/history/updates/n1_3", FakeAnswer::json(R"({"updates":[]})"));
    history.refresh();
    ASSERT_TRUE(waitFor([&] { return history.listState().hasData(); }));
    EXPECT_EQ(history.items()->rowCount(), 0) << "an empty history is an empty list";

    // Live updates fill it.
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/notification/n1_3/update")));
    ASSERT_TRUE(publish(QStringLiteral("api/notification/n1_3/update"), updatePayload("n1_3", 13)));
    ASSERT_TRUE(waitFor([&] { return history.items()->rowCount() == 1; }));
}

TEST_F(NotificationScreensTest, TheHistoryLoadsAgainWhenItsServiceStartsAgain)
{
    backend.on("GET", "/history/updates/n1_3", FakeAnswer::json(R"({"updates":[]})"));
    NotificationHistoryDetailsVM history(QStringLiteral("n1_3"));
    ASSERT_TRUE(waitFor([&] { return history.listState().hasData(); }));
    const int loads = backend.count("GET", "/history/updates/n1_3");
    // Taken from the enum's own mapping, so the payload keeps to the number the app reads for this
    // service.
    const int started = *WireEnum<SystemServiceType>::wireValue(SystemServiceType::notificationhistory);
    ASSERT_TRUE(publish(QStringLiteral("system"), jsonText({{"service", started}, {"updateType", 0}})));
    // Compared with the count before the message, so the test does not depend on how many loads
    // the opening took.
    ASSERT_TRUE(waitFor([&] { return backend.count("GET", "/history/updates/n1_3") == loads + 1; }));
}

} // namespace

namespace {

// The real LogMgr, uploading every record to the fake back end's logging service.
class UploadedLogsTest : public NotificationScreensTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since the base SetUp starts the environment.
        env.recordLogs = false;
        NotificationScreensTest::SetUp();
        backend.on("POST", "/logging/save-logs", FakeAnswer::statusOnly(200));
    }
    // Joins the bodies of all uploads, as the records may be spread over several requests. The
    // result is searched as raw bytes and is not one JSON document.
    QByteArray uploaded() const
    {
        QByteArray all;
        for (const FakeRequest &request : backend.requestsTo("POST", "/logging/save-logs"))
            all += request.body;
        return all;
    }
};

// An update's custom data can name a patient: one that cannot be read or
// shown is logged by its topic, size and reason, and nothing of its text
// reaches the logging service.
TEST_F(UploadedLogsTest, AnUpdateThatCannotBeReadOrShownNeverSendsItsTextToTheLoggingService)
{
    backend.on("GET", "/history/updates/n1_3", FakeAnswer::json(R"({"updates":[]})"));
    NotificationHistoryDetailsVM history(QStringLiteral("n1_3"));
    ASSERT_TRUE(waitFor([&] { return history.listState().hasData(); }));
    const QString topic = QStringLiteral("api/notification/n1_3/update");
    ASSERT_TRUE(broker.waitForSubscription(topic));

    const std::string marker = "Ana Ruiz MRN-55821";
    // The custom data is JSON text carried as a string inside the payload, so its quotes are
    // escaped on the way. The marker contains no character that needs escaping and stays
    // searchable as it is.
    const std::string customData = R"({"patientName":")" + marker + R"("})";
    const auto withCustomData = [&](int status) {
        return jsonText({{"id", "n1_3"},
                         {"status", status},
                         {"time", "2026-03-05T08:16:00Z"},
                         {"source", 2},
                         {"customData", customData}});
    };
    // A status this program does not know yet; a delayed update whose custom
    // data is not the delay's; a payload that is not JSON.
    ASSERT_TRUE(publish(topic, withCustomData(99)));
    ASSERT_TRUE(publish(topic, withCustomData(1)));
    ASSERT_TRUE(publish(topic, QByteArray::fromStdString("patient " + marker)));
    // The logs are uploaded in the background, and a search for the marker proves nothing until
    // the failures have arrived. Statuses 99 and 1 each give a conversion error, which makes two,
    // and the text that is not JSON gives one decoding error.
    ASSERT_TRUE(waitFor([&] {
        const QByteArray logs = uploaded();
        return logs.count("Error fully converting status update") == 2 &&
               logs.count("Failed to decode notification update payload") == 1;
    })) << uploaded().toStdString();
    // Behind them, a readable update still shows.
    ASSERT_TRUE(publish(topic, updatePayload("n1_3", 13)));
    // Exactly one row: the three unusable updates before it added none and did not stop the
    // stream.
    ASSERT_TRUE(waitFor([&] { return history.items()->rowCount() == 1; }));

    // Read again, so that whatever was uploaded since the wait is searched too.
    const QByteArray logs = uploaded();
    EXPECT_FALSE(logs.contains("MRN-55821")) << logs.toStdString();
    // Shows that the failure is still logged with its topic, so the check above does not pass
    // merely because the records say nothing.
    EXPECT_TRUE(logs.contains(topic.toUtf8())) << logs.toStdString();
}

} // namespace
