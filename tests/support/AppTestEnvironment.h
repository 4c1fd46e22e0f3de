#pragma once

#include "api/ConnectionInfo.h"
#include "startup/DependencySetupHelper.h"
#include "core/Outcome.h"
#include "core/SecureStore.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/FakeLocalNotificationPluginWrapper.h"
#include "support/InMemorySecureStore.h"
#include "support/RecordingLogger.h"

#include <QPointer>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace testsupport {

// The program's start-up on this machine's terms: a temporary documents
// folder, an in-memory secure store (or another one the test sets), a fixed
// device id, audio players and system notifications that play and show
// nothing, and a recording logger in place of LogMgr. Everything kept here
// outlives a restart, as disk and keyring would.
class AppTestEnvironment
{
public:
    AppTestEnvironment();
    ~AppTestEnvironment();
    AppTestEnvironment(const AppTestEnvironment &) = delete;
    AppTestEnvironment &operator=(const AppTestEnvironment &) = delete;

    // One start of the program: a fresh service locator, then the start-up
    // sequence with the main-instance flag.
    Outcome<> start(bool isMainInstance = true);
    // What start does before the start-up sequence (a fresh service locator
    // with the test's secure store), answering the dependency set-up that
    // start would register; for an entry routine that registers it itself.
    std::shared_ptr<DependencySetupHelper> prepareStart();
    // Stops what a start left running and forgets every process-wide object.
    void shutDown();
    // One start that stores this server, as a host-name set-up on an earlier run
    // would have, then its shut-down; false when the start or the save failed.
    bool rememberServer(const ConnectionInfo &server);
    // The tokens and user name that a run signed in as `username` leaves in
    // the store: the next start is signed in.
    void storeSession(const QString &username);

    // The audio players made so far, in order (null once disposed of).
    std::vector<QPointer<FakeAudioPlayer>> audioPlayers;
    int audioPlayersMade() const { return int(audioPlayers.size()); }

    QTemporaryDir documents;
    std::shared_ptr<InMemorySecureStore> memoryStore = std::make_shared<InMemorySecureStore>();
    // The secure store of the program; the in-memory one unless a test sets another.
    std::shared_ptr<SecureStore> secureStore = memoryStore;
    std::shared_ptr<FakeDeviceInfoSource> deviceInfo = std::make_shared<FakeDeviceInfoSource>();
    std::shared_ptr<FakeLocalNotificationPluginWrapper> localNotifications =
        std::make_shared<FakeLocalNotificationPluginWrapper>();
    // When set, the toasts go here instead (a real notification server, say).
    std::shared_ptr<LocalNotificationPluginWrapper> toastService;
    // The platform's own audio players and system volume in place of the fakes
    // (a test's private pulseaudio, through PULSE_SERVER).
    bool platformAudio = false;
    // Given to every fake audio player made.
    int audioSetupDelayMs = 0;
    // When set, given to every fake audio player made: its set-up (a
    // session's ringtone queue's start) waits until it is completed.
    std::shared_ptr<Completer<bool>> audioSetupHold;
    // Replaced at every start, so each start's records are its own.
    std::shared_ptr<RecordingLogger> logger;
    // False: the real LogMgr stays registered as Logger.
    bool recordLogs = true;

    static const QString deviceId;
};

} // namespace testsupport
