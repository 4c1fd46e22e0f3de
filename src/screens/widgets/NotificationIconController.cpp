/*
 * Turns a category id into an icon name, a display name and a colour, looking among the custom
 * categories before the built-in ones. _read fills the three together, and setCategoryId emits
 * changed only afterwards, so listeners see a matching set.
 */
#include "screens/widgets/NotificationIconController.h"

#include "core/CategoryHelper.h"
#include "core/ColorHelper.h"
#include "core/IconHelper.h"
#include "repositories/AllCustomCategoriesRepo.h"

NotificationIconController::NotificationIconController(QObject *parent)
    : QObject(parent), _customCategories(AllCustomCategoriesRepo::acquire())
{
    // Fills the fields for the initial id, as setCategoryId returns early when given that same id.
    _read();
}

NotificationIconController::~NotificationIconController()
{
    // Pairs with the acquire in the constructor.
    _customCategories->release();
}

void NotificationIconController::setCategoryId(const QString &categoryId)
{
    if (categoryId == _categoryId)
        return;
    _categoryId = categoryId;
    _read();
    emit changed();
}

void NotificationIconController::_read()
{
    if (const auto custom = _customCategories->getCustomCategory(_categoryId)) {
        // A custom category's own icon number is not drawn: every custom category rings as a bell.
        _iconName = QStringLiteral("notifications_active");
        _categoryName = CategoryHelper::getCategoryName(_categoryId, QString::fromStdString(custom->name));
        // A colour that cannot be parsed becomes an invalid QColor, which makes hasColor false.
        _color = ColorHelper::fromHex(QString::fromStdString(custom->iconColor)).value_or(QColor());
        return;
    }
    _iconName = IconHelper::getIconFromCategory(_categoryId);
    _categoryName = CategoryHelper::getCategoryName(_categoryId);
    _color = ColorHelper::getColorFromCategory(_categoryId).value_or(QColor());
}
