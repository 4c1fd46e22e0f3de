#pragma once

// The ringtone and vibration queue of a session. The notification service
// builds its own at every start.
class RingtoneVibrationMgr
{
public:
    virtual ~RingtoneVibrationMgr() = default;
};
