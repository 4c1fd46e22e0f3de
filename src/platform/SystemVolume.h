#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <optional>

// The volume of the system's sound output, as a share from 0 to 1.
class SystemVolume
{
public:
    virtual ~SystemVolume() = default;

    // None when the platform has no output whose volume it could give.
    virtual QCoro::Task<Outcome<std::optional<double>>> getVolume() = 0;
    // Values outside 0..1 are clamped.
    virtual QCoro::Task<Outcome<>> setVolume(double volume) = 0;
    // One step up, of the size the platform chooses, at most to full volume.
    virtual QCoro::Task<Outcome<>> raiseVolumeByStep() = 0;
};
