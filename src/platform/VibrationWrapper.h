#pragma once

// The handle of the platform's vibration service; the desktop has no vibrator.
class VibrationWrapper
{
};
