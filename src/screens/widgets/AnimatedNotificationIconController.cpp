/*
 * Works out whether and how a notification's icon moves. The ids set from outside meet the
 * alarming id streamed by AlarmingNotificationIdProvider, and a real change of any of them emits
 * the one changed signal that all properties share. The movement is cached, and worked out again
 * only when the category or the alarming id changes.
 */
#include "screens/widgets/AnimatedNotificationIconController.h"

#include "core/CategoryHelper.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "repositories/AllCustomCategoriesRepo.h"

AnimatedNotificationIconController::AnimatedNotificationIconController(QObject *parent)
    : QObject(parent), _customCategories(AllCustomCategoriesRepo::acquire())
{
    // _movement has no initial value, so it is set here; the lookup needs _customCategories, which
    // the initializer list has already acquired.
    _movement = _movementOf(_categoryId);
    const auto &provider = AlarmingNotificationIdProvider::instance();
    // Read before listening, so that a notification already ringing counts from the start.
    _alarmingId = provider.notificationId();
    _subscriptions.add(provider.alarmingNotificationStream().listen(this, [this](const std::optional<QString> &id) {
        if (id == _alarmingId)
            return;
        _alarmingId = id;
        // The custom categories may have loaded since the category was given.
        _movement = _movementOf(_categoryId);
        emit changed();
    }));
}

AnimatedNotificationIconController::~AnimatedNotificationIconController()
{
    // The listener goes first, because it looks up categories in the repository released next.
    _subscriptions.dispose();
    _customCategories->release();
}

void AnimatedNotificationIconController::setNotificationId(const QString &notificationId)
{
    if (notificationId == _notificationId)
        return;
    _notificationId = notificationId;
    emit changed();
}

void AnimatedNotificationIconController::setCategoryId(const QString &categoryId)
{
    if (categoryId == _categoryId)
        return;
    _categoryId = categoryId;
    _movement = _movementOf(categoryId);
    emit changed();
}

AnimatedNotificationIconController::Movement AnimatedNotificationIconController::_movementOf(
    const QString &categoryId) const
{
    if (const auto custom = _customCategories->getCustomCategory(categoryId)) {
        switch (custom->animationType) {
        case CategoryIconAnimationType::wiggle: return Movement::Wiggle;
        case CategoryIconAnimationType::swing: return Movement::Swing;
        case CategoryIconAnimationType::none:
        case CategoryIconAnimationType::swaggerGeneratedUnknown: return Movement::None;
        }
        return Movement::None;
    }
    // Also reached for a custom category that is not found, for instance before the categories
    // have loaded; the next change of the alarming id looks it up again.
    return CategoryHelper::codeAlerts().contains(CategoryHelper::getCategoryType(categoryId)) ? Movement::Wiggle
                                                                                              : Movement::Swing;
}
