#pragma once

#include "api/wire/SoundRecords.h"
#include "core/DataState.h"
#include "core/MyStreamController.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "core/SingleShotTimer.h"
#include "core/StatefulListManager.h"
#include "pipeline/NotificationSoundMetadata.h"
#include "repositories/RepoBase.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class SoundStorage;

// The alert sounds: the local copy in SoundStorage kept in line with the
// server's. A version check compares the server's update id with the stored
// one and, when they differ, a full update downloads the sounds whose version
// changed and renames and deletes local copies to match. Also carries out the
// administrators' changes and updates the local copy once the server confirms
// them. Shared and reference-counted: the ringtone queue holds it for the
// session, the sound and alert-settings screens while they are shown.
class AllSoundsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    using SoundList = QList<NotificationSoundMetadata>;
    using SoundDetails = std::pair<std::optional<NotificationSoundMetadata>, std::optional<QByteArray>>;

    // Between two checks of a server that did not answer.
    static constexpr std::chrono::seconds checkRetryDelay{3};
    // A sound that could not be downloaded is asked for again after this,
    // doubled with every failure up to the limit (and with every full
    // update, which tries it too).
    static constexpr std::chrono::seconds downloadRetryDelay{3};
    static constexpr std::chrono::minutes downloadRetryLimit{10};
    static std::chrono::milliseconds downloadRetryDelayAfter(int failures);

    static std::shared_ptr<AllSoundsRepo> acquire();

    explicit AllSoundsRepo(InternalTag);
    ~AllSoundsRepo() override;

    // The sounds, locked ones first, then by name; loading until the stored
    // copy is read.
    MyValueNotifier<DataState<SoundList>> &soundList() { return _sounds.notifier(); }
    const DataState<SoundList> &soundListState() const { return _sounds.state(); }

    // Ids of sounds whose metadata or audio changed locally.
    Stream<int> updatedSoundIdStream() const { return _updatedSoundIds.stream(); }

    QCoro::Task<SoundDetails> getSoundDetails(int id);
    QCoro::Task<std::optional<QByteArray>> getSoundBytes(int id);

    // Runs the version check; returns at once while one is running.
    QCoro::Task<void> refresh();

    // The answer's body is the new sound's id.
    QCoro::Task<NetworkResponse<std::int64_t>> createSound(NewSoundRequestDto request);
    // The server answers no body.
    QCoro::Task<NetworkResponse<std::int64_t>> updateSound(UpdateSoundRequestDto request);
    // 404 "Sound not found" without a request for a sound not listed.
    QCoro::Task<NetworkResponse<void>> updateSoundName(int id, QString name);
    QCoro::Task<NetworkResponse<bool>> deleteSound(int id);

protected:
    void disposeRepo() override;

private:
    // How a full update ended.
    struct UpdateOutcome
    {
        enum Kind {
            complete,   // the copy matches the server's list
            incomplete, // the list was applied but the store could not keep all of it
            failed,     // the server's list could not be read; nothing changed
            superseded, // a newer update started, or the repository is gone
        };
        Kind kind = failed;
        QVariant error = {};
        int statusCode = 0;
    };
    enum class DownloadResult { stored, failed, superseded };

    QCoro::Task<void> _initialLoad();
    QCoro::Task<void> _loadFromStorage();
    QCoro::Task<void> _checkVersion();
    QCoro::Task<UpdateOutcome> _fullUpdate();
    QCoro::Task<DownloadResult> _downloadSound(int id, quint64 generation);
    QCoro::Task<void> _retryFailedDownloads();
    void _scheduleDownloadRetry();
    bool _isCurrent(quint64 generation) const { return !isDisposed() && generation == _updateGeneration; }
    // Nothing to show yet: loading, an error, or an empty list.
    bool _nothingListed() const;
    // Replaces the entry of the record's id, or adds it.
    void _putInList(const NotificationSoundMetadata &record);
    void _publishChanged(int id) { _updatedSoundIds.add(id); }

    SoundStorage &_storage;
    StatefulListManager<NotificationSoundMetadata> _sounds;
    MyStreamController<int> _updatedSoundIds;
    bool _isChecking = false;
    // Sounds of the server's list not stored yet, with their failed tries.
    QHash<int, int> _downloadFailures;
    std::unique_ptr<SingleShotTimer> _retryTimer;
    // Full updates started; the latest-started one wins.
    quint64 _updateGeneration = 0;
};

// Registered with the service locator by code (tests) that drives the
// download retries of the sound repository on a clock of its own.
struct SoundDownloadRetryTimers
{
    std::function<std::unique_ptr<SingleShotTimer>()> newTimer;
};
