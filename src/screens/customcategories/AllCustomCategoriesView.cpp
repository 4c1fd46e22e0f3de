/*
 * Builds a RoutePage from the list's QML page and a view model made for each call, whose ownership
 * passes on.
 */
#include "screens/customcategories/AllCustomCategoriesView.h"

#include "screens/customcategories/AllCustomCategoriesVM.h"

RoutePage AllCustomCategoriesView::route()
{
    return RoutePage::withViewModel(QStringLiteral("AllCustomCategoriesView"),
                                    RoutePage::qml(QStringLiteral("screens/customcategories/AllCustomCategoriesView.qml")),
                                    std::make_unique<AllCustomCategoriesVM>());
}
