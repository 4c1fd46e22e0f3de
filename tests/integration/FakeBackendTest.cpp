/*
 * Checks the fake HTTP server that integration tests talk to, using Qt's network client over real
 * loopback connections. A test registers routes, sends requests while waitFor keeps the event loop
 * going, and compares the replies with what the server recorded. Besides plain answers it covers
 * what later tests build on: raw request targets, delays, reused connections, dropped connections
 * and a restart on the same port.
 */
#include "support/FakeBackend.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using testsupport::FakeAnswer;
using testsupport::FakeBackend;
using testsupport::waitFor;

namespace {

class FakeBackendTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    // Sends and waits; the reply is owned by the caller.
    std::unique_ptr<QNetworkReply> send(const QByteArray &method, const QString &pathAndQuery,
                                        const QByteArray &body = {}, const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(backend.url(pathAndQuery));
        for (const auto &[n, v] : headers)
            request.setRawHeader(n, v);
        // sendCustomRequest takes the method as text, so one helper serves PATCH and DELETE as
        // well as GET.
        std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, body));
        // The result is not checked here: after 3 seconds without an answer the caller gets an
        // unfinished reply.
        waitFor([&] { return reply->isFinished(); }, 3000);
        return reply;
    }

    static int status(const QNetworkReply &reply)
    {
        // Without an HTTP answer the attribute is invalid and toInt() gives 0, which no status
        // check here takes for a real code.
        return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    FakeBackend backend;
    // Declared after the backend and so destroyed first: the client lets go of its connections
    // while the server still exists.
    QNetworkAccessManager nam;
};

} // namespace

TEST_F(FakeBackendTest, AnswersARouteAndRecordsTheRequestAsSent)
{
    // The route is written percent-encoded, because paths are matched as they were sent and not
    // decoded.
    backend.on("POST", "/a%20b/c", FakeAnswer::json(R"({"ok":true})", 201).withHeader("X-Trace", "t-1"));

    const QByteArray body = R"({"name":"Ward 3 + ICU"})";
    auto reply = send("POST", QStringLiteral("/a%20b/c?x=1%2B2&y=%C3%A9"), body,
                      {{"Content-Type", "application/json"}, {"Authorization", "Bearer abc"}});
    ASSERT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(status(*reply), 201);
    EXPECT_EQ(reply->rawHeader("X-Trace"), QByteArray("t-1"));
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"ok":true})"));

    ASSERT_EQ(backend.requests().size(), 1);
    const auto &r = backend.requests().front();
    EXPECT_EQ(r.method, QByteArray("POST"));
    // Nothing is decoded in the record: %2B stays apart from a plus sign, and path and query are
    // the two sides of the question mark.
    EXPECT_EQ(r.target, QByteArray("/a%20b/c?x=1%2B2&y=%C3%A9"));
    EXPECT_EQ(r.path, QByteArray("/a%20b/c"));
    EXPECT_EQ(r.query, QByteArray("x=1%2B2&y=%C3%A9"));
    // Sent as Authorization and looked up in lower case: header names match regardless of case.
    EXPECT_EQ(r.header("authorization"), QByteArray("Bearer abc"));
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(r.header("Host"), QStringLiteral("127.0.0.1:%1").arg(backend.port()).toLatin1());
    // A missing header is null and not merely empty, so a test can tell the two apart.
    EXPECT_TRUE(r.header("X-Absent").isNull());
    EXPECT_EQ(r.body, body);
}

TEST_F(FakeBackendTest, UnknownPathsAndOtherMethodsGet404)
{
    backend.on("GET", "/known", FakeAnswer::text("here"));
    EXPECT_EQ(status(*send("GET", QStringLiteral("/unknown"))), 404);
    EXPECT_EQ(status(*send("DELETE", QStringLiteral("/known"))), 404);
    // The query plays no part in choosing the route.
    EXPECT_EQ(status(*send("GET", QStringLiteral("/known?any=1"))), 200);
    backend.on("*", "/any", FakeAnswer::statusOnly(204));
    EXPECT_EQ(status(*send("PATCH", QStringLiteral("/any"), "x")), 204);
    // Counted by method and path: the DELETE on the same path is left out, and the query does not
    // matter.
    EXPECT_EQ(backend.count("GET", "/known"), 1);
    // Requests answered with 404 are recorded too: two of the four matched no route.
    EXPECT_EQ(backend.requests().size(), 4);
}

