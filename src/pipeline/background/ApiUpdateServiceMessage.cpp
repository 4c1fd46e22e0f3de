/*
 * Nests the update's own JSON under "apiUpdate", next to the type.
 */
#include "pipeline/background/ApiUpdateServiceMessage.h"

nlohmann::ordered_json ApiUpdateServiceMessage::toJson() const
{
    return {{"type", messageType}, {"apiUpdate", apiUpdate.toJson()}};
}
