/*
 * Each getter hands on the ColorHelper value of its kind, so a colour is changed there and not
 * here.
 */
#include "screens/notificationdetails/NotificationColors.h"

#include "core/ColorHelper.h"

QColor NotificationColors::accepted()
{
    return ColorHelper::notificationAccepted;
}

QColor NotificationColors::stateChange()
{
    return ColorHelper::notificationStateChange;
}

QColor NotificationColors::ended()
{
    return ColorHelper::notificationEnded;
}

QColor NotificationColors::endedError()
{
    return ColorHelper::notificationEndedError;
}
