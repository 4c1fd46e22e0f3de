/*
 * Writes the id under "notificationId", as an explicit null when no ringtone plays.
 */
#include "pipeline/background/AlarmingNotificationServiceMessage.h"

nlohmann::ordered_json AlarmingNotificationServiceMessage::toJson() const
{
    nlohmann::ordered_json id = notificationId ? nlohmann::ordered_json(notificationId->toStdString()) : nullptr;
    return {{"type", messageType}, {"notificationId", std::move(id)}};
}
