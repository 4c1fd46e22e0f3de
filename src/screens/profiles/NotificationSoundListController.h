#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/MyValueNotifier.h"
#include "screens/widgets/QmlDataState.h"

#include <memory>

class AllSoundsRepo;

// The sound list for a screen component: holds the sounds repository while
// the component lives and shows its state and sounds, with a ringtone id
// made into one that is listed.
class NotificationSoundListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY soundsChanged)
    // {id, name, isLocked} per sound, in the repository's order.
    Q_PROPERTY(QVariantList sounds READ sounds NOTIFY soundsChanged)
public:
    explicit NotificationSoundListController(QObject *parent = nullptr);
    ~NotificationSoundListController() override;

    QmlDataState dataState() const;
    QVariantList sounds() const;

    // The id when a listed sound has it, else 1 (null or any id).
    Q_INVOKABLE int validatedSoundId(const QVariant &soundId) const;
    // The name of the sound the id stands for; "?" without sounds.
    Q_INVOKABLE QString soundName(const QString &soundId) const;
    Q_INVOKABLE void refresh();

signals:
    void soundsChanged();

private:
    std::shared_ptr<AllSoundsRepo> _repo;
    MyValueNotifier<bool>::ListenerId _listener = 0;
};
