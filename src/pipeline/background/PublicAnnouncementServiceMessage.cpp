/*
 * Nests the announcement's own JSON under "announcement", next to the type.
 */
#include "pipeline/background/PublicAnnouncementServiceMessage.h"

nlohmann::ordered_json PublicAnnouncementServiceMessage::toJson() const
{
    return {{"type", messageType}, {"announcement", announcement.toJson()}};
}
