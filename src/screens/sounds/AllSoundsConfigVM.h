#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"
#include "repositories/AllSoundsRepo.h"
#include "screens/common/KeyedListModel.h"
#include "screens/sounds/SoundFileRequest.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <cstdint>
#include <memory>

// The sounds of the list screen: name and lock of each, by id.
class SoundListModel : public KeyedListModel<NotificationSoundMetadata, int>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the sound list's view model")
public:
    enum Role { soundIdRole = Qt::UserRole + 1, nameRole, isLockedRole };
    using KeyedListModel::KeyedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int itemKey(const NotificationSoundMetadata &sound) const override { return sound.id; }
    QVariant itemData(const NotificationSoundMetadata &sound, int role) const override;
};

// The sound list screen: the server's sounds and the upload of a new one.
class AllSoundsConfigVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sound list's route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY soundsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY soundsChanged)
    Q_PROPERTY(SoundListModel *sounds READ sounds CONSTANT)
    Q_PROPERTY(bool isAddingSound READ isAddingSoundValue NOTIFY isAddingSoundChanged)
public:
    explicit AllSoundsConfigVM(QObject *parent = nullptr);

    PropertyNotifier<bool> isAddingSound{this, &AllSoundsConfigVM::isAddingSoundChanged, false};
    // The file dialog; tests give one of their own.
    SoundFilePickerHelper::FileChooser fileChooser;

    QmlDataState dataState() const;
    bool isEmpty() const;
    SoundListModel *sounds() { return &_model; }
    bool isAddingSoundValue() const { return isAddingSound.value(); }

    QCoro::Task<void> refresh();
    // Picks a file and sends it; the answer carries the new sound's id.
    QCoro::Task<NetworkResponse<std::int64_t>> addNewSound();
    // The add button: a new sound opens its screen, a failure is told.
    QCoro::Task<void> addNewSoundAndShow();

    Q_INVOKABLE void onRefresh() { refresh(); }
    Q_INVOKABLE void onAddSoundClicked() { addNewSoundAndShow(); }
    Q_INVOKABLE void onSoundClicked(int soundId);
    // The screen's dialog answered; an empty path when cancelled.
    Q_INVOKABLE void onFilePicked(const QString &localPath) { _fileRequest.answer(localPath); }

    void dispose();

signals:
    void soundsChanged();
    void isAddingSoundChanged();
    // Open the file dialog in the folder and answer through onFilePicked.
    void filePickRequested(const QUrl &folder);

private:
    QCoro::Task<NetworkResponse<std::int64_t>> _createNewSound();
    void _onSounds();

    std::shared_ptr<AllSoundsRepo> _repo;
    SoundListModel _model;
    SoundFileRequest _fileRequest{[this](const QUrl &folder) { emit filePickRequested(folder); }};
    MyValueNotifier<DataState<AllSoundsRepo::SoundList>>::ListenerId _listener = 0;
    bool _disposed = false;
};

// The failed answer of a pick that gave no file to send.
NetworkResponse<std::int64_t> failedPick(SoundPickerResult result);
