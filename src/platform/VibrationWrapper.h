#pragma once

#include <QCoroTask>
#include <optional>

// The handle of the platform's vibration service. The desktop has no
// vibrator: it answers so and vibrates nothing.
class VibrationWrapper
{
public:
    virtual ~VibrationWrapper() = default;

    // None when the platform does not say.
    virtual QCoro::Task<std::optional<bool>> hasVibrator();
    // Returns once the platform has taken the request.
    virtual QCoro::Task<void> vibrate(int durationMs);
};
