// The REST runtime's HTTP client against the fake back end over real HTTP:
// what it sends of its own, kept connections, decoding, cookies and their
// bound, redirects, refused headers, aborts, and ending exchanges whose host
// name the DNS never answers. Size bounds, refusals and dropped answers are
// tested through the REST runtime.

#include "api/rest/CurlHttpClient.h"
#include "core/LocalizationInitializer.h"
#include "support/FakeBackend.h"
#include "support/TestCertificates.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Gives each test a fake back end that is already listening and a client without cookies or kept
// connections from other tests. Tests register routes on the backend, build requests with
// request(), and then either block in send() or call client.send() themselves when several
// exchanges must overlap.
class CurlHttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    // Without a body argument the optional stays empty, which differs from passing an empty
    // QByteArray: that is a body of length zero. Answers may be up to 1 << 20, or 1,048,576,
    // bytes.
    CurlHttpClient::Request request(const QByteArray &method, const QString &path,
                                    std::optional<QByteArray> body = std::nullopt)
    {
        CurlHttpClient::Request r;
        r.method = method;
        r.url = backend.url(path);
        r.body = std::move(body);
        r.largestAnswer = 1 << 20;
        return r;
    }

    // Runs an event loop until the exchange ends, so timers and sockets of this thread go on
    // working meanwhile. Exchanges sent this way follow one another and never overlap.
    CurlHttpClient::Answer send(CurlHttpClient::Request r) { return QCoro::waitFor(client.send(std::move(r))); }

    FakeBackend backend;
    // Declared after the backend and therefore destroyed before it.
    CurlHttpClient client;
};

TEST_F(CurlHttpClientTest, ABodylessPostGoesWithALengthOfZeroAndNoTypeOfItsOwn)
{
    backend.on("POST", "/status", FakeAnswer::statusOnly(204));
    // An empty but present body; leaving the argument out would pass no body at all.
    auto r = request("POST", QStringLiteral("/status"), QByteArray());
    r.headers.set("Authorization", "Bearer abc");
    EXPECT_EQ(send(r).statusCode, 204);

    auto typed = request("POST", QStringLiteral("/status"), QByteArray(4000, 'x'));
    typed.headers.set("Content-Type", "application/json; charset=utf-8");
    EXPECT_EQ(send(typed).statusCode, 204);

    ASSERT_EQ(backend.requests().size(), 2);
    const FakeRequest &bodyless = backend.requests()[0];
    EXPECT_EQ(bodyless.header("content-length"), "0");
    // libcurl gives a POST a form content type by default, so its absence shows that the client
    // suppresses it.
    EXPECT_FALSE(bodyless.hasHeader("content-type"));
    EXPECT_EQ(bodyless.header("authorization"), "Bearer abc");
    const FakeRequest &large = backend.requests()[1];
    EXPECT_EQ(large.header("content-type"), "application/json; charset=utf-8");
    // A larger body goes at once, without waiting for a go-ahead.
    EXPECT_FALSE(large.hasHeader("expect"));
    EXPECT_EQ(large.body.size(), 4000);
}

TEST_F(CurlHttpClientTest, OneConnectionServesExchangesInTurnAndAServerThatClosedItIsReachedAgain)
{
    backend.on("GET", "/ping", FakeAnswer::text("pong"));
    // Each send() returns only when its exchange has ended, so the connection is free again before
    // the next one starts. Five exchanges over one connection is what the count below proves.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(send(request("GET", QStringLiteral("/ping"))).body, "pong");
    EXPECT_EQ(backend.openConnections(), 1);

    // A server closes kept connections as it likes, e.g. when it restarts.
    backend.stop();
    ASSERT_TRUE(backend.start());
    const auto again = send(request("GET", QStringLiteral("/ping")));
    // The caller must not notice that the kept connection had gone: no failure is reported, and
    // the answer is the usual one.
    EXPECT_EQ(again.failure, CurlHttpClient::Answer::Failure::none);
    EXPECT_EQ(again.body, "pong");
}

