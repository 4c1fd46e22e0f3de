// The REST runtime over real HTTP: addresses, answer decoding and conversion,
// reader registration, redirects, requests given up at their time limit.

#include "api/clients/HistoryApiClient.h"
#include "api/clients/NotificationServiceApiClient.h"
#include "api/clients/PatientManagementApiClient.h"
#include "api/clients/ResourceApiClient.h"
#include "api/rest/ApiRequestExceptionInterceptor.h"
#include "api/rest/JsonReaderMap.h"
#include "api/rest/RestClient.h"
#include "core/NetworkResponse.h"
#include "core/ServiceLocator.h"
#include "support/FakeBackend.h"
#include "support/RecordingLogger.h"
#include "support/TestTokenInjector.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

// The title holds two letters outside ASCII, so an answer decoded with the wrong character set
// fails the comparison with it. Tests put this text between brackets and commas to build lists, so
// it must stay one complete JSON object.
const QByteArray kNotification =
    R"({"id":"n1","time":"2024-03-05T08:15:30.000Z","title":"Cama Núñez","type":2,"locId":"r1","loc":"Room 1",)"
    R"("locType":4,"cat":"11","alert":{"priority":3,"vibrate":true}})";

// Stands in for the API manager's authenticator: asks for one retry with a
// fresh token after a 401, and remembers what it was shown.
class RetryingAuthenticator : public RestAuthenticator
{
public:
    // The request comes by value, so the headers are changed on a copy that is handed back to be
    // sent again; an empty answer lets the response stand. Retries are not counted here: if the
    // runtime asked again after a second 401, it would get the same decision again.
    QCoro::Task<Decision> authenticate(RestRequest request, const RestResponse<std::any> &response) override
    {
        // Noted before the status is tested, so being asked about a successful answer would show
        // in the list too.
        shown.append(response.statusCode());
        authorizations.append(request.headers.value("authorization"));
        if (response.statusCode() != 401)
            co_return std::nullopt;
        request.headers.set("authorization", "Bearer fresh");
        request.headers.set("Token-Refresh", "1");
        co_return request;
    }
    // Both lists get one entry per call, so equal positions belong to the same answer.
    QList<int> shown;
    QList<QByteArray> authorizations;
};

// The status a raw runtime call ends with; -1 for a failure.
QCoro::Task<int> runtimeStatusOf(QCoro::Task<RestOutcome<void>> call)
{
    // The task is moved because it has a single owner. A failure has no response to take a status
    // from, hence the check before response().
    const RestOutcome<void> outcome = co_await std::move(call);
    co_return outcome.isResponse() ? outcome.response().statusCode() : -1;
}

// gtest builds a new fixture for each test, so no recorded request carries over. The backend is
// declared before the clients and is therefore destroyed after them.
class RestRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        // A failed assertion here ends SetUp, and gtest then skips the test body. The clients get
        // their address once the backend is listening.
        ASSERT_TRUE(backend.listen());
        notification.updateUrl(backend.baseUrl(), injector);
        history.updateUrl(backend.baseUrl(), injector);
        resource.updateUrl(backend.baseUrl(), injector);
        patients.updateUrl(backend.baseUrl(), injector);
    }
    void TearDown() override { ServiceLocator::reset(); }

    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<TestTokenInjector> injector = std::make_shared<TestTokenInjector>();
    FakeBackend backend;
    NotificationServiceApiClient notification;
    HistoryApiClient history;
    ResourceApiClient resource;
    PatientManagementApiClient patients;
};

} // namespace

TEST_F(RestRuntimeTest, BaseAddressPathIsKeptWithOrWithoutTrailingSlash)
{
    backend.setFallback([](const FakeRequest &) { return FakeAnswer::statusOnly(204); });
    // With "/ns/" the join must not double the slash. With "/ns" it must not lose the segment, as
    // plain URL resolution of "/notifications/my" would. Both give "/ns/notifications/my"; the
    // bare address gives "/notifications/my".
    for (const QString &base : {backend.baseUrl() + "/ns/", backend.baseUrl() + "/ns", backend.baseUrl()}) {
        notification.updateUrl(base, injector);
        QCoro::waitFor(notification.getUserNotifications());
    }
    ASSERT_EQ(backend.requests().size(), 3);
    EXPECT_EQ(backend.requests()[0].target, "/ns/notifications/my");
    EXPECT_EQ(backend.requests()[1].target, "/ns/notifications/my");
    EXPECT_EQ(backend.requests()[2].target, "/notifications/my");
}

