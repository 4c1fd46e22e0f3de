/*
 * Runs the program's real start-up inside a test process with some registrations swapped for
 * fakes. prepareStart() ends the previous run, puts the secure store into the emptied service
 * locator and answers a helper; start() registers that helper and runs AppInitializer. The locator
 * is process-wide and is reset by construction, start and destruction, so two environments must
 * not be in use at once.
 */
#include "support/AppTestEnvironment.h"

#include "app/session/AuthenticationMgr.h"
#include "startup/AppInitializer.h"
#include "startup/DependencySetupHelperImpl.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "app/window/DesktopWindowMgr.h"
#include "platform/HardwareServiceFactory.h"
#include "core/PathProviderMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/NotificationServiceMgr.h"
#include "platform/HardwareServiceFactory.h"
#include "support/FixedPathProviderMgr.h"

#include <QCoroTask>

namespace testsupport {

const QString AppTestEnvironment::deviceId = QStringLiteral("0b7a4d5e-2f61-4c0e-9d3a-6e8f1c2b4a70");

namespace {

// The program's registrations, then the platform services of the test.
class TestDependencySetupHelper : public DependencySetupHelper
{
public:
    explicit TestDependencySetupHelper(AppTestEnvironment &env) : _env(env) {}

    void registerDependencies(bool isMainInstance) override
    {
        DependencySetupHelperImpl().registerDependencies(isMainInstance);
        // Taken back first: the locator warns about a registration replaced.
        ServiceLocator::unregister<PathProviderMgr>();
        ServiceLocator::unregister<HardwareServiceFactory>();
        // Copied into the lambda, which runs lazily and must not depend on this helper still being
        // alive.
        const QString documents = _env.documents.path();
        ServiceLocator::registerLazySingleton<PathProviderMgr>(
            [documents] { return std::make_shared<FixedPathProviderMgr>(documents); });
        // The environment is captured instead of this helper for the same reason. Its settings are
        // read late: platformAudio and toastService when the factory is first needed, the delay
        // and hold when a player is made.
        AppTestEnvironment *env = &_env;
        ServiceLocator::registerLazySingleton<HardwareServiceFactory>([env] {
            HardwareServiceFactory::AudioPlayerFactory players;
            if (!env->platformAudio) {
                players = [env] {
                    auto player = std::make_unique<FakeAudioPlayer>();
                    player->setupDelayMs = env->audioSetupDelayMs;
                    player->setupHold = env->audioSetupHold;
                    // Noted before the move empties the pointer. The caller owns the player; the
                    // QPointer here turns null when it is deleted.
                    env->audioPlayers.emplace_back(player.get());
                    return std::unique_ptr<AudioPlayer>(std::move(player));
                };
            }
            std::shared_ptr<LocalNotificationPluginWrapper> toasts = env->toastService;
            if (!toasts)
                toasts = env->localNotifications;
            return std::make_shared<HardwareServiceFactory>(env->deviceInfo, players, toasts);
        });
        if (_env.recordLogs) {
            ServiceLocator::unregister<Logger>();
            ServiceLocator::registerSingleton<Logger>(_env.logger);
        }
    }

private:
    AppTestEnvironment &_env;
};

} // namespace

AppTestEnvironment::AppTestEnvironment()
{
    deviceInfo->identifier = Outcome<QString>::success(deviceId);
    ServiceLocator::reset();
}

AppTestEnvironment::~AppTestEnvironment()
{
    shutDown();
}

Outcome<> AppTestEnvironment::start(bool isMainInstance)
{
    ServiceLocator::registerSingleton<DependencySetupHelper>(prepareStart());
    return QCoro::waitFor(AppInitializer::init(isMainInstance));
}

std::shared_ptr<DependencySetupHelper> AppTestEnvironment::prepareStart()
{
    // Comes first because it resets the locator, which would drop the secure store registered
    // below.
    shutDown();
    logger = std::make_shared<RecordingLogger>();
    ServiceLocator::registerSingleton<SecureStore>(secureStore);
    return std::make_shared<TestDependencySetupHelper>(*this);
}

// Also runs when nothing was started, as on the first prepareStart(), hence the check for a
// registration before stopping the notifications.
void AppTestEnvironment::shutDown()
{
    // The session of the last start ends here as the process would: its
    // MQTT client stops and close prevention is released.
    if (ServiceLocator::isRegistered<NotificationServiceMgr>())
        QCoro::waitFor(NotificationServiceMgr::instance().stop());
    QCoro::waitFor(DesktopWindowMgr::instance().setPreventClose(false));
    ServiceLocator::reset();
}

bool AppTestEnvironment::rememberServer(const ConnectionInfo &server)
{
    // A failed start is not shut down here; the next start or the destructor does that.
    if (!start().ok())
        return false;
    const bool saved = QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(server)).ok();
    shutDown();
    return saved;
}

void AppTestEnvironment::storeSession(const QString &username)
{
    // Written straight to the in-memory store, so the program sees these entries only while
    // secureStore still points to it.
    auto &entries = memoryStore->entries;
    entries.insert(QStringLiteral("StorageKey.refreshToken"), QStringLiteral("refresh-1"));
    entries.insert(QStringLiteral("StorageKey.accessToken"), QStringLiteral("access-1"));
    entries.insert(QStringLiteral("StorageKey.username"), username);
}

} // namespace testsupport
