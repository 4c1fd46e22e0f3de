#pragma once

// The ringtone and vibration queue of a session; the notification service
// makes one at every start. Not built yet: the queue itself, so nothing rings
// or vibrates.
class RingtoneVibrationMgr
{
public:
    virtual ~RingtoneVibrationMgr() = default;
};
