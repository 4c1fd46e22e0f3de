/*
 * Follows one sound of a shared repository and changes, renames or deletes it. The constructor,
 * the id stream, the list listener and onRefresh all load through _onLoadSoundData, where a
 * counter lets only the latest load write the state. Each change has an inner method that returns
 * the answer and an outer one that tells the user of a failure. After a wait the outer ones check
 * that the screen is still there, and dispose cuts the ties to the repository.
 */
#include "screens/sounds/SoundViewerVM.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "core/LocalizationInitializer.h"
#include "screens/sounds/AllSoundsConfigVM.h"
#include "screens/widgets/LoadingAlertDialogVM.h"

#include <QPointer>

namespace {
const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}
} // namespace

SoundViewerVM::SoundViewerVM(int soundId, QObject *parent)
    : QObject(parent), _soundId(soundId), _repo(AllSoundsRepo::acquire())
{
    fileChooser = _fileRequest.chooser();
    _updates = _repo->updatedSoundIdStream().listen(this, [this](const int &id) { _onLoadSoundData(id); });
    // A list that was still loading announces no ids when it arrives.
    _listListener = _repo->soundList().addListener(this, [this] {
        // Once a sound is shown, a change of the list no longer reloads it here; the id stream
        // does that.
        if (!soundState.value().hasData())
            _onLoadSoundData(_soundId);
    });
    _onLoadSoundData(_soundId);
}

bool SoundViewerVM::isLocked() const
{
    const auto &data = soundState.value().data();
    return data && data->isLocked;
}

QByteArray SoundViewerVM::audio() const
{
    const auto &data = soundState.value().data();
    return data ? data->audio : QByteArray();
}

int SoundViewerVM::audioGeneration() const
{
    const auto &data = soundState.value().data();
    return data ? data->audioGeneration : 0;
}

QCoro::Task<void> SoundViewerVM::_onLoadSoundData(int id)
{
    // The stream can name other sounds, and after dispose _repo is null.
    if (id != _soundId || !_repo)
        co_return;
    // A later load supersedes this one.
    const int load = ++_loads;
    const DataState<AllSoundsRepo::SoundList> &list = _repo->soundListState();
    if (!list.hasData()) {
        // Hands the list's own loading or error state on to the sound. The count has already gone
        // up, so an older load still waiting for its details cannot overwrite this.
        soundState.setValue(DataState<SoundViewerStateModel>(
            {.isLoading = list.isLoading(), .error = list.error(), .statusCode = list.statusCode()}));
        co_return;
    }
    QPointer<SoundViewerVM> self(this);
    const std::shared_ptr<AllSoundsRepo> repo = _repo;
    const AllSoundsRepo::SoundDetails details = co_await repo->getSoundDetails(_soundId);
    // self is tested first, since the other two are members. If load 1 resumes after load 2 began,
    // 1 != 2 and it leaves the state to load 2.
    if (!self || _disposed || load != _loads)
        co_return;
    // Either half can be missing; the 404 is set here, not taken from an answer.
    if (!details.first || !details.second) {
        soundState.setValue(DataState<SoundViewerStateModel>::withError(strings().unableToLoadSound(), 404));
        co_return;
    }
    soundName.setValue(details.first->name);
    // The same audio keeps its player: a reload of the list must not stop a
    // sound the user is listening to.
    const auto &shown = soundState.value().data();
    // With generation 1 shown, equal bytes keep 1 and other bytes get 2. It is worked out before
    // setValue, because shown refers into the state being replaced.
    const int generation = shown && shown->audio == *details.second ? shown->audioGeneration : ++_generation;
    soundState.setValue(DataState<SoundViewerStateModel>::withData(SoundViewerStateModel{
        .isLocked = details.first->isLocked,
        .audio = *details.second,
        .version = details.first->version,
        .audioGeneration = generation}));
}

QCoro::Task<void> SoundViewerVM::onRefresh()
{
    QPointer<SoundViewerVM> self(this);
    soundState.setValue(DataState<SoundViewerStateModel>::loading());
    if (const std::shared_ptr<AllSoundsRepo> repo = _repo)
        co_await repo->refresh();
    // Loads outright instead of relying on the repository to announce a change, without which the
    // loading state would stay. A load that a listener began meanwhile is superseded.
    if (self && !_disposed)
        co_await _onLoadSoundData(_soundId);
}

// The name is taken by value, because a reference could dangle while the coroutine waits. No
// member is touched after the wait, so no QPointer is needed here.
QCoro::Task<NetworkResponse<void>> SoundViewerVM::onSaveNameChange(QString name)
{
    const std::shared_ptr<AllSoundsRepo> repo = _repo;
    if (!repo)
        co_return NetworkResponse<void>(false, 0, QStringLiteral("The screen has gone"));
    co_return co_await repo->updateSoundName(_soundId, name);
}

