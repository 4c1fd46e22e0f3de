/*
 * Keeps the stored alert sounds in step with the server and offers them as a list. The stored copy
 * is shown first; then _checkVersion compares update ids and, if they differ, lets _fullUpdate
 * apply the server's list. A change message starts _fullUpdate directly. _updateGeneration orders
 * overlapping work: each full update raises it, and downloads or retries that carry an older
 * number stop after their current wait. Creating, changing and deleting a sound goes to the server
 * first and touches the store and the list only after a success.
 */
#include "repositories/AllSoundsRepo.h"

#include "api/ApiMgr.h"
#include "api/wire/WireBase64.h"
#include "app/session/AuthenticationMgr.h"
#include "core/Logger.h"
#include "core/QtSingleShotTimer.h"
#include "core/ServiceLocator.h"
#include "core/TruncateString.h"
#include "pipeline/SoundStorage.h"

#include <QCoroTimer>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace {

const QString soundsTopic = QStringLiteral("api/sounds");

std::optional<QByteArray> decodedAudio(const std::string &base64)
{
    const std::optional<std::string> bytes = WireBase64::decode(base64);
    if (!bytes)
        return std::nullopt;
    // This constructor copies the bytes, so the result does not depend on the decoded string,
    // which ends with this function.
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

// A write answered without a body: the outcome, typed as the caller expects.
template <typename T>
NetworkResponse<T> withoutBody(const RestResponse<void> &response)
{
    const int status = response.statusCode();
    // The body stays empty even on success, so callers must go by the success flag: 204 gives
    // success without a value, 404 a failure with the error text.
    return NetworkResponse<T>(status >= 200 && status <= 299, status, response.errorText());
}

} // namespace

std::shared_ptr<AllSoundsRepo> AllSoundsRepo::acquire()
{
    return acquireShared<AllSoundsRepo>([] { return std::make_shared<AllSoundsRepo>(InternalTag{}); });
}

AllSoundsRepo::AllSoundsRepo(InternalTag) : RepoBase({SystemServiceType::resource}), _storage(SoundStorage::instance())
{
    start({
        .topics = {soundsTopic},
        // The message's payload is not read: the full update asks for the list.
        .onUpdate = [this](const ApiDataUpdateNotification &) { _fullUpdate(); },
        .onReconnect = [this] { _checkVersion(); },
        .load = [this] { _initialLoad(); },
    });
}

AllSoundsRepo::~AllSoundsRepo() = default;

std::chrono::milliseconds AllSoundsRepo::downloadRetryDelayAfter(int failures)
{
    // One failure gives 3 s, two 6 s, three 12 s, eight 384 s; nine would give 768 s and is cut to
    // 600 s. The loop stops once the limit is reached, so a large count cannot overflow the delay.
    std::chrono::milliseconds delay = downloadRetryDelay;
    for (int i = 1; i < failures && delay < downloadRetryLimit; ++i)
        delay *= 2;
    return std::min<std::chrono::milliseconds>(delay, downloadRetryLimit);
}

void AllSoundsRepo::disposeRepo()
{
    // A suspended _checkVersion also takes a cleared flag as its sign to stop.
    _isChecking = false;
    // The timer exists only once a download has failed.
    if (_retryTimer)
        _retryTimer->cancel();
    _downloadFailures.clear();
    _sounds.dispose();
    _updatedSoundIds.close();
}

QCoro::Task<AllSoundsRepo::SoundDetails> AllSoundsRepo::getSoundDetails(int id)
{
    // Taken before the first wait, so that the second read does not go through this object, which
    // may be destroyed in between.
    SoundStorage &storage = _storage;
    std::optional<NotificationSoundMetadata> metadata = co_await storage.getSoundMetadata(id);
    std::optional<QByteArray> bytes = co_await storage.getAudioSound(id);
    co_return SoundDetails{std::move(metadata), std::move(bytes)};
}

QCoro::Task<std::optional<QByteArray>> AllSoundsRepo::getSoundBytes(int id)
{
    return _storage.getAudioSound(id);
}

QCoro::Task<void> AllSoundsRepo::refresh()
{
    return _checkVersion();
}

