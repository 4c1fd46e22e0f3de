/*
 * Builds a RoutePage from its own QML page, with the view model part supplied by
 * MyTopologyListWidget::route, called with true.
 */
#include "screens/config/LocationSelectConfigView.h"

#include "screens/mytopology/MyTopologyListVM.h"
#include "screens/mytopology/MyTopologyListWidget.h"

RoutePage LocationSelectConfigView::page()
{
    return RoutePage::withViewModel(QStringLiteral("LocationSelectConfigView"),
                                    RoutePage::qml(QStringLiteral("screens/config/LocationSelectConfigView.qml")),
                                    MyTopologyListWidget::route(true));
}
