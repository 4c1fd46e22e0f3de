#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"
#include "core/StreamSubscription.h"
#include "repositories/AllSoundsRepo.h"
#include "screens/sounds/SoundFileRequest.h"
#include "screens/widgets/EditableTextWithSaveController.h"
#include "screens/widgets/QmlDataState.h"

#include <QByteArray>
#include <QCoroTask>
#include <cstdint>
#include <memory>

// What the sound screen shows of one sound.
struct SoundViewerStateModel
{
    bool isLocked = false;
    // The stored audio, played as "audio/mpeg" whatever the file's format.
    QByteArray audio;
    int version = 0;
    // Tells one audio source from the next, so the player starts afresh.
    int audioGeneration = 0;
};

// One sound: its name, its audio with a player, renaming, replacing its file
// and deleting it. Follows the repository's announcements of changed sounds.
class SoundViewerVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sound screen's route")
    Q_PROPERTY(int soundId READ soundId CONSTANT)
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY soundStateChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY soundStateChanged)
    Q_PROPERTY(QByteArray audio READ audio NOTIFY soundStateChanged)
    Q_PROPERTY(int audioGeneration READ audioGeneration NOTIFY soundStateChanged)
    Q_PROPERTY(QString soundName READ soundNameValue NOTIFY soundNameChanged)
    Q_PROPERTY(bool isDeletingSound READ isDeletingSoundValue NOTIFY isDeletingSoundChanged)
    Q_PROPERTY(bool isReplacingSound READ isReplacingSoundValue NOTIFY isReplacingSoundChanged)
    Q_PROPERTY(EditableTextWithSaveController *nameController READ nameController CONSTANT)
public:
    explicit SoundViewerVM(int soundId, QObject *parent = nullptr);

    PropertyNotifier<DataState<SoundViewerStateModel>> soundState{
        this, &SoundViewerVM::soundStateChanged, DataState<SoundViewerStateModel>::loading(), true};
    PropertyNotifier<bool> isDeletingSound{this, &SoundViewerVM::isDeletingSoundChanged, false};
    PropertyNotifier<QString> soundName{this, &SoundViewerVM::soundNameChanged, QString()};
    PropertyNotifier<bool> isReplacingSound{this, &SoundViewerVM::isReplacingSoundChanged, false};
    // The file dialog; tests give one of their own.
    SoundFilePickerHelper::FileChooser fileChooser;

    int soundId() const { return _soundId; }
    QmlDataState dataState() const { return QmlDataState::from(soundState.value()); }
    bool isLocked() const;
    QByteArray audio() const;
    int audioGeneration() const;
    QString soundNameValue() const { return soundName.value(); }
    bool isDeletingSoundValue() const { return isDeletingSound.value(); }
    bool isReplacingSoundValue() const { return isReplacingSound.value(); }

    QCoro::Task<void> onRefresh();
    QCoro::Task<NetworkResponse<void>> onSaveNameChange(QString name);
    QCoro::Task<NetworkResponse<std::int64_t>> onSelectNewSound();
    QCoro::Task<NetworkResponse<bool>> deleteSound();

    // The screen's actions, which tell of failures while the screen is shown.
    // True when the rename succeeded.
    QCoro::Task<bool> changeName(QString name);
    QCoro::Task<void> changeSound();
    // True when the sound was deleted.
    QCoro::Task<bool> deleteSoundAndTell();

    Q_INVOKABLE void onRetry() { onRefresh(); }
    Q_INVOKABLE void onChangeSoundClicked() { changeSound(); }
    Q_INVOKABLE void onDeleteClicked();
    Q_INVOKABLE void onFilePicked(const QString &localPath) { _fileRequest.answer(localPath); }
    EditableTextWithSaveController *nameController() { return &_nameController; }

    void dispose();

signals:
    void soundStateChanged();
    void soundNameChanged();
    void isDeletingSoundChanged();
    void isReplacingSoundChanged();
    void filePickRequested(const QUrl &folder);

private:
    QCoro::Task<void> _onLoadSoundData(int id);

    int _soundId;
    std::shared_ptr<AllSoundsRepo> _repo;
    SoundFileRequest _fileRequest{[this](const QUrl &folder) { emit filePickRequested(folder); }};
    EditableTextWithSaveController _nameController{soundName, [this](QString name) { return changeName(name); }};
    StreamSubscription _updates;
    MyValueNotifier<DataState<AllSoundsRepo::SoundList>>::ListenerId _listListener = 0;
    int _generation = 0;
    int _loads = 0;
    bool _disposed = false;
};