QCoro::Task<void> AllSoundsRepo::_initialLoad()
{
    // The object can be destroyed while the coroutine waits. The QPointer then turns null, and it
    // must be tested before isDisposed(), which is itself a call on this object.
    QPointer<AllSoundsRepo> self(this);
    co_await _loadFromStorage();
    if (self && !isDisposed())
        co_await _checkVersion();
}

QCoro::Task<void> AllSoundsRepo::_loadFromStorage()
{
    QPointer<AllSoundsRepo> self(this);
    const SoundList stored = co_await _storage.getAllSounds();
    if (self && !isDisposed())
        _sounds.set(stored);
}

bool AllSoundsRepo::_nothingListed() const
{
    const DataState<SoundList> &state = _sounds.state();
    // The order matters: data() is only looked into once hasData() has confirmed that there is a
    // list.
    return !state.hasData() || state.data()->isEmpty();
}

QCoro::Task<void> AllSoundsRepo::_checkVersion()
{
    // The flag is set before the first wait, so a reconnect or refresh() during a running check
    // returns here and does not start a second loop.
    if (isDisposed() || _isChecking)
        co_return;
    _isChecking = true;
    QPointer<AllSoundsRepo> self(this);
    const auto gone = [&] { return !self || isDisposed() || !_isChecking; };

    // Every way out clears the flag, so that a later check can run.
    while (AuthenticationMgr::instance().isSignedIn()) {
        // Read again on every pass, because a full update started by a change message may have
        // stored a newer id during the wait.
        const std::optional<QString> storedId = co_await _storage.getLastUpdateId();
        if (gone())
            co_return;
        const RestResponse<QString> answer = co_await ApiMgr::instance().resourceApiClient.getLastUpdateId();
        if (gone())
            co_return;

        if (answer.isSuccessful() && answer.body()) {
            // With no stored id, as before the first completed update, this is false and the full
            // update runs.
            if (storedId && *storedId == *answer.body()) {
                Logger::instance().log(QStringLiteral("The sound list is up to date"), {}, AppLogLevel::verbose);
                // A list hidden by an earlier failure shows again.
                if (!_sounds.state().hasData())
                    co_await _loadFromStorage();
                break;
            }
            Logger::instance().log(QStringLiteral("Updating the sound list from the server"), {}, AppLogLevel::verbose);
            // The outcome may also be superseded, when a change message started a newer update.
            // The loop then waits and compares again; if that update has stored the current id by
            // then, the check ends as up to date.
            const UpdateOutcome outcome = co_await _fullUpdate();
            if (gone())
                co_return;
            if (outcome.kind == UpdateOutcome::complete) {
                Logger::instance().log(QStringLiteral("Sound list updated from the server"), {}, AppLogLevel::verbose);
                break;
            }
            // An error replaces the list only when there is nothing to show; otherwise the sounds
            // already listed stay visible while the check keeps trying. An incomplete update has
            // set its list and is no error.
            if (outcome.kind == UpdateOutcome::failed && _nothingListed())
                _sounds.setError(outcome.error, outcome.statusCode);
        } else if (_nothingListed()) {
            // A 2xx answer without an update id is a failure too.
            _sounds.setError(answer.isSuccessful() ? QVariant(QStringLiteral("The server sent no sound update id"))
                                                   : errorOf(answer),
                             answer.statusCode());
        }

        // Reached after each pass that did not settle the matter. Sign-in is tested again at the
        // top of the loop, so signing out ends the retries.
        co_await QCoro::sleepFor(checkRetryDelay);
        if (gone())
            co_return;
    }
    _isChecking = false;
}