TEST_F(CurlHttpClientTest, AnswersInChunksOrCompressedArriveDecoded)
{
    // {"ok":true}, gzip-compressed.
    const QByteArray gzipped("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\xca\xcf\x56\xb2\x2a\x29\x2a\x4d\xad"
                             "\x05\x00\x90\x5f\xd4\xa7\x0b\x00\x00\x00",
                             31);
    backend.on("GET", "/chunked", FakeAnswer::json(R"({"ok":true})").inChunks());
    backend.on("GET", "/gzip", FakeAnswer::json(gzipped).withHeader("Content-Encoding", "gzip"));
    // Both routes carry the same JSON, once split into chunks and once compressed, so the same
    // expectations hold for either. The caller sees neither form of transfer.
    for (const QString path : {QStringLiteral("/chunked"), QStringLiteral("/gzip")}) {
        SCOPED_TRACE(path.toStdString());
        const auto answer = send(request("GET", path));
        EXPECT_EQ(answer.statusCode, 200);
        EXPECT_EQ(answer.body, R"({"ok":true})");
        EXPECT_EQ(answer.headers.value("content-type"), "application/json");
    }
}

TEST_F(CurlHttpClientTest, ACookieTheServerSetsGoesBackToIt)
{
    backend.on("GET", "/first", FakeAnswer::text("set").withHeader("Set-Cookie", "route=node7; Path=/"));
    backend.on("GET", "/next", FakeAnswer::text("ok"));
    send(request("GET", QStringLiteral("/first")));
    send(request("GET", QStringLiteral("/next")));
    ASSERT_EQ(backend.count("GET", "/next"), 1);
    // The cookie goes back as name and value alone; its Path attribute is not part of the Cookie
    // header.
    EXPECT_EQ(backend.requestsTo("GET", "/next")[0].header("cookie"), "route=node7");
}

TEST_F(CurlHttpClientTest, TheCookieJarKeepsASitesNewestCookiesWithinItsBound)
{
    // A server that sets new cookies on every answer, in count or in size.
    int round = 0;
    // Each answer sets 40 cookies whose names carry the round, so no cookie replaces an earlier
    // one. Round 9 sets r9c0 to r9c39.
    backend.on("GET", "/many", [&round](const FakeRequest &) {
        FakeAnswer answer = FakeAnswer::text("more");
        for (int i = 0; i < 40; ++i)
            answer.withHeader("Set-Cookie",
                              "r" + QByteArray::number(round) + "c" + QByteArray::number(i) + "=1; Path=/");
        ++round;
        return answer;
    });
    // Uses the same counter as /many. After ten rounds there, the four calls here set big10_0 to
    // big13_4: 20 cookies with values of 1000 bytes each.
    backend.on("GET", "/large", [&round](const FakeRequest &) {
        FakeAnswer answer = FakeAnswer::text("more");
        for (int i = 0; i < 5; ++i)
            answer.withHeader("Set-Cookie", "big" + QByteArray::number(round) + "_" + QByteArray::number(i) + "="
                                                + QByteArray(1000, 'x') + "; Path=/");
        ++round;
        return answer;
    });
    backend.on("GET", "/next", FakeAnswer::text("ok"));
    // Reads the jar from the outside, by asking for /next and looking at the Cookie header that
    // arrives. A header "a=1; b=2" gives the names a and b. The /next route leaves the round
    // counter alone, so calling this between the two phases does not shift the names.
    const auto sentCookies = [this] {
        send(request("GET", QStringLiteral("/next")));
        const QByteArray header = backend.requests().last().header("cookie");
        QSet<QByteArray> names;
        for (const QByteArray &cookie : header.split(';'))
            names.insert(cookie.trimmed().split('=').value(0));
        return std::pair{header, names};
    };

    for (int i = 0; i < 10; ++i)
        send(request("GET", QStringLiteral("/many")));
    const auto [many, manyNames] = sentCookies();
    // Ten rounds set 400 cookies, and the jar must end exactly at its bound. The check below also
    // needs that bound to be at least 40, or the last round could not go back whole.
    EXPECT_EQ(manyNames.size(), CurlHttpClient::maxCookiesPerSite);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(manyNames.contains("r9c" + QByteArray::number(i))) << "the newest go back, cookie " << i;

    for (int i = 0; i < 4; ++i)
        send(request("GET", QStringLiteral("/large")));
    const auto [large, largeNames] = sentCookies();
    // The bound is compared with the whole header as sent, so names, equals signs and separators
    // count along with the values.
    EXPECT_LE(large.size(), CurlHttpClient::maxCookieBytesPerSite);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(largeNames.contains("big13_" + QByteArray::number(i))) << "cookie " << i;
    // The oldest of the large cookies has to make room for the newer ones.
    EXPECT_FALSE(largeNames.contains("big10_0"));
}

