/*
 * Converts the notification settings between the server's records and the editable model, and
 * makes changed copies of that model.
 */
#include "repositories/SystemSettingsDataModel.h"

SystemSettingsDataModel SystemSettingsDataModel::copyWith(const Changes &changes) const
{
    // Only an absent value keeps the current one; a given 0 counts. From {60, 5, 10}, a change of
    // notificationTtl to 0 gives {0, 5, 10}.
    return {.notificationTtl = changes.notificationTtl.value_or(notificationTtl),
            .notDeliveredEscalationTimePeriod =
                changes.notDeliveredEscalationTimePeriod.value_or(notDeliveredEscalationTimePeriod),
            .maxRestartTimeForRecovery = changes.maxRestartTimeForRecovery.value_or(maxRestartTimeForRecovery)};
}

std::optional<SystemSettingsDataModel> SystemSettingsDataModel::fromDto(
    const std::optional<NotificationSystemSettingsResponseDto> &dto)
{
    // No answer gives no model, so the zero defaults cannot pass for real settings.
    if (!dto)
        return std::nullopt;
    return SystemSettingsDataModel{.notificationTtl = dto->notificationTtl,
                                   .notDeliveredEscalationTimePeriod = dto->notDeliveredEscalationTimePeriond,
                                   .maxRestartTimeForRecovery = dto->maxRestartTimeForRecovery};
}

NotificationSystemSettingsUpdateDto SystemSettingsDataModel::toDto() const
{
    // Sends all three values, including those the user left unchanged.
    return {.notificationTtl = notificationTtl,
            .notDeliveredEscalationTimePeriod = notDeliveredEscalationTimePeriod,
            .maxRestartTimeForRecovery = maxRestartTimeForRecovery};
}
