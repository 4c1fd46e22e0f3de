#pragma once

#include "pipeline/SystemConnectionStatusData.h"

// What the system status screen shows: the pipeline's connection status.
struct SystemStatusModel
{
    SystemConnectionStatusData connectionStatus;
};
