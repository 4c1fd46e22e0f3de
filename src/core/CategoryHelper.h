#pragma once

#include "api/wire/NotificationServiceEnums.h"

#include <QList>
#include <QString>
#include <optional>

// Names of notification categories. A category id is the decimal text of a built-in
// category's wire value ("14" is nurse call); any other id (a custom category's) is unknown
// here. Names come from the strings held by LocalizationInitializer.
class CategoryHelper
{
public:
    // The built-in category whose id equals the text exactly; swaggerGeneratedUnknown otherwise.
    static NotificationCategoryType getCategoryType(const QString &categoryId);
    // The built-in name; for an unknown id `fallbackName` when given, else "Unknown Category".
    static QString getCategoryName(const QString &categoryId,
                                   const std::optional<QString> &fallbackName = std::nullopt);
    // `fallbackName` applies to swaggerGeneratedUnknown only.
    static QString getCategoryNameByType(NotificationCategoryType type,
                                         const std::optional<QString> &fallbackName = std::nullopt);
    static QString getCategoryAnimationTypeName(CategoryIconAnimationType type);
    // The code categories the code-alert screen offers, in its order.
    static const QList<NotificationCategoryType> &codeAlerts();
};
