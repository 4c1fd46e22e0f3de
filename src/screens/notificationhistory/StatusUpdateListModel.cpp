/*
 * Presents history items to QML as rows of text, icon, colour, time and names. A read arrives in
 * itemData with a role, and the matching helper works out the value from the kind the item holds,
 * so nothing derived is stored. Texts come from the localized strings and colours from the shared
 * palette. Two icon tables are indexed by enum number and depend on the order of those enums.
 * itemKey gives each item the text that identifies its row.
 */
#include "screens/notificationhistory/StatusUpdateListModel.h"

#include "core/ColorHelper.h"
#include "core/LocalizationHelper.h"
#include "core/LocalizationInitializer.h"

#include <QColor>
#include <QVariantMap>

namespace {

const AppStrings &strings()
{
    // Looked up on every call instead of being kept, so a text comes from the strings the
    // initializer holds at that moment.
    return LocalizationInitializer::instance().appStrings();
}

QString simpleText(SimpleUpdateType type)
{
    const AppStrings &s = strings();
    // There is no default case, so a compiler can warn when a new member lacks a text. A value
    // outside the enum falls through to the empty string below.
    switch (type) {
    case SimpleUpdateType::created:
        return s.historyCreated();
    case SimpleUpdateType::disabled:
        return s.historyDisabled();
    case SimpleUpdateType::silenced:
        return s.historySilenced();
    case SimpleUpdateType::escalatedNoUsers:
        return s.historyEscalatedNoUsers();
    case SimpleUpdateType::escalatedNotDelivered:
        return s.historyEscalatedNotDelivered();
    case SimpleUpdateType::escalatedTimed:
        return s.historyEscalatedTimed();
    case SimpleUpdateType::expired:
        return s.historyExpired();
    case SimpleUpdateType::ended:
        return s.historyEnded();
    case SimpleUpdateType::reminder:
        return s.reminder();
    }
    return {};
}

// The text carries no user name; the view gets that separately through sourceIdRole.
QString userText(SimpleUserUpdateType type)
{
    const AppStrings &s = strings();
    switch (type) {
    case SimpleUserUpdateType::delivered:
        return s.historyDeliveredTo();
    case SimpleUserUpdateType::viewed:
        return s.historyViewedBy();
    case SimpleUserUpdateType::escalatedByUser:
        return s.historyEscalatedBy();
    case SimpleUserUpdateType::dismissed:
        return s.historyDismissedBy();
    case SimpleUserUpdateType::accepted:
        return s.notificationAcceptedBy();
    case SimpleUserUpdateType::completed:
        return s.historyCompletedBy();
    case SimpleUserUpdateType::reset:
        return s.historyResetBy();
    }
    return {};
}

QString delayText(qint64 seconds)
{
    const AppStrings &s = strings();
    // Whole minutes are shown as minutes, anything else as seconds: 120 becomes 2 minutes, while
    // 90 stays 90 seconds. Zero also divides evenly and shows as 0 minutes.
    if (seconds % 60 == 0)
        return s.historyConfiguredDelay(s.historyDelayMinutes(seconds / 60));
    return s.historyConfiguredDelay(s.historyDelaySeconds(seconds));
}

// Icon for one recipient's row within a delivery summary; the summary item itself has none.
QString recipientIcon(RecipientStatus status)
{
    switch (status) {
    case RecipientStatus::waiting:
        return QStringLiteral("send");
    case RecipientStatus::delivered:
        return QStringLiteral("check");
    case RecipientStatus::viewed:
        return QStringLiteral("remove_red_eye");
    case RecipientStatus::escalated:
        return QStringLiteral("arrow_upward");
    case RecipientStatus::accepted:
        return QStringLiteral("check_circle_outline");
    }
    return {};
}

QColor recipientColor(RecipientStatus status)
{
    if (status == RecipientStatus::escalated)
        return ColorHelper::notificationStateChange;
    if (status == RecipientStatus::accepted)
        return ColorHelper::notificationAccepted;
    // A default QColor is invalid, which marks a status without a colour of its own: waiting,
    // delivered and viewed.
    return {};
}

} // namespace

StatusUpdateListModel::StatusUpdateListModel(QObject *parent) : KeyedListModel(parent) {}

