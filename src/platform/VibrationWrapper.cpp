/*
 * Reports no vibrator and completes vibration requests without doing anything.
 */
#include "platform/VibrationWrapper.h"

QCoro::Task<std::optional<bool>> VibrationWrapper::hasVibrator()
{
    co_return false;
}

QCoro::Task<void> VibrationWrapper::vibrate(int)
{
    co_return;
}
