#pragma once

#include "core/ReactiveProperty.h"

#include <QString>
#include <optional>

// The id of the notification whose alert is ringing now, or none; the
// notification icons animate while their id is here. Lives as long as the
// process.
class AlarmingNotificationIdProvider
{
public:
    static AlarmingNotificationIdProvider &instance();

    void setNotificationId(std::optional<QString> id) { _id.setValue(std::move(id)); }
    const std::optional<QString> &notificationId() const { return _id.value(); }
    // The current id first, then every change.
    Stream<std::optional<QString>> alarmingNotificationStream() const { return _id.stream(); }

private:
    ReactiveProperty<std::optional<QString>> _id{std::nullopt};
};