QCoro::Task<NetworkResponse<std::int64_t>> SoundViewerVM::onSelectNewSound()
{
    QPointer<SoundViewerVM> self(this);
    const SoundFilePickerResultModel picked = co_await SoundFilePickerHelper::selectNotificationSound(fileChooser);
    if (picked.result != SoundPickerResult::success)
        co_return failedPick(picked.result);
    if (!self || !_repo)
        co_return NetworkResponse<std::int64_t>(false, 0, QStringLiteral("The screen has gone"));
    const auto &shown = soundState.value().data();
    // Built after the pick, so the version is that of the sound shown now, not when the dialog
    // opened, and 0 when none is loaded. The name is the picked file's, with its extension.
    const UpdateSoundRequestDto request{.id = _soundId,
                                        .name = picked.fileName->toStdString(),
                                        .data = picked.base64->toStdString(),
                                        .version = shown ? shown->version : 0};
    const std::shared_ptr<AllSoundsRepo> repo = _repo;
    // Set only once a file is in hand, so it covers the upload and not the open dialog.
    isReplacingSound.setValue(true);
    NetworkResponse<std::int64_t> answer = co_await repo->updateSound(request);
    if (self)
        isReplacingSound.setValue(false);
    co_return answer;
}

QCoro::Task<NetworkResponse<bool>> SoundViewerVM::deleteSound()
{
    QPointer<SoundViewerVM> self(this);
    // The local copy keeps the repository object alive if dispose clears _repo during the wait.
    const std::shared_ptr<AllSoundsRepo> repo = _repo;
    if (!repo)
        co_return NetworkResponse<bool>(false, 0, QStringLiteral("The screen has gone"));
    isDeletingSound.setValue(true);
    NetworkResponse<bool> answer = co_await repo->deleteSound(_soundId);
    if (self)
        isDeletingSound.setValue(false);
    co_return answer;
}

QCoro::Task<bool> SoundViewerVM::changeName(QString name)
{
    QPointer<SoundViewerVM> self(this);
    const NetworkResponse<void> answer = co_await onSaveNameChange(name);
    if (!answer.success && self && !_disposed)
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(answer);
    co_return answer.success;
}

QCoro::Task<void> SoundViewerVM::changeSound()
{
    if (isReplacingSound.value())
        co_return;
    QPointer<SoundViewerVM> self(this);
    const NetworkResponse<std::int64_t> answer = co_await onSelectNewSound();
    if (answer.success || !self || _disposed)
        co_return;
    // Failures of the pick itself carry status 0 and take the other branch.
    if (answer.statusCode == 415)
        SnackBarMessageHelper::instance().showSnackbarError(strings().invalidSoundFile());
    else
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(answer, strings().unableToChangeSound());
}

QCoro::Task<bool> SoundViewerVM::deleteSoundAndTell()
{
    QPointer<SoundViewerVM> self(this);
    const NetworkResponse<bool> answer = co_await deleteSound();
    if (!answer.success && self && !_disposed) {
        if (answer.statusCode == 409)
            SnackBarMessageHelper::instance().showSnackbarError(strings().unableToDeleteSound());
        else
            SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(answer, strings().unableToDeleteSound());
    }
    co_return answer.success;
}

void SoundViewerVM::onDeleteClicked()
{
    if (isDeletingSound.value())
        return;
    // The callback may run after this view model has gone, so it holds a QPointer and a late
    // confirm returns false.
    QPointer<SoundViewerVM> self(this);
    LoadingAlertDialogVM::show({.title = strings().deleteSound(),
                                .onConfirmWithResult = [self]() -> QCoro::Task<bool> {
                                    if (!self)
                                        co_return false;
                                    co_return co_await self->deleteSoundAndTell();
                                },
                                .contentText = strings().deleteSoundQuestion(),
                                .confirmText = strings().deleteSoundConfirm(),
                                .confirmTextStyle = LoadingAlertDialogVM::ConfirmTextStyle::Error,
                                .popPageAfterSuccess = true});
}

void SoundViewerVM::dispose()
{
    if (_disposed)
        return;
    // Set before the pick is answered, so changeSound stays silent when the cancelled pick resumes
    // it.
    _disposed = true;
    _fileRequest.answer(QString());
    _updates.cancel();
    if (_repo) {
        // Removed before the release, as the listener captures this view model; exchange then
        // leaves _repo null, which the methods above test for.
        _repo->soundList().removeListener(_listListener);
        std::exchange(_repo, nullptr)->release();
    }
    soundState.dispose();
    isDeletingSound.dispose();
    soundName.dispose();
    isReplacingSound.dispose();
}
