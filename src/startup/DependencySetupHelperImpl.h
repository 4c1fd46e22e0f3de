#pragma once

#include "startup/DependencySetupHelper.h"

// The program's registrations, in this order: PathProviderMgr,
// RingtoneVibrationMgr, Logger (LogMgr), Win32Mgr, NotificationServiceMgr
// (holding the user's notifications for each session), SessionPipeline,
// HardwareServiceFactory, NavigationMgr, FullScreenNotificationDisplayer.
// All are lazy (built on the first request) except NavigationMgr.
class DependencySetupHelperImpl : public DependencySetupHelper
{
public:
    void registerDependencies(bool isMainInstance) override;
};
