/*
 * Pairs the page's QML file with a view model built on each call and handed over to the page.
 */
#include "screens/sounds/AllSoundsConfigView.h"

#include "screens/sounds/AllSoundsConfigVM.h"

RoutePage AllSoundsConfigView::route()
{
    return RoutePage::withViewModel(QStringLiteral("AllSoundsConfigView"),
                                    RoutePage::qml(QStringLiteral("screens/sounds/AllSoundsConfigView.qml")),
                                    std::make_unique<AllSoundsConfigVM>());
}
