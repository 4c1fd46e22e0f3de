#pragma once

#include <QString>

#include <optional>
#include <string>

// What a developer asks of one demo notification; every part has a default.
struct SandboxDemoNotificationRequest
{
    QString title;       // empty: "Nurse call"
    std::optional<int> priority; // none: 5
    bool fullscreen = false;     // false: shown as a system notification (banner)
    QString locationId;  // empty: the first room of the demo ward
    std::optional<int> minVolume; // none: the volume is left as it is
    std::optional<int> sound;     // a sound id; none: the default sound
    bool vibrate = true;
    std::string categoryId;      // empty: nurse call
};
