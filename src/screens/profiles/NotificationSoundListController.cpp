/*
 * Gives a QML component the shared sound list. The repository is acquired for the controller's
 * lifetime, its changes are passed on as soundsChanged, and each getter reads the repository's
 * current state, so nothing is cached here.
 */
#include "screens/profiles/NotificationSoundListController.h"

#include "pipeline/RingtoneHelper.h"
#include "repositories/AllSoundsRepo.h"

NotificationSoundListController::NotificationSoundListController(QObject *parent)
    : QObject(parent), _repo(AllSoundsRepo::acquire())
{
    _listener = _repo->soundList().addListener(this, [this] { emit soundsChanged(); });
}

// The listener captures this object and has to go before the repository is released.
NotificationSoundListController::~NotificationSoundListController()
{
    _repo->soundList().removeListener(_listener);
    _repo->release();
}

QmlDataState NotificationSoundListController::dataState() const
{
    return QmlDataState::from(_repo->soundListState());
}

QVariantList NotificationSoundListController::sounds() const
{
    QVariantList out;
    if (const auto &list = _repo->soundListState().data()) {
        for (const NotificationSoundMetadata &s : *list)
            out.append(QVariantMap{{QStringLiteral("id"), s.id}, {QStringLiteral("name"), s.name},
                                   {QStringLiteral("isLocked"), s.isLocked}});
    }
    return out;
}

// A null, invalid or non-numeric value is passed on as no id, and a list not yet loaded as an
// empty one. "42" is passed as 42, "abc" as no id.
int NotificationSoundListController::validatedSoundId(const QVariant &soundId) const
{
    const auto &list = _repo->soundListState().data();
    bool ok = false;
    const int id = soundId.toInt(&ok);
    return RingtoneHelper::getValidatedSoundId(soundId.isValid() && !soundId.isNull() && ok ? std::optional<int>(id)
                                                                                           : std::nullopt,
                                               list ? *list : QList<NotificationSoundMetadata>());
}

// Gives "?" while the list is still loading too. An id that is not a number is looked up as 1.
QString NotificationSoundListController::soundName(const QString &soundId) const
{
    const auto &list = _repo->soundListState().data();
    if (!list || list->isEmpty())
        return QStringLiteral("?");
    bool ok = false;
    const int id = soundId.toInt(&ok);
    return RingtoneHelper::getValidatedSound(ok ? id : 1, *list).name;
}

void NotificationSoundListController::refresh()
{
    _repo->refresh();
}