TEST_F(FakeBackendTest, DelayedAnswerLeavesTheEventLoopRunning)
{
    backend.on("GET", "/slow", FakeAnswer::text("late").after(300));
    backend.on("GET", "/fast", FakeAnswer::text("soon"));

    QElapsedTimer clock;
    clock.start();
    // Sent directly, since send() would wait for the answer and leave no time for the second
    // request.
    std::unique_ptr<QNetworkReply> slow(nam.get(QNetworkRequest(backend.url(QStringLiteral("/slow")))));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    // A second request, on a second connection, is answered while the first waits.
    auto fast = send("GET", QStringLiteral("/fast"));
    EXPECT_EQ(fast->readAll(), QByteArray("soon"));
    EXPECT_FALSE(slow->isFinished());

    ASSERT_TRUE(waitFor([&] { return slow->isFinished(); }, 3000));
    EXPECT_GE(clock.elapsed(), 300);
    // A 20 ms ticker could fire about 15 times in 300 ms; asking for 5 leaves room for a slow
    // machine.
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(slow->readAll(), QByteArray("late"));
}

TEST_F(FakeBackendTest, KeepsConnectionsAliveAcrossRequests)
{
    int calls = 0;
    backend.on("PUT", "/item", [&](const testsupport::FakeRequest &r) {
        ++calls;
        return FakeAnswer::text(r.body.toUpper());
    });
    // 70000 bytes are more than 64 KiB, so the server has to put the body together from several
    // reads, and the request after it shows that nothing was left over.
    for (const QByteArray &body : {QByteArray("one"), QByteArray(70000, 'x'), QByteArray("three")}) {
        auto reply = send("PUT", QStringLiteral("/item"), body);
        EXPECT_EQ(reply->readAll(), body.toUpper());
    }
    EXPECT_EQ(calls, 3);
    // Each reply is finished before the next request starts, so the client can use the same
    // connection for all three.
    EXPECT_EQ(backend.openConnections(), 1);
    EXPECT_EQ(backend.requests().at(1).body.size(), 70000);
}

TEST_F(FakeBackendTest, HandlerCanChangeItsAnswer)
{
    int unauthorized = 0;
    // The handler runs for each request and picks the answer from its headers, so one route can
    // refuse an old token and accept a new one.
    backend.on("GET", "/me", [&](const testsupport::FakeRequest &r) {
        if (r.header("Authorization") != "Bearer fresh") {
            ++unauthorized;
            return FakeAnswer::statusOnly(401);
        }
        return FakeAnswer::json(R"({"id":7})");
    });
    EXPECT_EQ(status(*send("GET", QStringLiteral("/me"), {}, {{"Authorization", "Bearer stale"}})), 401);
    EXPECT_EQ(status(*send("GET", QStringLiteral("/me"), {}, {{"Authorization", "Bearer fresh"}})), 200);
    EXPECT_EQ(unauthorized, 1);
}

TEST_F(FakeBackendTest, DroppedConnectionGivesNoAnswer)
{
    backend.dropOn("GET", "/vanish");
    auto reply = send("GET", QStringLiteral("/vanish"));
    ASSERT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::RemoteHostClosedError) << reply->errorString().toStdString();
    EXPECT_FALSE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    // At least one, because the client may send the request again on a new connection when the
    // first is closed on it.
    EXPECT_GE(backend.count("GET", "/vanish"), 1);
}

TEST_F(FakeBackendTest, StopsAndStartsOnTheSamePort)
{
    backend.on("GET", "/ping", FakeAnswer::text("pong"));
    ASSERT_EQ(status(*send("GET", QStringLiteral("/ping"))), 200);
    const quint16 port = backend.port();

    backend.stop();
    EXPECT_FALSE(backend.isListening());
    EXPECT_EQ(send("GET", QStringLiteral("/ping"))->error(), QNetworkReply::ConnectionRefusedError);

    // start() takes up the earlier port again and keeps the routes: /ping answers without being
    // registered a second time.
    ASSERT_TRUE(backend.start());
    EXPECT_EQ(backend.port(), port);
    EXPECT_EQ(status(*send("GET", QStringLiteral("/ping"))), 200);
}

// Outside the fixture, whose SetUp would already have the server listening on its default address.
TEST(FakeBackend, ListensOnAnyLoopbackAddressOnly)
{
    FakeBackend backend;
    ASSERT_TRUE(backend.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    backend.on("GET", "/", FakeAnswer::text("other host"));
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(backend.url(QStringLiteral("/")))));
    ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }, 3000));
    EXPECT_EQ(reply->readAll(), QByteArray("other host"));
    EXPECT_EQ(backend.requests().front().header("Host"),
              QStringLiteral("127.0.0.2:%1").arg(backend.port()).toLatin1());

    FakeBackend outside;
    // Any would open the server to the network, so listen() refuses it.
    EXPECT_FALSE(outside.listen(QHostAddress::Any));
}