// These are the names delegates use to read a row. A role added to itemData needs an entry here
// too, or QML cannot reach it by name.
QHash<int, QByteArray> StatusUpdateListModel::roleNames() const
{
    return {{viewTypeRole, "viewType"},   {textRole, "text"},       {iconNameRole, "iconName"},
            {iconColorRole, "iconColor"}, {timeRole, "time"},       {sourceIdRole, "sourceId"},
            {recipientsRole, "recipients"}, {summaryRowsRole, "summaryRows"}};
}

// Supplies the statusText of each summary row, next to the icon and colour chosen from the same
// status.
QString StatusUpdateListModel::recipientStatusText(RecipientStatus status)
{
    const AppStrings &s = strings();
    switch (status) {
    case RecipientStatus::waiting:
        return s.recipientSending();
    case RecipientStatus::delivered:
        return s.recipientDelivered();
    case RecipientStatus::viewed:
        return s.recipientViewed();
    case RecipientStatus::escalated:
        return s.recipientEscalated();
    case RecipientStatus::accepted:
        return s.recipientAccepted();
    }
    return {};
}

QString StatusUpdateListModel::textOf(const StatusUpdateItemModel &item)
{
    const AppStrings &s = strings();
    // as() gives a pointer only for the kind the item holds, so at most one of these branches
    // applies and their order does not matter.
    if (const auto *simple = item.as<SimpleUpdateModel>())
        return simpleText(simple->type);
    if (const auto *user = item.as<SimpleUserUpdateModel>())
        return userText(user->type);
    if (const auto *delayed = item.as<DelayedUpdateModel>())
        return delayText(delayed->delaySeconds);
    // Only the lead-in text; the names follow through recipientsRole.
    if (item.as<SendingUpdateModel>())
        return s.historySendingTo();
    // The reason is part of the text itself, after a colon, because no role carries it separately.
    if (const auto *undeliverable = item.as<UndeliverableUpdateModel>())
        return s.notificationUndeliverable() + QStringLiteral(": ")
               + LocalizationHelper::getUndeliveredReason(s, undeliverable->reason);
    // Levels count from 0 in the data and from 1 on screen, so escalation level 0 is shown as 1.
    if (const auto *summary = item.as<RecipientDeliverySummaryModel>())
        return s.deliverySummaryLevel(summary->escalationLevel + 1);
    return {};
}

QString StatusUpdateListModel::iconOf(const StatusUpdateItemModel &item)
{
    if (const auto *simple = item.as<SimpleUpdateModel>()) {
        // `ended`: the bundled font has the filled style only and no outlined
        // task icon; its filled "task" is the nearest ("task_alt" is a tick).
        static const char *const icons[] = {"add_alert",    "notifications_off", "volume_off",
                                            "arrow_upward", "arrow_upward",      "arrow_upward",
                                            "hourglass_bottom", "task",          "schedule"};
        // The position in the table is the number in SimpleUpdateType: created is 0 and gets
        // "add_alert", expired is 6 and gets "hourglass_bottom". The three escalations, 3 to 5,
        // share one arrow. Reordering the enum without the table would show wrong icons, and a
        // member added at the end would read past it.
        return QString::fromLatin1(icons[int(simple->type)]);
    }
    if (const auto *user = item.as<SimpleUserUpdateModel>()) {
        // Ordered as SimpleUserUpdateType, under the same rule: dismissed is 3 and gets
        // "person_off".
        static const char *const icons[] = {"check",      "remove_red_eye", "arrow_upward", "person_off",
                                            "check_circle_outline", "how_to_reg", "restart_alt"};
        return QString::fromLatin1(icons[int(user->type)]);
    }
    if (item.as<DelayedUpdateModel>())
        return QStringLiteral("notifications_paused");
    if (item.as<SendingUpdateModel>())
        return QStringLiteral("send");
    if (item.as<UndeliverableUpdateModel>())
        return QStringLiteral("cancel_schedule_send");
    // A delivery summary ends here without an icon, since its rows bring their own.
    return {};
}

