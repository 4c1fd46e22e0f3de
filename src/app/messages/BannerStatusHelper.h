#pragma once

#include "core/ReactiveProperty.h"

// The lost-connection flag, shown by the root screen as a banner: true while
// the notification service's connection is lost. Publishes only changes.
class BannerStatusHelper
{
public:
    static BannerStatusHelper &instance();

    BannerStatusHelper() = default;
    BannerStatusHelper(const BannerStatusHelper &) = delete;
    BannerStatusHelper &operator=(const BannerStatusHelper &) = delete;

    ReactiveProperty<bool> isConnectionLost{false};
};
