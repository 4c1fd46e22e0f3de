/*
 * Builds the page of the custom categories screen, which takes no parameters, with an empty
 * argument map.
 */
#include "screens/categories/AllCustomCategoriesView.h"

RoutePage AllCustomCategoriesView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("AllCustomCategoriesView"), RoutePage::qml(QStringLiteral("screens/categories/AllCustomCategoriesView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}
