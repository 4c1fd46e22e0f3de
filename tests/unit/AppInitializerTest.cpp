/*
 * Runs the program's start in a test environment and checks the services, session and window state
 * it leaves behind. A restart is played by starting once, storing a server and a session, and
 * starting again, so that only the last start can find them. The argument of start() picks the
 * main or the background instance. The remaining tests cover the choice of language and the keys
 * of dropdown entries, and do not need that environment.
 */
#include "api/ApiMgr.h"
#include "api/ConnectionInfo.h"
#include "api/wire/NotificationServiceEnums.h"
#include "app/logging/LogMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "startup/AppInitializer.h"
#include "startup/LicenseRegistry.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "app/window/DesktopWindowMgr.h"
#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "pipeline/AndroidBackgroundFullScreenNotificationDisplayer.h"
#include "pipeline/MainFullScreenNotificationDisplayer.h"
#include "pipeline/NotificationServiceMgr.h"
#include "platform/DeviceInfoMgr.h"
#include "screens/widgets/AppKeys.h"
#include "support/AppTestEnvironment.h"

#include <QCoroTask>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

class AppInitializerTest : public ::testing::Test
{
protected:
    // Puts the session straight into the store, so a running session does not learn of it; it
    // counts from the next start on. The display name is an entry of its own beside what the
    // environment stores.
    void storeSession()
    {
        env.storeSession(QStringLiteral("nurse.one"));
        env.memoryStore->entries.insert(QStringLiteral("StorageKey.userDisplayName"), QStringLiteral("Nurse One"));
    }

    // The service URLs point at port 1 of the local machine, so a start that runs the service
    // reaches no real server.
    static ConnectionInfo storedServer()
    {
        return ConnectionInfo{.hostname = QStringLiteral("srv.example"),
                              .mqttUrl = QStringLiteral("tcp://127.0.0.1:1"),
                              .loggingUrl = QStringLiteral("http://127.0.0.1:1/log"),
                              .notificationUrl = QStringLiteral("http://127.0.0.1:1/n"),
                              .unifiedConsumerUrl = QString(),
                              .authenticationUrl = QStringLiteral("http://127.0.0.1:1/auth"),
                              .topologyUrl = QStringLiteral("http://127.0.0.1:1/t"),
                              .historyUrl = QStringLiteral("http://127.0.0.1:1/h"),
                              .resourceUrl = QStringLiteral("http://127.0.0.1:1/r"),
                              .patientManagementUrl = QStringLiteral("http://127.0.0.1:1/p"),
                              .healthMonitorUrl = QStringLiteral("http://127.0.0.1:1/hm")};
    }

    // Whether the window set-up of the start applies to a window shown now.
    static bool windowIsSetUp()
    {
        // The window begins maximized, with no minimum size and no stay-on-top flag, so each
        // property tested below can only come from attaching it.
        QQuickWindow window;
        window.setWindowStates(Qt::WindowMaximized);
        DesktopWindowMgr::instance().attachWindow(&window);
        // All three must hold for true. A false result therefore says only that at least one of
        // them is missing.
        const bool setUp = window.minimumSize() == QSize(400, 540) &&
                           window.flags().testFlag(Qt::WindowStaysOnTopHint) &&
                           window.windowStates() == Qt::WindowNoState;
        // Detached before the local window is destroyed, so that the manager is not left with it.
        DesktopWindowMgr::instance().attachWindow(nullptr);
        return setUp;
    }

    testsupport::AppTestEnvironment env;
};

