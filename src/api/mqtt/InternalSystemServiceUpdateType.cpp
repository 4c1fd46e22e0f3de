/*
 * Maps each update type to fixed text; started shares the final return, which also serves a value
 * outside the enumerators.
 */
#include "api/mqtt/InternalSystemServiceUpdateType.h"

QString internalSystemServiceUpdateTypeName(InternalSystemServiceUpdateType type)
{
    switch (type) {
    case InternalSystemServiceUpdateType::connected:
        return QStringLiteral("connected");
    case InternalSystemServiceUpdateType::disconnected:
        return QStringLiteral("disconnected");
    case InternalSystemServiceUpdateType::started:
        break;
    }
    return QStringLiteral("started");
}
