/*
 * Pairs the form's QML with a new view model on each call, handing over its ownership with the
 * unique_ptr.
 */
#include "screens/codealert/CreateCodeAlertView.h"

#include "screens/codealert/CreateCodeAlertVM.h"

RoutePage CreateCodeAlertView::route()
{
    return RoutePage::withViewModel(QStringLiteral("CreateCodeAlertView"),
                                    RoutePage::qml(QStringLiteral("screens/codealert/CreateCodeAlertView.qml")),
                                    std::make_unique<CreateCodeAlertVM>());
}
