/*
 * Takes the host name screen's view model through its discovery against a fake server on port 8080
 * of a loopback address. The typed name is used to fetch /setup-configuration; a usable answer is
 * stored, handed to ApiMgr and followed by the login screen, while a failure shows a message,
 * stores nothing and stays on the screen. The logger and the in-memory store must be registered
 * before a view model is built, as it reads the stored host on construction.
 */
#include "api/ApiMgr.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "core/KeyValueStore.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "screens/hostnameconfig/HostnameConfigVM.h"
#include "support/FakeBackend.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/LoopbackHost.h"
#include "support/RecordingLogger.h"
#include "support/ScopedNavigation.h"
#include "support/SetupConfigurationAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::FakeAnswer;
using testsupport::FakeBackend;
using testsupport::waitFor;

namespace {

using testsupport::setupConfigurationAnswer;

class HostnameConfigVMTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::registerSingleton<Logger>(logger);
        ServiceLocator::registerSingleton<KeyValueStore>(store);
        // Bounds a probe that gets no answer, so a failing case ends within seconds.
        ApiMgr::instance().setProbeTimeLimit(2s);
        // The port is fixed at 8080, so the address is what can keep one test's server apart from
        // another's.
        host = testsupport::LoopbackHost::textForCurrentTest();
    }

    void storeHostname(const QString &name)
    {
        ConnectionInfo info;
        info.hostname = name;
        ASSERT_TRUE(QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(info)).ok());
    }
    // Has to come before save(), as the discovery looks for its server straight away.
    void serve(const FakeAnswer &answer)
    {
        ASSERT_TRUE(at8080.listen(QHostAddress(host), 8080));
        at8080.on("GET", "/setup-configuration", answer);
    }
    // Saves and waits for the discovery's end.
    void save(HostnameConfigVM &vm) { QCoro::waitFor(vm.connect()); }

    testsupport::ScopedNavigation navigation{false};
    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    std::shared_ptr<testsupport::InMemoryKeyValueStore> store = std::make_shared<testsupport::InMemoryKeyValueStore>();
    QString host;
    FakeBackend at8080;
};

TEST_F(HostnameConfigVMTest, StartsWithTheStoredHostAndSaveFollowsTheText)
{
    {
        // Runs while the store is still empty; the host stored afterwards is seen only by the view
        // model built after it.
        HostnameConfigVM empty;
        EXPECT_FALSE(empty.isLoading());
        EXPECT_EQ(empty.hostname(), QString());
        EXPECT_FALSE(empty.canSave());
        empty.dispose();
    }
    storeHostname(QStringLiteral("server.example"));
    HostnameConfigVM vm;
    EXPECT_EQ(vm.hostname(), QStringLiteral("server.example"));
    EXPECT_TRUE(vm.canSave());
    vm._onUpdateHostname(QString());
    EXPECT_FALSE(vm.canSave());
    // One letter is enough: saving depends on there being text, not on its looking like a host
    // name.
    vm._onUpdateHostname(QStringLiteral("s"));
    EXPECT_TRUE(vm.canSave());
    vm.dispose();
}

