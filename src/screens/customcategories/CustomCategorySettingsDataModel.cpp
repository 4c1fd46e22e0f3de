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
    if (c.iconColor)
        copy.iconColor = *c.iconColor;
    if (c.iconAnimationType)
        copy.iconAnimationType = *c.iconAnimationType;
    return copy;
}

CustomCategorySettingsDataModel CustomCategorySettingsDataModel::newCategory()
{
    return {.id = {},
            .name = {},
            .parentCategoryId = Constants::globalRootCategoryId,
            .iconId = 0,
            .iconColor = QColor::fromRgba(0xFF00FF99),
            .iconAnimationType = CategoryIconAnimationType::none,
            .version = 0};
}

CustomCategorySettingsDataModel CustomCategorySettingsDataModel::fromDto(const CustomNotificationCategoryDto &dto)
{
    return {.id = QString::fromStdString(dto.id),
            .name = QString::fromStdString(dto.name),
            .parentCategoryId = QString::fromStdString(dto.parentCategoryId),
            .iconId = dto.iconId,
            .iconColor = ColorHelper::fromHex(QString::fromStdString(dto.iconColor)).value_or(QColor(Qt::black)),
            .iconAnimationType = dto.animationType,
            .version = dto.version};
}

CustomNotificationCategoryDto CustomCategorySettingsDataModel::toDto() const
{
    return CustomNotificationCategoryDto{.id = id.toStdString(),
                                         .version = version,
                                         .name = name.toStdString(),
                                         .parentCategoryId = parentCategoryId.toStdString(),
                                         .iconId = iconId,
                                         .iconColor = ColorHelper::toHex(iconColor).toStdString(),
                                         .animationType = iconAnimationType};
}