// Picks a colour by how the update affects the notification: red for disabled, expired and
// undeliverable, orange for silenced, escalated, dismissed, reset and delayed. An invalid colour
// means the item has none of its own.
QColor StatusUpdateListModel::iconColorOf(const StatusUpdateItemModel &item)
{
    const QColor orange = ColorHelper::notificationStateChange;
    const QColor red = ColorHelper::notificationEndedError;
    if (const auto *simple = item.as<SimpleUpdateModel>()) {
        switch (simple->type) {
        case SimpleUpdateType::disabled:
        case SimpleUpdateType::expired:
            return red;
        case SimpleUpdateType::silenced:
        case SimpleUpdateType::escalatedNoUsers:
        case SimpleUpdateType::escalatedNotDelivered:
        case SimpleUpdateType::escalatedTimed:
            return orange;
        case SimpleUpdateType::ended:
            return ColorHelper::notificationEnded;
        // Created and reminder have no colour of their own.
        default:
            return {};
        }
    }
    if (const auto *user = item.as<SimpleUserUpdateModel>()) {
        switch (user->type) {
        case SimpleUserUpdateType::escalatedByUser:
        case SimpleUserUpdateType::dismissed:
        case SimpleUserUpdateType::reset:
            return orange;
        case SimpleUserUpdateType::accepted:
            return ColorHelper::notificationAccepted;
        case SimpleUserUpdateType::completed:
            return ColorHelper::notificationEnded;
        // Delivered and viewed have no colour of their own.
        default:
            return {};
        }
    }
    if (item.as<DelayedUpdateModel>())
        return orange;
    if (item.as<UndeliverableUpdateModel>())
        return red;
    // Sending items and delivery summaries get no colour here.
    return {};
}

// Builds the key from the fields that equality compares, except that a summary uses just its time
// and escalation level. A summary whose recipients changed therefore keeps its key while comparing
// unequal to its earlier self.
QString StatusUpdateListModel::itemKey(const StatusUpdateItemModel &item) const
{
    const QString time = QString::number(item.time.toMSecsSinceEpoch());
    if (const auto *summary = item.as<RecipientDeliverySummaryModel>())
        return QStringLiteral("summary|%1|%2").arg(time).arg(summary->escalationLevel);
    // A user update at 1000 ms from source "u7" at level number 0 gives "3|1000|1|u7|0". The 1 or
    // 0 before the source keeps an empty source apart from an absent one.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(int(item.viewType()))
        .arg(time)
        .arg(item.sourceId ? QStringLiteral("1") : QStringLiteral("0"), item.sourceId.value_or(QString()))
        .arg(int(item.locationLevel));
}

QVariant StatusUpdateListModel::itemData(const StatusUpdateItemModel &item, int role) const
{
    switch (role) {
    case viewTypeRole:
        // Sent as the enum's number, so the view has to compare against the positions in
        // StatusUpdateViewType.
        return int(item.viewType());
    case textRole:
        return textOf(item);
    case iconNameRole:
        return iconOf(item);
    case iconColorRole:
        return iconColorOf(item);
    case timeRole:
        return item.time;
    case sourceIdRole:
        // An absent source reads as an empty string, so QML cannot tell the two apart.
        return item.sourceId.value_or(QString());
    case recipientsRole:
        // Other kinds answer with an empty list, not an invalid value, so a delegate can bind to
        // the role whatever the row holds.
        if (const auto *sending = item.as<SendingUpdateModel>())
            return sending->recipients;
        return QStringList();
    case summaryRowsRole: {
        // Built anew on every read, in the order the summary keeps its recipients. For any other
        // kind the list stays empty.
        QVariantList rows;
        if (const auto *summary = item.as<RecipientDeliverySummaryModel>()) {
            for (const RecipientCurrentStatusModel &entry : summary->recipients) {
                rows.append(QVariantMap{{QStringLiteral("recipient"), entry.recipient},
                                        {QStringLiteral("statusText"), recipientStatusText(entry.status)},
                                        {QStringLiteral("iconName"), recipientIcon(entry.status)},
                                        {QStringLiteral("iconColor"), recipientColor(entry.status)},
                                        {QStringLiteral("time"), entry.time}});
            }
        }
        return rows;
    }
    // An invalid QVariant, the usual answer of a Qt model to a role it does not know.
    default:
        return {};
    }
}
