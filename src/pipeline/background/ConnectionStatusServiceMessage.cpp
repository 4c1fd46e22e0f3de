/*
 * Nests the status's own JSON under "connectionStatus", next to the type.
 */
#include "pipeline/background/ConnectionStatusServiceMessage.h"

nlohmann::ordered_json ConnectionStatusServiceMessage::toJson() const
{
    return {{"type", messageType}, {"connectionStatus", connectionStatus.toJson()}};
}
