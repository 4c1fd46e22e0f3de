/*
 * Converts a custom category between its wire record and the editable copy, and makes changed
 * copies of the latter. A colour text that cannot be read is set aside by fromDto, dropped by
 * copyWith once another colour is chosen, and otherwise written back by toDto in place of the
 * colour.
 */
#include "screens/customcategories/CustomCategorySettingsDataModel.h"

#include "core/ColorHelper.h"
#include "core/Constants.h"

CustomCategorySettingsDataModel CustomCategorySettingsDataModel::copyWith(const Changes &c) const
{
    CustomCategorySettingsDataModel copy = *this;
    if (c.id)
        copy.id = *c.id;
    if (c.name)
        copy.name = *c.name;
    if (c.parentCategoryId)
        copy.parentCategoryId = *c.parentCategoryId;
    if (c.iconId)
        copy.iconId = *c.iconId;
    // Compared as RGBA values, so the same colour held in another QColor form is no change.
    // Choosing opaque black while an unread text shows as black is no change either, and the text
    // stays.
    if (c.iconColor && c.iconColor->rgba() != iconColor.rgba()) {
        copy.iconColor = *c.iconColor;
        copy.unreadIconColor.reset();
    }
    if (c.iconAnimationType)
        copy.iconAnimationType = *c.iconAnimationType;
    return copy;
}

CustomCategorySettingsDataModel CustomCategorySettingsDataModel::newCategory()
{
    // fromRgba reads the number as AARRGGBB and keeps the alpha: here FF, fully opaque.
    return {.id = {},
            .name = {},
            .parentCategoryId = Constants::globalRootCategoryId,
            .iconId = 0,
            .iconColor = QColor::fromRgba(0xFF00FF99),
            .iconAnimationType = CategoryIconAnimationType::none,
            .version = 0,
            .unreadIconColor = std::nullopt};
}

CustomCategorySettingsDataModel CustomCategorySettingsDataModel::fromDto(const CustomNotificationCategoryDto &dto)
{
    const QString colourText = QString::fromStdString(dto.iconColor);
    const std::optional<QColor> colour = ColorHelper::fromHex(colourText);
    // unreadIconColor is set exactly when the text could not be read and iconColor is only the
    // black fallback.
    return {.id = QString::fromStdString(dto.id),
            .name = QString::fromStdString(dto.name),
            .parentCategoryId = QString::fromStdString(dto.parentCategoryId),
            .iconId = dto.iconId,
            .iconColor = colour.value_or(QColor(Qt::black)),
            .iconAnimationType = dto.animationType,
            .version = dto.version,
            .unreadIconColor = colour ? std::nullopt : std::optional<QString>(colourText)};
}

CustomNotificationCategoryDto CustomCategorySettingsDataModel::toDto() const
{
    // The version goes out as it was read; nothing here counts it up.
    return CustomNotificationCategoryDto{.id = id.toStdString(),
                                         .version = version,
                                         .name = name.toStdString(),
                                         .parentCategoryId = parentCategoryId.toStdString(),
                                         .iconId = iconId,
                                         .iconColor = unreadIconColor ? unreadIconColor->toStdString()
                                                                      : ColorHelper::toHex(iconColor).toStdString(),
                                         .animationType = iconAnimationType};
}
