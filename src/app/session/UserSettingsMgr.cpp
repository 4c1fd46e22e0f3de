#include "app/session/UserSettingsMgr.h"

#include "api/ApiMgr.h"
#include "api/wire/UserManagementRecords.h"

void UserSettingsMgr::changeRelativeTime(bool value)
{
    // The answer is of no use here: the setting holds locally either way.
    ApiMgr::instance().userManagementApiClient.updateUserSettings(UserSettingUpdateDto{.isRelativeTime = value});
    isRelativeTime.setValue(value);
}