TEST_F(AppInitializerTest, TheMainInstanceOnAFirstStartRegistersEverythingAndStartsSignedOut)
{
    // With the recorder off the start can register LogMgr itself, which the cast below checks.
    env.recordLogs = false;
    const auto started = env.start(true);
    ASSERT_TRUE(started.ok()) << started.error()->toStdString();

    EXPECT_TRUE(AppInitializer::isMainInstance);
    EXPECT_NE(dynamic_cast<LogMgr *>(&LogMgr::instance()), nullptr) << "LogMgr is the Logger";
    // The displayer follows the kind of instance: this one for the main instance, the Android
    // background one in the test further down.
    EXPECT_NE(dynamic_cast<MainFullScreenNotificationDisplayer *>(&FullScreenNotificationDisplayer::instance()),
              nullptr);
    EXPECT_EQ(DeviceInfoMgr::instance().deviceId(), testsupport::AppTestEnvironment::deviceId);
    EXPECT_EQ(env.localNotifications->initializations, 1);

    // Server access got the empty configuration and the session as its token source.
    EXPECT_EQ(ApiMgr::instance().connectionInfo(), ConnectionInfo{});
    // Compares pointers: server access has to share the session object itself, so that it sees
    // later sign-ins and new tokens.
    EXPECT_EQ(ApiMgr::instance().tokenMgr(), AuthenticationMgr::sharedInstance());

    // Nothing is stored yet. Being signed out also means that the service does not run and that
    // the window may be closed.
    EXPECT_FALSE(AuthenticationMgr::instance().isSignedIn());
    EXPECT_EQ(AuthenticationMgr::instance().currentUser(), UserDetails{});
    EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
    EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());

    EXPECT_TRUE(windowIsSetUp());
    const auto &licenses = LicenseRegistry::instance().licenses();
    // Asserted, since the next lines index the list; the order of the two entries is part of the
    // check.
    ASSERT_EQ(licenses.size(), 2);
    EXPECT_EQ(licenses[0].packages, QStringList{QStringLiteral("Yantramanav")});
    EXPECT_EQ(licenses[1].packages, QStringList{QStringLiteral("Hind Vadodara")});
}

TEST_F(AppInitializerTest, ARestartRestoresTheSessionGuardsTheWindowAndHandsTheStoredServerToServerAccess)
{
    // This start finds nothing stored. The server and the session are added after it, so what is
    // checked below comes from the second one.
    ASSERT_TRUE(env.start(true).ok());
    const ConnectionInfo info = storedServer();
    // Saving is a coroutine; waiting for it makes sure that the server is stored before the
    // restart reads it.
    ASSERT_TRUE(QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(info)).ok());
    storeSession();

    ASSERT_TRUE(env.start(true).ok());
    EXPECT_EQ(ApiMgr::instance().connectionInfo(), info);
    // Fetched after the last start, so that it is the session which that start left in place.
    auto &session = AuthenticationMgr::instance();
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_EQ(session.currentUser(), (UserDetails{QStringLiteral("nurse.one"), QStringLiteral("Nurse One")}));
    // A restored session turns on both the close guard and the service, the reverse of a first
    // start.
    EXPECT_TRUE(DesktopWindowMgr::instance().isPreventClose());
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());
}

// The data folder reset and the keyring kept: the tokens name no server, so
// the start is signed out and the sign-in ahead starts the session afresh.
TEST_F(AppInitializerTest, StoredTokensWithoutAStoredServerAreNoSession)
{
    // Tokens only: unlike the restart above, no connection info is saved.
    storeSession();
    ASSERT_TRUE(env.start(true).ok());

    auto &session = AuthenticationMgr::instance();
    EXPECT_FALSE(session.isSignedIn());
    EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
    EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());
    // The tokens have to be removed, not just passed over, or a later start with a server stored
    // would take them up again.
    EXPECT_FALSE(env.memoryStore->entries.contains(QStringLiteral("StorageKey.refreshToken")));
    EXPECT_FALSE(env.memoryStore->entries.contains(QStringLiteral("StorageKey.accessToken")));
}

TEST_F(AppInitializerTest, TheBackgroundInstanceLeavesTheWindowAloneAndDoesNotStartTheService)
{
    // A main start comes first, so the checks also show that the background start takes over
    // neither its window set-up nor its licenses.
    ASSERT_TRUE(env.start(true).ok());
    ASSERT_TRUE(QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(storedServer())).ok());
    storeSession();
    ASSERT_TRUE(env.start(false).ok());

    EXPECT_FALSE(AppInitializer::isMainInstance);
    // The displayer registered by the main start has to be replaced by the background kind.
    EXPECT_NE(dynamic_cast<AndroidBackgroundFullScreenNotificationDisplayer *>(
                  &FullScreenNotificationDisplayer::instance()),
              nullptr);
    EXPECT_TRUE(AuthenticationMgr::instance().isSignedIn()) << "the session is restored all the same";
    // Here a signed-in session is not enough to run the service or guard the window; the instance
    // has to be the main one too.
    EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
    EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());
    EXPECT_FALSE(windowIsSetUp());
    EXPECT_TRUE(LicenseRegistry::instance().licenses().isEmpty());
}

