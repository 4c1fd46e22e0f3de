/*
 * Mirrors a shared repository's sounds into a list model and uploads new ones. The add button runs
 * a chain of coroutines, addNewSoundAndShow over addNewSound over _createNewSound, and the answer
 * comes back up it to open a page or show an error. They can resume after the screen has gone, so
 * a QPointer guards what they touch here afterwards. dispose ends an open pick and gives the
 * repository back.
 */
#include "screens/sounds/AllSoundsConfigVM.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "core/LocalizationInitializer.h"

#include <QPointer>

QHash<int, QByteArray> SoundListModel::roleNames() const
{
    return {{soundIdRole, "soundId"}, {nameRole, "name"}, {isLockedRole, "isLocked"}};
}

QVariant SoundListModel::itemData(const NotificationSoundMetadata &sound, int role) const
{
    switch (role) {
    case soundIdRole:
        return sound.id;
    case nameRole:
        return sound.name;
    case isLockedRole:
        return sound.isLocked;
    default:
        return {};
    }
}

// Status 0 marks a failure found before a request was sent. Both callers rule out success first,
// so its label only completes the switch.
NetworkResponse<std::int64_t> failedPick(SoundPickerResult result)
{
    const AppStrings &strings = LocalizationInitializer::instance().appStrings();
    QString text;
    switch (result) {
    case SoundPickerResult::cancelled:
        text = strings.noFileSelected();
        break;
    case SoundPickerResult::badFile:
        text = strings.unableToLoadSound();
        break;
    case SoundPickerResult::invalidSound:
        text = strings.invalidSoundFile();
        break;
    case SoundPickerResult::tooLarge:
    case SoundPickerResult::success:
        text = strings.soundFileTooLarge();
        break;
    }
    return NetworkResponse<std::int64_t>(false, 0, text);
}

AllSoundsConfigVM::AllSoundsConfigVM(QObject *parent) : QObject(parent), _repo(AllSoundsRepo::acquire())
{
    fileChooser = _fileRequest.chooser();
    _listener = _repo->soundList().addListener(this, [this] { _onSounds(); });
    _onSounds();
}

void AllSoundsConfigVM::_onSounds()
{
    if (!_repo)
        return;
    // A state without data, as in a first load, empties the model. The signal goes out even so,
    // because dataState shares it.
    _model.setItems(_repo->soundListState().data().value_or(AllSoundsRepo::SoundList{}));
    emit soundsChanged();
}

QmlDataState AllSoundsConfigVM::dataState() const
{
    return _repo ? QmlDataState::from(_repo->soundListState()) : QmlDataState();
}

// False while there is no data: only a loaded list of no sounds counts as empty.
bool AllSoundsConfigVM::isEmpty() const
{
    return _repo && _repo->soundListState().hasData() && _repo->soundListState().data()->isEmpty();
}

QCoro::Task<void> AllSoundsConfigVM::refresh()
{
    if (auto repo = _repo)
        co_await repo->refresh();
}

QCoro::Task<NetworkResponse<std::int64_t>> AllSoundsConfigVM::_createNewSound()
{
    QPointer<AllSoundsConfigVM> self(this);
    const SoundFilePickerResultModel picked = co_await SoundFilePickerHelper::selectNotificationSound(fileChooser);
    if (picked.result != SoundPickerResult::success)
        co_return failedPick(picked.result);
    // dispose may have run while the dialog was open, which leaves the object alive but _repo
    // null.
    if (!self || !self->_repo)
        co_return NetworkResponse<std::int64_t>(false, 0, QStringLiteral("The screen has gone"));
    const std::shared_ptr<AllSoundsRepo> repo = _repo;
    // Named, not a temporary in the co_await: GCC 12 destroys such a temporary twice.
    NewSoundRequestDto request{.name = picked.fileName->toStdString(), .data = picked.base64->toStdString()};
    NetworkResponse<std::int64_t> answer = co_await repo->createSound(std::move(request));
    co_return answer;
}

QCoro::Task<NetworkResponse<std::int64_t>> AllSoundsConfigVM::addNewSound()
{
    QPointer<AllSoundsConfigVM> self(this);
    // Set before the pick, so a second click on the add button is ignored while the dialog is open
    // as well as during the upload.
    isAddingSound.setValue(true);
    NetworkResponse<std::int64_t> answer = co_await _createNewSound();
    if (self)
        isAddingSound.setValue(false);
    co_return answer;
}

QCoro::Task<void> AllSoundsConfigVM::addNewSoundAndShow()
{
    if (isAddingSound.value())
        co_return;
    QPointer<AllSoundsConfigVM> self(this);
    const NetworkResponse<std::int64_t> answer = co_await addNewSound();
    if (!self || _disposed)
        co_return;
    const AppStrings &strings = LocalizationInitializer::instance().appStrings();
    SnackBarMessageHelper &messages = SnackBarMessageHelper::instance();
    // A success without an id has no page to open and ends in the last branch, as do the status 0
    // answers of failedPick.
    if (answer.success && answer.body)
        co_await NavigationMgr::instance().goToSoundDetails(*answer.body);
    else if (answer.statusCode == 415)
        messages.showSnackbarError(strings.invalidSoundFile());
    else if (answer.statusCode == 413)
        messages.showSnackbarError(strings.soundFileTooLarge());
    else
        messages.showSnackbarErrorFromResponse(answer, strings.failedToCreateNotificationSound());
}

void AllSoundsConfigVM::onSoundClicked(int soundId)
{
    NavigationMgr::instance().goToSoundDetails(soundId);
}

void AllSoundsConfigVM::dispose()
{
    if (_disposed)
        return;
    // Set before the pick is answered, so addNewSoundAndShow finds it on resuming and shows no
    // message about the cancelled pick.
    _disposed = true;
    _fileRequest.answer(QString());
    if (_repo) {
        // The listener goes first because it captures this view model; the one release then
        // matches the acquire of the constructor.
        _repo->soundList().removeListener(_listener);
        std::exchange(_repo, nullptr)->release();
    }
    isAddingSound.dispose();
}
