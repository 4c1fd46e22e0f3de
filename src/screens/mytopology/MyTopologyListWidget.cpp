/*
 * Makes the list's view model for a host screen; the caller owns it, and its constructor already
 * starts the load.
 */
#include "screens/mytopology/MyTopologyListWidget.h"

#include "screens/mytopology/MyTopologyListVM.h"

std::unique_ptr<MyTopologyListVM> MyTopologyListWidget::route(bool configuration, std::optional<QString> facilityId,
                                                              std::optional<QString> unitId)
{
    return std::make_unique<MyTopologyListVM>(std::move(facilityId), configuration, std::move(unitId));
}
