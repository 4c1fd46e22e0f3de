/*
 * Picks minutes when no seconds would be lost: 120 becomes 2 minutes, while 90 stays 90 seconds.
 */
#include "core/EscalationDelayValueHelper.h"

std::pair<int, EscalationDelayUnitType> EscalationDelayValueHelper::getDelayValueAndUnit(int seconds)
{
    // Zero also divides evenly by 60, so it is excluded explicitly.
    if (seconds != 0 && seconds % 60 == 0)
        return {seconds / 60, EscalationDelayUnitType::minutes};
    return {seconds, EscalationDelayUnitType::seconds};
}