TEST_F(CurlHttpClientTest, AHeaderWithALineBreakOrANulIsRefusedBeforeAnythingIsSent)
{
    // Answers any request, so that one sent by mistake would succeed and be recorded instead of
    // failing for want of a route.
    backend.setFallback([](const FakeRequest &) { return FakeAnswer::text("ok"); });
    // Covers CRLF, a lone LF, a lone CR and a NUL. The last value needs its length, 10 + 1 + 3 =
    // 14, because QByteArray would otherwise end at the NUL and hold just "Bearer abc".
    const QByteArray values[] = {
        "Bearer abc\r\nX-Role: admin",
        // Would smuggle a second request after an empty line.
        "Bearer abc\r\n\r\nDELETE /users/7 HTTP/1.1\r\nHost: x\r\n\r\n",
        "Bearer abc\ndef",
        "Bearer abc\rdef",
        QByteArray("Bearer abc\0def", 14),
    };
    for (const QByteArray &value : values) {
        SCOPED_TRACE(value.toStdString());
        auto r = request("GET", QStringLiteral("/me"));
        r.headers.set("Authorization", value);
        const auto answer = send(r);
        EXPECT_EQ(answer.failure, CurlHttpClient::Answer::Failure::other);
        EXPECT_EQ(answer.error, QStringLiteral("The value of the header \"Authorization\" holds a line break or "
                                               "a NUL; nothing was sent"));
    }
    auto named = request("GET", QStringLiteral("/me"));
    // Names are checked like values: sent as it stands, this one would become two header lines.
    // The message for a name does not quote it, unlike the one for a value.
    named.headers.set("X-A\r\nX-B", "1");
    EXPECT_EQ(send(named).error, QStringLiteral("A header name holds a line break or a NUL; nothing was sent"));
    // Anything sent would have been answered before the failures above.
    EXPECT_TRUE(backend.requests().isEmpty());
    // A refusal leaves the client usable, and this shows that the route would have answered had
    // anything been sent.
    EXPECT_EQ(send(request("GET", QStringLiteral("/me"))).body, "ok");
}

