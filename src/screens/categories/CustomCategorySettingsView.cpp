/*
 * Builds the page of the custom category screen and passes the category id on unchanged, even when
 * empty, inside the "arguments" map.
 */
#include "screens/categories/CustomCategorySettingsView.h"

RoutePage CustomCategorySettingsView::route(const QString &categoryId)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("categoryId"), QVariant(categoryId)},
    };
    return RoutePage(QStringLiteral("CustomCategorySettingsView"), RoutePage::qml(QStringLiteral("screens/categories/CustomCategorySettingsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}
