#pragma once

#include "core/MyValueNotifier.h"

// The user's one server-side display setting: times relative to now (true)
// or as clock times (false). Every change is sent to the server.
class UserSettingsMgr
{
public:
    UserSettingsMgr() = default;
    UserSettingsMgr(const UserSettingsMgr &) = delete;
    UserSettingsMgr &operator=(const UserSettingsMgr &) = delete;

    // Notifies only when the value changes.
    MyValueNotifier<bool> isRelativeTime{true};

    // Sends the setting to the server without waiting for the answer, then
    // holds it; the value already held is sent all the same.
    void changeRelativeTime(bool value);
};