QCoro::Task<AllSoundsRepo::UpdateOutcome> AllSoundsRepo::_fullUpdate()
{
    // The latest-started update wins: an older one stops at its next step.
    const quint64 generation = ++_updateGeneration;
    QPointer<AllSoundsRepo> self(this);
    // Tested after every wait and before members are used again. The null test comes first, since
    // _isCurrent reads this object.
    const auto superseded = [&] { return !self || !_isCurrent(generation); };
    const UpdateOutcome stopped{UpdateOutcome::superseded};

    const RestResponse<CurrentNotificationSoundsDto> answer = co_await ApiMgr::instance().resourceApiClient.getSounds();
    if (superseded())
        co_return stopped;
    if (!answer.isSuccessful() || !answer.body()) {
        const QVariant error = answer.isSuccessful() ? QVariant(QStringLiteral("The server sent no sound list"))
                                                     : errorOf(answer);
        // Nothing has been written yet, so the store, the list and the pending download retries
        // stay as they were.
        co_return UpdateOutcome{UpdateOutcome::failed, error, answer.statusCode()};
    }
    const CurrentNotificationSoundsDto server = *answer.body();

    // Entries the server still lists are taken out of this copy one by one; the rest are the
    // sounds to delete.
    SoundList local = co_await _storage.getAllSounds();
    if (superseded())
        co_return stopped;

    SoundList list;
    bool complete = true;
    QList<int> notDownloaded;
    for (const SoundNameDto &sound : server.sounds) {
        const NotificationSoundMetadata record{int(sound.id), QString::fromStdString(sound.name), int(sound.version),
                                               sound.isLocked.value_or(false)};
        std::optional<NotificationSoundMetadata> held;
        const auto found = std::find_if(local.begin(), local.end(),
                                        [&](const NotificationSoundMetadata &s) { return s.id == record.id; });
        if (found != local.end()) {
            held = *found;
            local.erase(found);
        }
        // Listed whether or not its audio can be fetched. The list stays local until the end, so a
        // superseded update never shows half of it.
        list.append(record);

        // Any difference counts, not only a higher number: held 4 and listed 3 downloads just as
        // held 3 and listed 4 does.
        if (!held || held->version != record.version) {
            const DownloadResult downloaded = co_await _downloadSound(record.id, generation);
            if (downloaded == DownloadResult::superseded || superseded())
                co_return stopped;
            // This covers a failed request, unreadable audio and a failed save. None of them
            // clears the complete flag; the sound goes to the timed retries.
            if (downloaded == DownloadResult::failed)
                notDownloaded.append(record.id);
            // The download has stored the metadata with the audio and announced the id, so the
            // comparison below is not needed.
            continue;
        }
        // Same version: the audio is current; a new name (or lock) is stored
        // without downloading it again.
        if (*held != record) {
            const Outcome<> stored = co_await _storage.updateSoundMetadata(record);
            if (superseded())
                co_return stopped;
            // Once false it stays false, but the loop goes on, so one failed write does not keep
            // the other sounds from being updated.
            complete = complete && stored.ok();
            _publishChanged(record.id);
        }
    }

    // What is left is no longer on the server.
    for (const NotificationSoundMetadata &gone : std::as_const(local)) {
        const Outcome<> removed = co_await _storage.deleteSound(gone.id);
        if (superseded())
            co_return stopped;
        complete = complete && removed.ok();
        _publishChanged(gone.id);
    }

    // A copy the store could not keep keeps the old update id, so the next
    // check tries again. A sound that could not be downloaded does not: the
    // check would ask for it every few seconds for ever; it has retries of
    // its own, and every full update tries it again.
    if (complete) {
        // Written after all other changes. If the update stops earlier, the old id stays stored,
        // the next check sees a difference and goes through the list again.
        const Outcome<> stored = co_await _storage.setLastUpdateId(QString::fromStdString(server.updateId));
        if (superseded())
            co_return stopped;
        complete = stored.ok();
    }
    // Built anew from this run's failures, with the old counts carried on. From {5: 2, 7: 1}, if
    // only 5 fails again, {5: 3} remains; 7 was stored or is no longer listed.
    QHash<int, int> failures;
    for (const int id : std::as_const(notDownloaded))
        failures.insert(id, _downloadFailures.value(id) + 1);
    _downloadFailures = std::move(failures);
    _scheduleDownloadRetry();
    // Set for an incomplete update too, so the list shows what the server has even where the store
    // lags behind.
    _sounds.set(list);
    co_return UpdateOutcome{complete ? UpdateOutcome::complete : UpdateOutcome::incomplete};
}