TEST_F(CurlHttpClientTest, TheEnvironmentsProxyIsNotUsed)
{
    const QByteArray before = qgetenv("http_proxy");
    // A client that followed this variable would turn to port 1 instead of the backend, so the
    // answer "here" shows a direct connection.
    qputenv("http_proxy", "http://127.0.0.1:1");
    backend.on("GET", "/direct", FakeAnswer::text("here"));
    const auto answer = send(request("GET", QStringLiteral("/direct")));
    // The variable belongs to the whole process, so it is put back before the expectations. A null
    // value means it was not set, and it is then removed rather than left empty.
    if (before.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", before);
    EXPECT_EQ(answer.failure, CurlHttpClient::Answer::Failure::none);
    EXPECT_EQ(answer.body, "here");
}

TEST_F(CurlHttpClientTest, ARedirectKeepsOrDropsTheMethodAsItsStatusSays)
{
    backend.on("POST", "/see-other", FakeAnswer::statusOnly(303).withHeader("Location", "/result"));
    backend.on("POST", "/temporary", FakeAnswer::statusOnly(307).withHeader("Location", "/result"));
    // Echoes the method and body that arrive after the redirect. A 303 turns the POST into a GET
    // without a body, giving "GET " with its trailing space; a 307 repeats the request, giving
    // "POST payload".
    backend.on("*", "/result", [](const FakeRequest &r) { return FakeAnswer::text(r.method + " " + r.body); });
    for (const auto &[path, expected] : {std::pair{QStringLiteral("/see-other"), QByteArray("GET ")},
                                         std::pair{QStringLiteral("/temporary"), QByteArray("POST payload")}}) {
        SCOPED_TRACE(path.toStdString());
        auto r = request("POST", path, QByteArray("payload"));
        r.headers.set("Content-Type", "text/plain");
        EXPECT_EQ(send(r).body, expected);
    }

    backend.on("GET", "/loop", FakeAnswer::statusOnly(302).withHeader("Location", "/loop"));
    const auto loop = send(request("GET", QStringLiteral("/loop")));
    EXPECT_EQ(loop.failure, CurlHttpClient::Answer::Failure::other);
    EXPECT_EQ(loop.error, QStringLiteral("Too many redirects"));
    // The count includes the first request, so maxRedirects is the total number of requests the
    // loop receives, not the number that follow the first.
    EXPECT_EQ(backend.count("GET", "/loop"), CurlHttpClient::maxRedirects);
}

TEST_F(CurlHttpClientTest, AServerWhoseCertificateNoTrustedAuthoritySignedIsNotSpokenTo)
{
    // The certificate names the right address, so the missing trust in its issuer is what must
    // stop the exchange.
    TestCertificates certificates({QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(certificates.isValid()) << certificates.errorString().toStdString();
    FakeBackend tls;
    tls.useTls(certificates.serverConfiguration());
    ASSERT_TRUE(tls.listen());
    tls.on("GET", "/secret", FakeAnswer::text("never"));
    // Only the method and limits are wanted from request(); the URL is replaced because it points
    // to the fixture's plain backend.
    auto r = request("GET", QString());
    r.url = tls.url(QStringLiteral("/secret"));
    ASSERT_EQ(r.url.scheme(), QStringLiteral("https"));
    const auto answer = send(r);
    EXPECT_EQ(answer.failure, CurlHttpClient::Answer::Failure::other);
    EXPECT_TRUE(answer.body.isEmpty());
    // Nothing reaches the route, so the check takes place before the request is sent and not just
    // before its answer is handed over.
    EXPECT_EQ(tls.count("GET", "/secret"), 0);
}

// The reason reaches the user as Qt's translations word it, in the program's language.
TEST_F(CurlHttpClientTest, ARefusedConnectionIsASocketFailureInTheUsersLanguage)
{
    // Listening briefly obtains a port from the system; once the probe is closed, nothing listens
    // there and a connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    auto r = request("GET", QString());
    r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort));

    const auto english = send(r);
    EXPECT_EQ(english.failure, CurlHttpClient::Answer::Failure::socket);
    EXPECT_EQ(english.error, QStringLiteral("Connection refused"));

    ASSERT_TRUE(LocalizationInitializer::instance().installToolkitTranslations(QLocale(QLocale::Spanish)))
        << "Qt's translations are missing (qt6-translations-l10n)";
    const auto spanish = send(r);
    // The translations apply to the whole process, so English is restored before the expectations,
    // for the tests that compare English messages.
    LocalizationInitializer::instance().installToolkitTranslations(QLocale(QLocale::English));
    EXPECT_EQ(spanish.failure, CurlHttpClient::Answer::Failure::socket);
    EXPECT_EQ(spanish.error, QStringLiteral("Conexión rechazada"));
}

TEST_F(CurlHttpClientTest, AbortingEndsEveryExchangeInFlightAtOnce)
{
    backend.on("GET", "/slow", FakeAnswer::text("late").after(5000));
    QElapsedTimer clock;
    clock.start();
    // The tasks start when send() is called, before anything waits for them, so both exchanges are
    // under way together.
    auto first = client.send(request("GET", QStringLiteral("/slow")));
    auto second = client.send(request("GET", QStringLiteral("/slow")));
    // Both requests must have reached the server first; otherwise the abort might end exchanges
    // that were not yet in flight there.
    ASSERT_TRUE(backend.waitForRequests(2));
    EXPECT_EQ(client.inFlight(), 2);
    client.abortAll();
    // Iterates over pointers because a task can only be moved, and waitFor() takes it over.
    for (auto *task : {&first, &second}) {
        const auto answer = QCoro::waitFor(std::move(*task));
        EXPECT_EQ(answer.failure, CurlHttpClient::Answer::Failure::other);
        EXPECT_EQ(answer.error, QStringLiteral("Operation canceled"));
    }
    EXPECT_EQ(client.inFlight(), 0);
    // Well below the route's delay of 5000 ms, so the exchanges ended through the abort and not
    // through their answers.
    EXPECT_LT(clock.elapsed(), 3000);

    // The client goes on serving after an abort.
    backend.on("GET", "/ping", FakeAnswer::text("pong"));
    EXPECT_EQ(send(request("GET", QStringLiteral("/ping"))).body, "pong");
}

// Six exchanges hold every connection the server gets; a seventh waits. When
// one of the six ends, the seventh takes its connection at once, but not once
// its caller's time is up: it would reach the server after the caller was
// told it failed.
TEST_F(CurlHttpClientTest, AnExchangeWhoseTimeRanOutWhileItWaitedForAConnectionIsNeverSent)
{
    using namespace std::chrono_literals;
    backend.on("GET", "/held", FakeAnswer::text("late").after(5000));
    backend.on("GET", "/queued", FakeAnswer::text("served"));
    std::vector<std::shared_ptr<RestCancellation>> holders;
    std::vector<QCoro::Task<CurlHttpClient::Answer>> held;
    for (int i = 0; i < 6; ++i) {
        auto r = request("GET", QStringLiteral("/held"));
        // The vector keeps a share of each cancellation, so the test can later end one chosen
        // exchange and leave the other five running.
        r.cancellation = holders.emplace_back(std::make_shared<RestCancellation>());
        held.push_back(client.send(std::move(r)));
    }
    ASSERT_TRUE(backend.waitForRequests(6));

    auto late = request("GET", QStringLiteral("/queued"));
    late.cancellation = std::make_shared<RestCancellation>();
    // The deadline passes halfway through the 200 ms wait below, so the time is already up when a
    // connection comes free.
    late.cancellation->setDeadline(RestCancellation::Clock::now() + 100ms);
    auto queued = client.send(std::move(late));
    QTest::qWait(200);
    ASSERT_EQ(backend.count("GET", "/queued"), 0) << "the seventh did not wait for a connection";

    // Ends one of the six and frees its connection, the moment at which a queued exchange could be
    // sent.
    holders[0]->cancel();
    const auto answer = QCoro::waitFor(std::move(queued));
    EXPECT_EQ(answer.failure, CurlHttpClient::Answer::Failure::other);
    EXPECT_EQ(answer.error, QStringLiteral("Request timed out"));

    // One with time left takes the freed connection.
    auto inTime = request("GET", QStringLiteral("/queued"));
    inTime.cancellation = std::make_shared<RestCancellation>();
    // Two seconds are less than the 5000 ms the other five are held for, so this exchange can
    // succeed only on the connection freed above.
    inTime.cancellation->setDeadline(RestCancellation::Clock::now() + 2s);
    EXPECT_EQ(send(std::move(inTime)).body, "served");
    // Exactly one request arrived, the one with time left; the expired exchange was not sent
    // afterwards either.
    EXPECT_EQ(backend.count("GET", "/queued"), 1);
    // The other five are still held by the server and are ended here.
    client.abortAll();
}

// A host name whose DNS server never answers. The test runs itself again in
// namespaces of its own, where /etc/resolv.conf names a loopback UDP socket
// that takes the queries and answers none: the lookup would last the
// resolver's full time-outs (10 s with its defaults). Ending an exchange, by
// cancelling it, aborting every exchange or destroying the client, must not
// wait for it.
TEST(CurlHttpClientSilentDnsTest, EndingAnExchangeWhoseNameIsBeingLookedUpDoesNotWaitForTheLookup)
{
    // The variable marks the inner run, which does the actual test. The outer run, further down,
    // sets it, starts the program again and judges the result.
    if (qEnvironmentVariableIsSet("KORIMBA_TEST_SILENT_DNS")) {
        // Loopback is down in a new network namespace.
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Zeroed so that the name copied below stays terminated, as strncpy is given one byte less
        // than the field holds.
        ifreq loopback{};
        std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
        // The present flags are read first so that setting IFF_UP keeps the others.
        ASSERT_EQ(::ioctl(fd, SIOCGIFFLAGS, &loopback), 0);
        loopback.ifr_flags |= IFF_UP;
        ASSERT_EQ(::ioctl(fd, SIOCSIFFLAGS, &loopback), 0);
        ::close(fd);
        QUdpSocket silent;
        // The resolver sends its queries to port 53, so the socket must have that very port.
        // Binding it takes the root mapping of the user namespace.
        ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 53)) << silent.errorString().toStdString();

        CurlHttpClient::Request lookedUp;
        lookedUp.method = "GET";
        lookedUp.url = QUrl(QStringLiteral("http://alerts.silent-dns.test:8080/x"));
        lookedUp.largestAnswer = 1 << 20;
        const char *ways[] = {"cancelled", "aborted", "destroyed"};
        for (const char *way : ways) {
            SCOPED_TRACE(way);
            auto client = std::make_unique<CurlHttpClient>();
            // A cancellation stays cancelled, so each round needs a new one. The request is copied
            // into send(), and both copies share this object, which lets the test cancel through
            // its own.
            lookedUp.cancellation = std::make_shared<RestCancellation>();
            auto exchange = client->send(lookedUp);
            // A query waiting in the socket proves that the lookup has begun. Ending the exchange
            // sooner would not test what happens during one.
            ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingDatagrams(); }, 5000));
            // The queries are taken out, so that those already received are not mistaken for the
            // next round's.
            while (silent.hasPendingDatagrams())
                silent.receiveDatagram();
            QElapsedTimer clock;
            clock.start();
            if (std::strcmp(way, "cancelled") == 0)
                lookedUp.cancellation->cancel();
            else if (std::strcmp(way, "aborted") == 0)
                client->abortAll();
            else
                client.reset();
            // The call itself must return at once: cancelling, aborting and above all the
            // destructor may not block on the lookup.
            EXPECT_LT(clock.elapsed(), 100);
            // The task outlives the client in the "destroyed" round and must still finish, with
            // the same error as in the other two.
            const auto answer = QCoro::waitFor(std::move(exchange));
            EXPECT_EQ(answer.error, QStringLiteral("Operation canceled"));
            EXPECT_LT(clock.elapsed(), 1000);
        }
        return;
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile resolvConf(dir.filePath(QStringLiteral("resolv.conf")));
    ASSERT_TRUE(resolvConf.open(QIODevice::WriteOnly));
    resolvConf.write("nameserver 127.0.0.1\n");
    resolvConf.close();
    // The shell receives the private resolv.conf as $0 and the test program with its filter as
    // "$@". It mounts the file over /etc/resolv.conf, then exec replaces the shell, so the exit
    // code is the test program's own. Status 77 is kept for a mount that fails.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORIMBA_TEST_SILENT_DNS"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Error messages of unshare and mount go to standard error; merged, they appear in the skip or
    // failure text.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A user, mount and network namespace: the private resolv.conf is seen by
    // the child alone, and port 53 on its own loopback is free.
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                 QStringLiteral("--net"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount --bind \"$0\" /etc/resolv.conf || exit 77; exec \"$@\""), resolvConf.fileName(),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=CurlHttpClientSilentDnsTest.*")});
    if (!child.waitForStarted())
        GTEST_SKIP() << "no unshare (util-linux) here";
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // Whatever stops it before the tests run (no user namespaces, a mapping
    // or a mount refused) is the machine's, not the client's.
    if (child.exitCode() == 77 || !output.contains("[==========] Running"))
        GTEST_SKIP() << "no private namespaces here: " << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough, since a filter that matches no test also ends with 0. This
    // line shows that the inner test ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