TEST_F(RestRuntimeTest, RecordAndListAnswersAreConverted)
{
    // Null elements are dropped, not turned into empty records or an error: three elements in the
    // answer leave a list of one.
    backend.on("GET", "/notifications/sync", FakeAnswer::json("[null," + kNotification + ",null]"));
    const auto sync = QCoro::waitFor(notification.syncAlerts());
    ASSERT_EQ(sync.statusCode(), 200) << sync.error().value_or("").toStdString();
    ASSERT_TRUE(sync.body());
    ASSERT_EQ(sync.body()->size(), 1u);
    EXPECT_EQ(sync.body()->front().title, "Cama Núñez");
    EXPECT_EQ(sync.body()->front().alert.priority, 3);

    // An empty list is data, a body with no elements, while the 204 further down is a success with
    // no body at all. Callers have to tell the two apart.
    backend.on("GET", "/history/location/r1", FakeAnswer::json("[]"));
    const auto empty = QCoro::waitFor(history.getAllNotificationsForLocation("r1"));
    ASSERT_TRUE(empty.body());
    EXPECT_TRUE(empty.body()->empty());

    backend.on("GET", "/history/location/r2", FakeAnswer::statusOnly(204));
    const auto none = QCoro::waitFor(history.getAllNotificationsForLocation("r2"));
    EXPECT_TRUE(none.isSuccessful());
    EXPECT_FALSE(none.body());
}

TEST_F(RestRuntimeTest, TextAndIntegerAnswers)
{
    // A text answer is passed on as it stands, even when it is a JSON string: the quotes stay, so
    // the body is five characters long, not three.
    backend.on("GET", "/categories/version", FakeAnswer::json(R"("abc")"));
    const auto version = QCoro::waitFor(notification.getCustomCategoriesVersion());
    ASSERT_TRUE(version.body());
    EXPECT_EQ(version.body()->toStdString(), R"("abc")");

    backend.on("POST", "/patient/create-and-assign", FakeAnswer::json(R"("pt-9")"));
    const auto patient = QCoro::waitFor(patients.createAndAssignPatient("r1", std::nullopt, {.lastName = "X"}));
    EXPECT_EQ(patient.body()->toStdString(), R"("pt-9")");

    backend.on("POST", "/sounds", FakeAnswer::json("17"));
    const auto created = QCoro::waitFor(resource.createSound({.name = "Bell", .data = ""}));
    ASSERT_TRUE(created.body());
    EXPECT_EQ(*created.body(), 17);

    // Registering the same method and path again replaces the earlier answer. A quoted number is
    // not converted to an integer: the server's 200 becomes a 499 with the conversion error as its
    // text and no body.
    backend.on("POST", "/sounds", FakeAnswer::json(R"("17")"));
    const auto quoted = QCoro::waitFor(resource.createSound({.name = "Bell", .data = ""}));
    EXPECT_EQ(quoted.statusCode(), 499);
    EXPECT_FALSE(quoted.body());
    EXPECT_TRUE(quoted.error()->startsWith("Type error"));
}

TEST_F(RestRuntimeTest, FailedAnswerCarriesItsTextAsErrorAndNoBody)
{
    const QByteArray problem = R"({"title":"Not Found","status":404,"detail":"No notification n1"})";
    // The problem text is not read as a NotificationListItemDto. It becomes the error word for
    // word, and NetworkResponse::from passes the same text on.
    backend.on("GET", "/notifications/n1", FakeAnswer::json(problem, 404));
    const auto response = QCoro::waitFor(notification.getNotificationListItem("n1"));
    EXPECT_EQ(response.statusCode(), 404);
    EXPECT_FALSE(response.body());
    EXPECT_EQ(response.error()->toStdString(), problem.toStdString());
    const auto network = NetworkResponse<NotificationListItemDto>::from(response);
    EXPECT_FALSE(network.success);
    EXPECT_EQ(network.error, QString::fromUtf8(problem));
}