QCoro::Task<AllSoundsRepo::DownloadResult> AllSoundsRepo::_downloadSound(int id, quint64 generation)
{
    QPointer<AllSoundsRepo> self(this);
    const QString soundId = QString::number(id);
    Logger::instance().log(QStringLiteral("Downloading notification sound {soundId}"), {soundId}, AppLogLevel::verbose);
    const RestResponse<NotificationSoundDto> answer = co_await ApiMgr::instance().resourceApiClient.getSound(id);
    // A newer update may have started during the request; the answer is then dropped before it can
    // overwrite what that update stores.
    if (!self || !_isCurrent(generation))
        co_return DownloadResult::superseded;

    const auto failed = [&](const QString &error) {
        Logger::instance().log(QStringLiteral("Failed to download notification sound {soundId}. Error: {error}"), {soundId, error},
                   AppLogLevel::warning);
        return DownloadResult::failed;
    };
    if (!answer.isSuccessful() || !answer.body())
        co_return failed(answer.isSuccessful() ? QStringLiteral("no sound in the answer") : errorOf(answer).toString());
    const NotificationSoundDto &sound = *answer.body();
    std::optional<QByteArray> bytes = decodedAudio(sound.data);
    if (!bytes)
        co_return failed(QStringLiteral("the sound's data is not base64"));

    // Taken from this answer and not from the list, so the stored version belongs to the audio
    // saved with it. Should it differ from the listed one, the next full update downloads the
    // sound again.
    const NotificationSoundMetadata record{int(sound.id), QString::fromStdString(sound.name), int(sound.version),
                                           sound.isLocked.value_or(false)};
    const Outcome<> stored = co_await _storage.saveSoundDetails(record, std::move(*bytes));
    if (!self || !_isCurrent(generation))
        co_return DownloadResult::superseded;
    if (!stored.ok())
        co_return failed(stored.error().value_or(QString()));
    _publishChanged(record.id);
    co_return DownloadResult::stored;
}

void AllSoundsRepo::_scheduleDownloadRetry()
{
    // Nothing is left to retry, so a timer still running from an earlier failure is stopped.
    if (_downloadFailures.isEmpty()) {
        if (_retryTimer)
            _retryTimer->cancel();
        return;
    }
    if (!_retryTimer) {
        // Chosen once, on the first failure, and then reused. Without a registration, or with an
        // empty factory, the Qt timer serves.
        const auto registered = ServiceLocator::tryGet<SoundDownloadRetryTimers>();
        _retryTimer = registered && registered->newTimer ? registered->newTimer() : std::make_unique<QtSingleShotTimer>();
    }
    // One timer serves all failed sounds and follows the least-failed one. With {5: 4, 9: 1} it
    // fires after 3 s, not 24 s, and both sounds are tried. The early return above ensures there
    // is a minimum.
    const int fewest = *std::min_element(_downloadFailures.cbegin(), _downloadFailures.cend());
    QPointer<AllSoundsRepo> self(this);
    _retryTimer->start(downloadRetryDelayAfter(fewest), [self] {
        if (self && !self->isDisposed())
            self->_retryFailedDownloads();
    });
}

QCoro::Task<void> AllSoundsRepo::_retryFailedDownloads()
{
    // A full update started meanwhile tries them itself and supersedes this.
    const quint64 generation = _updateGeneration;
    QPointer<AllSoundsRepo> self(this);
    // A copy of the ids, because the loop removes entries and waits between them.
    const QList<int> ids = _downloadFailures.keys();
    for (const int id : ids) {
        const DownloadResult downloaded = co_await _downloadSound(id, generation);
        // Leaves without setting the timer; a full update that runs to its end sets it from its
        // own counts.
        if (!self || downloaded == DownloadResult::superseded || !_isCurrent(generation))
            co_return;
        if (downloaded == DownloadResult::stored)
            _downloadFailures.remove(id);
        else
            ++_downloadFailures[id];
    }
    // Stops the timer if every sound was stored, otherwise waits according to the raised counts.
    _scheduleDownloadRetry();
}

void AllSoundsRepo::_putInList(const NotificationSoundMetadata &record)
{
    // An entry is replaced by removing it and adding the new record, which keeps ids unique in the
    // list.
    if (_sounds.firstWhereOrNull([&](const NotificationSoundMetadata &s) { return s.id == record.id; }))
        _sounds.removeWhere([&](const NotificationSoundMetadata &s) { return s.id == record.id; });
    _sounds.add(record);
}

