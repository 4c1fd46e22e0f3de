#pragma once
#include "api/wire/NotificationRecords.h"
#include "app/logging/LogMgr.h"
