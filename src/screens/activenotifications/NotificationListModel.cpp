/*
 * Turns the entries of a notification list into the values that delegates read by role name.
 * setEntries takes a whole snapshot, logs the notifications whose state is unknown and hands the
 * list to the keyed base; itemData answers for one entry and role. Headings and notifications
 * share the kind, id and type roles, while the other roles need a notification behind the entry.
 * Badge text and badge colour both come from badgeOf, so they cannot disagree.
 */
#include "screens/activenotifications/NotificationListModel.h"

#include "api/wire/WireEnum.h"
#include "core/ColorHelper.h"
#include "core/Logger.h"
#include "pipeline/ActiveNotificationItemModel.h"

namespace {

QString kindName(ItemModelType type)
{
    switch (type) {
    case ItemModelType::activeHeader:
        return QStringLiteral("activeHeader");
    case ItemModelType::activeNotification:
        return QStringLiteral("activeNotification");
    case ItemModelType::acceptedHeader:
        return QStringLiteral("acceptedHeader");
    case ItemModelType::acceptedNotification:
        return QStringLiteral("acceptedNotification");
    }
    return {};
}

QString badgeOf(const ActiveNotificationItemModel &item)
{
    // The row's kind decides before its state: a notification in the accepted part carries the
    // badge even when activeState says something else.
    if (item.itemType == ItemModelType::acceptedNotification)
        return QStringLiteral("accepted");
    switch (item.activeState) {
    case NotificationActiveState::accepted:
        return QStringLiteral("accepted");
    case NotificationActiveState::undeliverable:
        return QStringLiteral("undeliverable");
    default:
        return {};
    }
}

} // namespace

NotificationListModel::NotificationListModel(QObject *parent) : KeyedListModel(parent) {}

QHash<int, QByteArray> NotificationListModel::roleNames() const
{
    return {
        {itemKindRole, "itemKind"},
        {notificationIdRole, "notificationId"},
        {notificationTypeRole, "notificationType"},
        {categoryIdRole, "categoryId"},
        {titleRole, "title"},
        {timeRole, "time"},
        {locationNameRole, "locationName"},
        {locationTypeRole, "locationType"},
        {patientNameRole, "patientName"},
        {showLocationDetailsRole, "showLocationDetails"},
        {badgeRole, "badge"},
        {badgeColorRole, "badgeColor"},
    };
}

void NotificationListModel::setEntries(const QList<NotificationListEntry> &entries)
{
    // Once per notification while it stays so, not on every publication.
    QSet<QString> withoutState;
    for (const NotificationListEntry &entry : entries) {
        const ActiveNotificationItemModel *item = entry.notification();
        // Headings have no notification, and accepted rows get their badge without activeState, so
        // neither counts as lacking a state.
        if (!item || item->itemType == ItemModelType::acceptedNotification
            || item->activeState != NotificationActiveState::swaggerGeneratedUnknown)
            continue;
        // Collected even when already logged, because this set replaces the old one below. A
        // notification that gains a state or leaves drops out, and is logged again if it later
        // returns without one.
        withoutState.insert(item->id);
        if (!_loggedWithoutState.contains(item->id)) {
            Logger::instance().logError(
                QStringLiteral("ActiveNotificationItemWidget: _buildIcon: model.activeState is not set"));
        }
    }
    _loggedWithoutState = std::move(withoutState);
    setItems(entries);
}

QVariant NotificationListModel::itemData(const NotificationListEntry &entry, int role) const
{
    const NotificationItemModel &base = entry.item();
    // These roles are answered from the base item, so they work for headings too.
    switch (role) {
    case itemKindRole:
        return kindName(base.itemType);
    case notificationIdRole:
        return base.id;
    case notificationTypeRole:
        return QString::fromStdString(WireEnum<NotificationType>::memberName(base.notificationType));
    default:
        break;
    }
    const ActiveNotificationItemModel *item = entry.notification();
    // A heading gives an invalid QVariant for the remaining roles.
    if (!item)
        return {};
    switch (role) {
    case categoryIdRole:
        return item->categoryId;
    case titleRole:
        return item->title;
    case timeRole:
        return item->time;
    case locationNameRole:
        return item->locationName;
    case locationTypeRole:
        return int(item->locationType);
    case patientNameRole:
        // Trimming only serves the test: "  " gives an empty string, but " Ann" is returned with
        // its blank.
        return item->patientName && !item->patientName->trimmed().isEmpty() ? *item->patientName : QString();
    case showLocationDetailsRole:
        return item->showLocationDetails;
    case badgeRole:
        return badgeOf(*item);
    case badgeColorRole: {
        const QString badge = badgeOf(*item);
        if (badge.isEmpty())
            return QColor(Qt::transparent);
        // A badge that is not empty is either "accepted" or "undeliverable", so the second colour
        // stands for the latter. A new badge text in badgeOf would need its own case here.
        return badge == QLatin1String("accepted") ? ColorHelper::notificationAccepted
                                                  : ColorHelper::notificationEndedError;
    }
    default:
        return {};
    }
}