QCoro::Task<NetworkResponse<std::int64_t>> AllSoundsRepo::createSound(NewSoundRequestDto request)
{
    QPointer<AllSoundsRepo> self(this);
    const RestResponse<std::int64_t> answer = co_await ApiMgr::instance().resourceApiClient.createSound(request);
    NetworkResponse<std::int64_t> result = NetworkResponse<std::int64_t>::from(answer);
    // The server's answer is returned even if the repository went away meanwhile; only the local
    // follow-up is skipped.
    if (!self || isDisposed() || !result.success)
        co_return result;
    if (!result.body) {
        // Without the new id only the server's list can tell.
        _fullUpdate();
        co_return result;
    }
    // The answer brings only an id, so version 1 and unlocked are assumed. If the server lists
    // another version, the next full update downloads the sound.
    const NotificationSoundMetadata record{int(*result.body), TruncateString::truncate(QString::fromStdString(request.name)),
                                           1, false};
    // Audio that does not decode is not saved, yet the sound is still listed. A full update then
    // finds no stored copy and fetches it.
    if (std::optional<QByteArray> bytes = decodedAudio(request.data)) {
        co_await _storage.saveSoundDetails(record, std::move(*bytes));
        if (!self || isDisposed())
            co_return result;
    }
    _publishChanged(record.id);
    _putInList(record);
    co_return result;
}

QCoro::Task<NetworkResponse<std::int64_t>> AllSoundsRepo::updateSound(UpdateSoundRequestDto request)
{
    QPointer<AllSoundsRepo> self(this);
    const RestResponse<void> answer = co_await ApiMgr::instance().resourceApiClient.updateSound(request);
    NetworkResponse<std::int64_t> result = withoutBody<std::int64_t>(answer);
    if (!self || isDisposed() || !result.success)
        co_return result;
    // Counts the version up locally: a request with version 4 is recorded as 5. If the server
    // lists 5 as well, the next full update needs no download.
    const NotificationSoundMetadata record{int(request.id), TruncateString::truncate(QString::fromStdString(request.name)),
                                           int(request.version + 1), false};
    if (std::optional<QByteArray> bytes = decodedAudio(request.data)) {
        co_await _storage.saveSoundDetails(record, std::move(*bytes));
        if (!self || isDisposed())
            co_return result;
    }
    _putInList(record);
    _publishChanged(record.id);
    co_return result;
}

QCoro::Task<NetworkResponse<void>> AllSoundsRepo::updateSoundName(int id, QString name)
{
    // A copy taken before the request; its version and lock are still needed after the waits, when
    // the list may have changed.
    const std::optional<NotificationSoundMetadata> listed =
        _sounds.firstWhereOrNull([id](const NotificationSoundMetadata &s) { return s.id == id; });
    if (!listed)
        co_return NetworkResponse<void>(false, 404, QStringLiteral("Sound not found"));
    QPointer<AllSoundsRepo> self(this);
    const RestResponse<void> answer = co_await ApiMgr::instance().resourceApiClient.updateSoundName(id, name);
    NetworkResponse<void> result = NetworkResponse<void>::from(answer);
    if (!self || isDisposed() || !result.success)
        co_return result;
    // Only metadata is written, as the audio is unaffected by a new name. The version is counted
    // up as in updateSound.
    const NotificationSoundMetadata record{id, name, listed->version + 1, listed->isLocked};
    co_await _storage.updateSoundMetadata(record);
    if (!self || isDisposed())
        co_return result;
    _putInList(record);
    _publishChanged(id);
    co_return result;
}

QCoro::Task<NetworkResponse<bool>> AllSoundsRepo::deleteSound(int id)
{
    QPointer<AllSoundsRepo> self(this);
    const RestResponse<void> answer = co_await ApiMgr::instance().resourceApiClient.deleteSound(id);
    NetworkResponse<bool> result = withoutBody<bool>(answer);
    if (!self || isDisposed() || !result.success)
        co_return result;
    co_await _storage.deleteSound(id);
    if (!self || isDisposed())
        co_return result;
    // The list entry goes only after the server has confirmed, so a refused deletion leaves it in
    // place.
    _sounds.removeWhere([id](const NotificationSoundMetadata &s) { return s.id == id; });
    _publishChanged(id);
    co_return result;
}
