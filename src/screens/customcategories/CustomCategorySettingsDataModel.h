#pragma once

#include "api/wire/CategoryRecords.h"

#include <QColor>
#include <QString>
#include <optional>

// The editable copy of one custom category.
struct CustomCategorySettingsDataModel
{
    QString id;
    QString name;
    QString parentCategoryId;
    qint64 iconId = 0;
    QColor iconColor;
    CategoryIconAnimationType iconAnimationType = CategoryIconAnimationType::none;
    qint64 version = 0;
    // The server's colour text when it is no colour (iconColor then shows
    // black): written back as it came until another colour is chosen.
    std::optional<QString> unreadIconColor;

    struct Changes
    {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> parentCategoryId;
        std::optional<qint64> iconId;
        std::optional<QColor> iconColor;
        std::optional<CategoryIconAnimationType> iconAnimationType;
    };
    // `version` always stays; so does a colour text not read, unless the
    // colour changes.
    CustomCategorySettingsDataModel copyWith(const Changes &changes) const;

    // A category not created yet: under the root, icon 0, colour FF00FF99, no animation.
    static CustomCategorySettingsDataModel newCategory();
    static CustomCategorySettingsDataModel fromDto(const CustomNotificationCategoryDto &dto);
    // The colour as eight lower-case hex digits, alpha first, without "#"
    // (a text not read: as it came).
    CustomNotificationCategoryDto toDto() const;

    bool operator==(const CustomCategorySettingsDataModel &other) const
    {
        return id == other.id && name == other.name && parentCategoryId == other.parentCategoryId
            && iconId == other.iconId && iconColor.rgba() == other.iconColor.rgba()
            && iconAnimationType == other.iconAnimationType && version == other.version
            && unreadIconColor == other.unreadIconColor;
    }
};
