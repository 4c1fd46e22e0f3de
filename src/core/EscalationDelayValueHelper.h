#pragma once

#include "core/EscalationDelayUnitType.h"

#include <utility>

class EscalationDelayValueHelper
{
public:
    // (seconds / 60, minutes) for a non-zero whole number of minutes, else
    // (seconds, seconds).
    static std::pair<int, EscalationDelayUnitType> getDelayValueAndUnit(int seconds);
};
