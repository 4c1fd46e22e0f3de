#pragma once

#include "pipeline/RingtoneVibrationMgr.h"

class RingtoneVibrationMgrImpl : public RingtoneVibrationMgr
{
public:
    RingtoneVibrationMgrImpl() = default;
};