TEST_F(RestRuntimeTest, AnswerTextFollowsTheContentTypeAndRawBytesStayUnchanged)
{
    // Twelve characters in fourteen UTF-8 bytes. Read as Latin-1 each byte becomes a character of
    // its own, so the two accented letters turn into four characters and the cases can tell the
    // decodings apart.
    const QByteArray name = "Perfil Núñez";
    struct Case
    {
        const char *contentType;
        QString text;
    } cases[] = {
        {"text/plain", QString::fromLatin1(name)},
        {"application/octet-stream", QString::fromLatin1(name)},
        {"text/plain; charset=utf-8", QString::fromUtf8(name)},
        {"text/plain; charset=\"UTF-8\"", QString::fromUtf8(name)},
        {"application/json", QString::fromUtf8(name)},
        {"text/plain; charset=no-such-set", QString::fromLatin1(name)},
    };
    // Without a character set, or with an unknown one, the text is read as Latin-1, but JSON is
    // read as UTF-8. The name of the set may be quoted and in capitals.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contentType);
        FakeAnswer answer = FakeAnswer::statusOnly(200);
        answer.body = name;
        answer.withHeader("Content-Type", c.contentType);
        backend.on("PUT", "/config/profiles/p", answer);
        const auto response = QCoro::waitFor(notification.createNotificationProfile("p"));
        ASSERT_TRUE(response.body());
        EXPECT_EQ(response.body()->toStdString(), c.text.toStdString());
        EXPECT_EQ(response.rawBytes(), name);
    }
}

TEST_F(RestRuntimeTest, ExportDataKeepsTheAnswerBytes)
{
    // Profile names outside ASCII, in an answer whose type names no character set.
    const QByteArray exported = R"([{"name":"Noche – UCI","roles":["Enfermería"]}])";
    backend.on("POST", "/config/profiles/export", FakeAnswer::text(exported).withHeader("Content-Type", "text/plain"));
    const auto response = QCoro::waitFor(notification.exportNotificationProfiles({"p1"}));
    ASSERT_TRUE(response.isSuccessful());
    // As text this answer would be read as Latin-1, like the bare text/plain case above, and the
    // dash and the accented letter would fall apart. An export that is to be saved has to come
    // from rawBytes().
    EXPECT_EQ(response.rawBytes(), exported);
}

TEST_F(RestRuntimeTest, TwoHundredWithEmptyBodyIsSuccessWithoutData)
{
    // The empty text is not handed to the JSON reader, which would report an error. A 200
    // therefore does not promise a body, and callers must test for one.
    backend.on("GET", "/notifications/n1/details", FakeAnswer::json(""));
    const auto response = QCoro::waitFor(notification.getNotificationDetails("n1"));
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_FALSE(response.body());
    EXPECT_FALSE(response.error());
}