// A desktop without a keyring, or one that fails: the start goes on signed
// out, and says why in the log.
TEST_F(AppInitializerTest, ASecureStoreThatCannotBeReadStartsSignedOutAndTheRestOfTheStartRuns)
{
    ASSERT_TRUE(env.start(true).ok());
    ASSERT_TRUE(QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(storedServer())).ok());
    storeSession();
    // Set only now, after the session is stored: the entries are there, but reading them fails.
    env.memoryStore->readError = QStringLiteral("keyring locked");
    // Drops the calls made so far, so that the list compared at the end holds those of the next
    // start alone.
    env.memoryStore->calls.clear();
    const auto started = env.start(true);

    // A failing store is not a failing start: the result is still ok, and the error shows up in
    // the log only.
    ASSERT_TRUE(started.ok()) << started.error()->toStdString();
    auto &session = AuthenticationMgr::instance();
    EXPECT_FALSE(session.isSignedIn());
    EXPECT_EQ(session.currentUser(), UserDetails{});
    EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
    EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());
    EXPECT_TRUE(windowIsSetUp());
    EXPECT_EQ(LicenseRegistry::instance().licenses().size(), 2) << "the steps after it ran";
    const auto &errors = env.logger->errors;
    // One entry for the whole start, although several calls are made to the store.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].error, QStringLiteral("keyring locked"));
    EXPECT_EQ(errors[0].message,
              std::optional(QStringLiteral("The secure store failed: the session is kept in memory until the program ends")));
    // Read once; what it may hold of a session is removed once, then it is left alone.
    EXPECT_EQ(env.memoryStore->calls, (QStringList{QStringLiteral("read StorageKey.refreshToken"),
                                                   QStringLiteral("remove StorageKey.refreshToken"),
                                                   QStringLiteral("remove StorageKey.accessToken")}));
}

// A locale as the platform names it, and the language the strings must then have.
struct LocaleCase
{
    const char *platform;
    const char *strings;
};

class LanguageChoiceTest : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P(LanguageChoiceTest, EnglishOrSpanishWhateverTheRegionElseEnglish)
{
    auto &holder = LocalizationInitializer::instance();
    // Only the language part decides, so es_MX gives Spanish. A language without strings, such as
    // fr_FR, gives English rather than an error.
    holder.initWithLocale(QLocale(QString::fromLatin1(GetParam().platform)));
    EXPECT_EQ(holder.appStrings().localeName(), QString::fromLatin1(GetParam().strings));
    // The holder is shared by all tests in the program, so English is put back. The check above is
    // an EXPECT, so this line runs even when it fails.
    holder.initWithLocale(QLocale(QLocale::English));
}

// "C" is the locale of a system with no language set; it has to end up English as well.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageChoiceTest,
                         ::testing::Values(LocaleCase{"en_US", "en"}, LocaleCase{"en_GB", "en"},
                                           LocaleCase{"es", "es"}, LocaleCase{"es_MX", "es"},
                                           LocaleCase{"es_ES", "es"}, LocaleCase{"fr_FR", "en"},
                                           LocaleCase{"de_DE", "en"}, LocaleCase{"C", "en"}));

} // namespace

namespace {

TEST(AppKeysTest, ADropdownEntryIsKeyedByItsEnumTypeAndMember)
{
    // The key is built from "!", the enum's type name, "_." and the member's name, so members of
    // the same name in two enums get different keys.
    EXPECT_EQ(getDropdownEnumKey(CategoryIconAnimationType::none), QStringLiteral("!CategoryIconAnimationType_.none"));
    EXPECT_EQ(getDropdownEnumKey(NotificationSettingType::displaymode),
              QStringLiteral("!NotificationSettingType_.displaymode"));
}

} // namespace
