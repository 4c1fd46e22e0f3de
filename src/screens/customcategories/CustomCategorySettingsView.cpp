/*
 * Builds the category form's route page around a new view model for the given id, hands that view
 * model's ownership to the page and sets its canPop property to true.
 */
#include "screens/customcategories/CustomCategorySettingsView.h"

#include "screens/customcategories/CustomCategorySettingsVM.h"

RoutePage CustomCategorySettingsView::route(const QString &categoryId)
{
    return RoutePage::withViewModel(QStringLiteral("CustomCategorySettingsView"),
                                    RoutePage::qml(QStringLiteral("screens/customcategories/CustomCategorySettingsView.qml")),
                                    std::make_unique<CustomCategorySettingsVM>(categoryId),
                                    {{QStringLiteral("canPop"), true}});
}
