/*
 * Converts a subscription between the wire record and the program's type, with ids going from
 * UTF-8 std::string to QString and back. Only the way out can fail, as it needs isRoomOrLowerLevel
 * to be set.
 */
#include "pipeline/LocationRoleSubscriptionData.h"

const QString LocationRoleSubscriptionData::missingRoomLevelError =
    QStringLiteral("isRoomOrLowerLevel cannot be null when converting to Dto");

LocationRoleSubscriptionData LocationRoleSubscriptionData::fromDto(const LocationRoleSubscriptionDataDto &dto)
{
    return {.locationId = QString::fromStdString(dto.locationId),
            .roleId = QString::fromStdString(dto.roleId),
            .isRoomOrLowerLevel = dto.isRoomOrLowerLevel};
}

Outcome<LocationRoleSubscriptionDataDto> LocationRoleSubscriptionData::toDto() const
{
    // Tests presence, not the value: a stored false passes and is sent as false.
    if (!isRoomOrLowerLevel)
        return Outcome<LocationRoleSubscriptionDataDto>::failure(missingRoomLevelError);
    return Outcome<LocationRoleSubscriptionDataDto>::success({.locationId = locationId.toStdString(),
                                                             .roleId = roleId.toStdString(),
                                                             .isRoomOrLowerLevel = *isRoomOrLowerLevel});
}