struct FailureCase
{
    const char *name;
    std::optional<FakeAnswer> answer; // none: nobody listens
    QString message;
    // 0 stands for no status to report: nobody answered, or the answer was readable but its
    // content was turned down. An unreadable body keeps its 200.
    int statusCode;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class HostnameConfigVMFailureTest : public HostnameConfigVMTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(HostnameConfigVMFailureTest, ShowsTheMessageStoresNothingAndTypingClearsIt)
{
    const FailureCase &c = GetParam();
    if (c.answer)
        serve(*c.answer);
    HostnameConfigVM vm;
    vm._onUpdateHostname(host);
    // Puts the screen's route in place first, so that still being at /setup afterwards proves the
    // failure did not navigate.
    navigation.mgr().goToHostnameConfig();
    save(vm);

    EXPECT_FALSE(vm.isLoading());
    EXPECT_EQ(vm.errorText(), c.message);
    EXPECT_EQ(vm.state.value().statusCode(), c.statusCode);
    EXPECT_TRUE(vm.canSave());
    EXPECT_EQ(ConnectionInfoStorage().connectionInfo().hostname, QString());
    EXPECT_EQ(navigation.router().location(), QStringLiteral("/setup"));

    // One more letter is enough to clear the message; no new attempt is needed.
    vm._onUpdateHostname(host + QStringLiteral("x"));
    EXPECT_EQ(vm.errorText(), QString());
    vm.dispose();
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Results, HostnameConfigVMFailureTest,
    ::testing::Values(
        FailureCase{"Refused", std::nullopt, QStringLiteral("Connection refused"), 0},
        FailureCase{"MissingUrls",
                    FakeAnswer::json(setupConfigurationAnswer([](auto &j) { j.erase("topologyUrl"); })),
                    QStringLiteral("Unexpected server response: Missing required URLs"), 0},
        FailureCase{"UnsupportedVersion", FakeAnswer::json(setupConfigurationAnswer([](auto &j) { j["apiVersion"] = 2; })),
                    QStringLiteral("Unsupported server version. Please update the app."), 0},
        FailureCase{"ServerError", FakeAnswer::statusOnly(503), QStringLiteral("Unable to connect to the server"),
                    503},
        FailureCase{"UnreadableAnswer", FakeAnswer::text("<html/>"), QStringLiteral("Unable to connect to the server"),
                    200}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HostnameConfigVMTest, ASuccessStoresTheServicesAndReturnsToTheLoginScreen)
{
    serve(FakeAnswer::json(setupConfigurationAnswer()));
    // Login lies beneath the setup screen here, so a success can return to it; the next test
    // enters without it.
    navigation.mgr().goToLogin();
    navigation.mgr().goToHostnameConfig();
    ASSERT_EQ(navigation.router().location(), QStringLiteral("/setup"));

    HostnameConfigVM vm;
    // The leading spaces must be gone both from the address that is contacted and from the stored
    // name.
    vm._onUpdateHostname(QStringLiteral("  ") + host);
    save(vm);

    const ConnectionInfo stored = ConnectionInfoStorage().connectionInfo();
    EXPECT_EQ(stored.hostname, host);
    EXPECT_EQ(stored, ApiMgr::instance().connectionInfo());
    EXPECT_EQ(navigation.router().location(), QStringLiteral("/login"));
    // The screen leaves in the loading state.
    EXPECT_TRUE(vm.isLoading());
    vm.dispose();
}

TEST_F(HostnameConfigVMTest, EnteredDirectlyASuccessOrTheBackArrowLeadsToLogin)
{
    serve(FakeAnswer::json(setupConfigurationAnswer()));
    // Entered by path there is no login screen to go back to, so leaving must lead there by
    // itself.
    navigation.mgr().goToPath(QStringLiteral("/setup"));
    ASSERT_EQ(navigation.router().location(), QStringLiteral("/setup"));
    {
        HostnameConfigVM vm;
        vm.leave();
        // leave() gives nothing to await, so the change of location is waited for.
        EXPECT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/login"); }));
        vm.dispose();
    }
    navigation.mgr().goToPath(QStringLiteral("/setup"));
    HostnameConfigVM vm;
    vm._onUpdateHostname(host);
    save(vm);
    EXPECT_EQ(navigation.router().location(), QStringLiteral("/login"));
    vm.dispose();
}

TEST_F(HostnameConfigVMTest, ADisposedViewModelIgnoresALateResult)
{
    // The 100 ms make sure that the view model is disposed and destroyed before the answer
    // arrives.
    serve(FakeAnswer::json(setupConfigurationAnswer()).after(100));
    auto vm = std::make_unique<HostnameConfigVM>();
    vm->_onUpdateHostname(host);
    // The request starts at once, and keeping the task lets the coroutine be run to its end after
    // its view model is gone.
    QCoro::Task<void> running = vm->connect();
    vm->dispose();
    vm.reset();
    QCoro::waitFor(std::move(running));
    // The answer was a valid configuration, so an empty host name shows that disposing kept the
    // result from being stored.
    EXPECT_EQ(ConnectionInfoStorage().connectionInfo().hostname, QString());
}

} // namespace