TEST_F(RestRuntimeTest, AnAnswerLargerThanTheServicesBoundEndsTheRequestUnreadAsAFailure)
{
    // A list repeated past 16 MB, as a broken or hostile server might send.
    QByteArray list = "[" + kNotification;
    // Ends at the first length above the bound, so the finished list exceeds it by no more than
    // one record, its comma and the closing bracket.
    while (list.size() <= RestClient::defaultLargestAnswer)
        list += "," + kNotification;
    list += "]";
    struct Case
    {
        const char *what;
        FakeAnswer answer;
    };
    // The first case can be refused by its announced length; the chunked ones announce none, so
    // the bytes have to be counted as they arrive. In the last case the bound outranks the
    // server's status: the caller sees 499, not 500.
    const Case cases[] = {
        {"announced by its length", FakeAnswer::json(list)},
        {"in chunks, without a length", FakeAnswer::json(list).inChunks()},
        {"in chunks that never end", FakeAnswer::json(list).inChunks(true)},
        {"as the text of a failed answer", FakeAnswer::json(list, 500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        backend.on("GET", "/notifications/sync", c.answer);
        // Cut off as it passed the bound: had it been waited out, the time
        // limit would have ended it as 408.
        const auto response = QCoro::waitFor(notification.syncAlerts());
        EXPECT_EQ(response.statusCode(), 499);
        EXPECT_FALSE(response.body());
        EXPECT_EQ(response.error().value_or(QString()), QStringLiteral("The answer is larger than 16777216 bytes"));
    }
    // The next request on the same client is served as ever.
    backend.on("GET", "/notifications/sync", FakeAnswer::json("[" + kNotification + "]"));
    const auto next = QCoro::waitFor(notification.syncAlerts());
    ASSERT_EQ(next.statusCode(), 200);
    ASSERT_TRUE(next.body());
    EXPECT_EQ(next.body()->size(), 1u);
}

TEST_F(RestRuntimeTest, OperationsRegisterTheirResultReaderOnce)
{
    // A 204 leaves nothing to convert, yet the reader is expected in the map: registering belongs
    // to making the call, not to reading its answer.
    backend.setFallback([](const FakeRequest &) { return FakeAnswer::statusOnly(204); });
    QCoro::waitFor(notification.getAllNotificationCategories());
    EXPECT_TRUE(generatedMapping().contains(typeid(CategoryStructImmutableTreeNode)));
    // The map outlives a single test, so its size is compared with the size after the first call
    // and not with a fixed number. The repeated call and the two operations after it must add
    // nothing.
    const std::size_t size = generatedMapping().size();
    QCoro::waitFor(notification.getAllNotificationCategories());
    QCoro::waitFor(notification.getCustomCategoriesVersion());
    QCoro::waitFor(notification.clearAllSubscriptions());
    EXPECT_EQ(generatedMapping().size(), size);
}

TEST_F(RestRuntimeTest, RedirectsStayWithinTheOrigin)
{
    // The target has the same scheme, host and port, so the redirect is followed and the
    // authorization header goes along.
    backend.on("GET", "/notifications/my",
               FakeAnswer::statusOnly(307).withHeader("Location", backend.url("/moved/my").toEncoded()));
    backend.on("GET", "/moved/my", FakeAnswer::json(R"({"associatedNotifications":[]})"));
    const auto followed = QCoro::waitFor(notification.getUserNotifications());
    EXPECT_EQ(followed.statusCode(), 200);
    ASSERT_EQ(backend.count("GET", "/moved/my"), 1);
    EXPECT_EQ(backend.requestsTo("GET", "/moved/my")[0].header("authorization"), "Bearer test-token");

    // Another origin: the token must not go there.
    FakeBackend other;
    ASSERT_TRUE(other.listen(QHostAddress("127.0.0.2")));
    // Answers everything, so a request that did get here would succeed and be recorded instead of
    // failing for another reason.
    other.setFallback([](const FakeRequest &) { return FakeAnswer::json("{}"); });
    backend.on("GET", "/notifications/my",
               FakeAnswer::statusOnly(307).withHeader("Location", other.url("/stolen").toEncoded()));
    const auto refused = QCoro::waitFor(notification.getUserNotifications());
    EXPECT_EQ(refused.statusCode(), 499);
    EXPECT_EQ(refused.error()->toStdString(), "Insecure redirect");
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST_F(RestRuntimeTest, AuthenticatorRetryRunsOnceBelowTheInterceptors)
{
    auto authenticator = std::make_shared<RetryingAuthenticator>();
    // The maker is a static setting shared by the client factories. It is in place while this
    // client is built and addressed, then cleared so that clients of other tests get no
    // authenticator.
    ApiClientFactoryBase::setAuthenticatorMaker([authenticator] { return authenticator; });
    NotificationServiceApiClient client;
    client.updateUrl(backend.baseUrl(), injector);
    ApiClientFactoryBase::setAuthenticatorMaker({});

    bool refusedAgain = false;
    // The handler captures refusedAgain by reference, so setting it later changes the answers
    // without registering again. Until then the Token-Refresh header alone decides between 200 and
    // 401.
    backend.on("GET", "/notifications/my", [&](const FakeRequest &r) {
        if (r.hasHeader("Token-Refresh") && !refusedAgain)
            return FakeAnswer::json(R"({"associatedNotifications":[]})");
        return FakeAnswer::text("expired", 401);
    });

    const auto retried = QCoro::waitFor(client.getUserNotifications());
    EXPECT_EQ(retried.statusCode(), 200);
    EXPECT_TRUE(retried.body());
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests()[1].header("authorization"), "Bearer fresh");
    EXPECT_EQ(backend.requests()[1].header("Token-Refresh"), "1");
    // The authenticator saw the request as the injector left it, once; the
    // retry did not pass the injector again.
    EXPECT_EQ(authenticator->shown, QList<int>({401}));
    EXPECT_EQ(authenticator->authorizations, QList<QByteArray>({"Bearer test-token"}));
    EXPECT_EQ(injector->operations.size(), 1);

    // A retry refused again reaches the caller as that 401.
    refusedAgain = true;
    const auto refused = QCoro::waitFor(client.getUserNotifications());
    EXPECT_EQ(refused.statusCode(), 401);
    EXPECT_EQ(refused.error(), QStringLiteral("expired"));
    // Two requests for each of the two calls. The authenticator's list grows by one per call, so
    // the 401 to a retry is not offered to it; otherwise a token that stays refused would be
    // retried without end.
    EXPECT_EQ(backend.requests().size(), 4);
    EXPECT_EQ(authenticator->shown, QList<int>({401, 401}));
}

// A server that stalls (or connections a network drop left dead) holds the
// first requests past their limit, then answers at once again. A request
// answered with 408 is ended for good: it frees its connection or its place
// in the queue for one and never reaches the server afterwards.
TEST_F(RestRuntimeTest, ARequestGivenUpAtItsTimeLimitIsEndedForGoodAndTheNextIsServedAtOnce)
{
    using namespace std::chrono_literals;
    // The held answer comes after 3000 ms and the limit is 300 ms, so there is ample time between
    // giving up and the late answer in which to send the fresh request.
    backend.on("GET", "/held", FakeAnswer::text("late").after(3000));
    backend.on("GET", "/fresh", FakeAnswer::text("now"));
    auto client = RestClient::create(QUrl(backend.baseUrl()),
                                     {std::make_shared<ApiRequestExceptionInterceptor>(300ms, false)}, nullptr);
    RestRequest held;
    held.method = "GET";
    held.baseUrl = QUrl(backend.baseUrl());
    held.path = "/held";

    // More than the six connections one server gets: two wait in the queue.
    QElapsedTimer clock;
    clock.start();
    std::vector<QCoro::Task<int>> stalled;
    // A QCoro task starts running when it is called, so all eight requests are under way before
    // the first is awaited. The tasks are kept to collect their results afterwards.
    for (int i = 0; i < 8; ++i)
        stalled.push_back(runtimeStatusOf(client->send<void>(held)));
    // The limits end together: the thread is held past them all, as a busy
    // one would be, once the first six are sent.
    ASSERT_TRUE(backend.waitForRequests(6));
    // Sleeping does not run the event loop, so no timer fires in the meantime. By 320 ms the
    // limits of 300 ms are due, and they are handled together when the first task is awaited.
    while (clock.elapsed() < 320)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto &task : stalled)
        EXPECT_EQ(QCoro::waitFor(std::move(task)), 408);

    RestRequest fresh = held;
    fresh.path = "/fresh";
    // Needs a free connection: if the requests given up still held all six, this one would wait
    // for the late answers and reach its own limit.
    EXPECT_EQ(QCoro::waitFor(runtimeStatusOf(client->send<void>(fresh))), 200);
    // Read once the fresh one is answered, so that whatever was sent before
    // the 408s has been read by now.
    const int arrivedInTime = backend.count("GET", "/held");
    EXPECT_LE(arrivedInTime, 6);
    ASSERT_LT(clock.elapsed(), 3000) << "the check below needs the held answers still to come";

    // Past the time the held answers were due, and the connections with them.
    QTest::qWait(int(4000 - clock.elapsed()));
    // The held requests arrived early in the first second, so their answers were due well before
    // 4000 ms. A queued request let loose by a connection coming free would have raised the count
    // by now.
    EXPECT_EQ(backend.count("GET", "/held"), arrivedInTime) << "a request given up was sent after its 408";
}
