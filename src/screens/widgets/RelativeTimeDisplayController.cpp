/*
 * Turns one stored time into display text, computed anew at each read, so a tick of the shared
 * updater only has to emit the change signal.
 */
#include "screens/widgets/RelativeTimeDisplayController.h"

#include "core/DateTimeHelper.h"
#include "core/GlobalTimeDisplayUpdater.h"

RelativeTimeDisplayController::RelativeTimeDisplayController(QObject *parent)
    : QObject(parent), _updater(GlobalTimeDisplayUpdater::acquire())
{
    _subscriptions.add(_updater->stream().listen(this, [this](const GlobalTimeDisplayUpdater::Tick &) {
        emit textChanged();
    }));
}

RelativeTimeDisplayController::~RelativeTimeDisplayController()
{
    // The subscription ends before the updater is released, so no tick reaches a half-destroyed
    // object.
    _subscriptions.dispose();
    _updater->release();
}

void RelativeTimeDisplayController::setTime(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    // Validity is compared as well, so a change between a set and an unset time is announced.
    if (local == _time && local.isValid() == _time.isValid())
        return;
    _time = local;
    emit textChanged();
}

QString RelativeTimeDisplayController::text() const
{
    return _time.isValid() ? DateTimeHelper::timeAgo(_time) : QString();
}

QString RelativeTimeDisplayController::fullText() const
{
    return _time.isValid() ? DateTimeHelper::getFullDateTimeWithSeconds(_time) : QString();
}
