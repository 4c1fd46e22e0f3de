/*
 * Nests the notification's own JSON under "notification", next to the type.
 */
#include "pipeline/background/NewNotificationServiceMessage.h"

nlohmann::ordered_json NewNotificationServiceMessage::toJson() const
{
    return {{"type", messageType}, {"notification", notification.toJson()}};
}
