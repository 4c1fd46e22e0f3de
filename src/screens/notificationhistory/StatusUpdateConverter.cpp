/*
 * Turns one update from the wire into an item for the history list. The status decides the path:
 * convert first tries the system statuses, then the user statuses, and last those whose content
 * sits in the custom data. The two mapping helpers answer none for a status outside their group,
 * which sends convert on to the next step. An update that cannot be read is logged and yields
 * none, so one bad entry need not stop the others.
 */
#include "screens/notificationhistory/StatusUpdateConverter.h"

#include "core/AppLogLevel.h"
#include "core/DateTimeHelper.h"
#include "core/Logger.h"

namespace {

using Status = HistoryNotificationStatus;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// Always returns none, so convert can log and leave in a single statement. Missing custom data is
// logged as 0 bytes.
std::optional<StatusUpdateItemModel> failed(const MyNotificationUpdateDto &update, const QString &why)
{
    // The custom data's size only: it can name a patient, and logs are uploaded.
    Logger::instance().logError(
        why, QStringLiteral("Error fully converting status update of {id}. Custom data: {size} bytes"),
        {text(update.id), QString::number(update.customData ? qsizetype(update.customData->size()) : 0)});
    return std::nullopt;
}

QString unknownStatus(const MyNotificationUpdateDto &update)
{
    return QStringLiteral("Unknown status: %1").arg(text(toString(update.status)));
}

// The custom data of a status that needs it, or none after the log line.
template <typename Data>
std::optional<Data> customDataOf(const MyNotificationUpdateDto &update, const char *missingText)
{
    // Missing data is logged with the caller's own text, while unreadable data goes through
    // failed() with the parser's description. Both end in none, and the caller then drops the
    // update.
    if (!update.customData) {
        Logger::instance().log(QString::fromLatin1(missingText), {}, AppLogLevel::error);
        return std::nullopt;
    }
    auto data = Data::fromJsonText(*update.customData);
    if (!data) {
        // The failure names the field and the fault, never the value.
        failed(update, unknownStatus(update) + QStringLiteral(", custom data: ") + text(data.error().describe()));
        return std::nullopt;
    }
    // Moves the parsed record out of the result, which spares a copy of its strings and lists.
    return std::move(data).value();
}

// These statuses need neither a source nor custom data, so the type alone makes up the item.
std::optional<SimpleUpdateType> simpleTypeOf(Status status)
{
    switch (status) {
    case Status::new_:
        return SimpleUpdateType::created;
    case Status::silenced:
        return SimpleUpdateType::silenced;
    case Status::escalatednousers:
        return SimpleUpdateType::escalatedNoUsers;
    case Status::escalatednotdelivered:
        return SimpleUpdateType::escalatedNotDelivered;
    case Status::escalatedtimed:
        return SimpleUpdateType::escalatedTimed;
    case Status::ended:
        return SimpleUpdateType::ended;
    case Status::expired:
        return SimpleUpdateType::expired;
    case Status::disabled:
        return SimpleUpdateType::disabled;
    case Status::reminder:
        return SimpleUpdateType::reminder;
    // Not an error here: none tells convert to try the user statuses next.
    default:
        return std::nullopt;
    }
}

// Covers the statuses tied to one user, named by the update's source. None sends convert on to the
// statuses with custom data.
std::optional<SimpleUserUpdateType> userTypeOf(Status status)
{
    switch (status) {
    case Status::delivered:
        return SimpleUserUpdateType::delivered;
    case Status::viewed:
        return SimpleUserUpdateType::viewed;
    case Status::dismissed:
        return SimpleUserUpdateType::dismissed;
    case Status::accepted:
        return SimpleUserUpdateType::accepted;
    case Status::escalatedbyuser:
        return SimpleUserUpdateType::escalatedByUser;
    case Status::completed:
        return SimpleUserUpdateType::completed;
    case Status::reset:
        return SimpleUserUpdateType::reset;
    default:
        return std::nullopt;
    }
}

const char *userTypeName(SimpleUserUpdateType type)
{
    // Indexed by the enum's number, so the order has to match SimpleUserUpdateType: dismissed is 3
    // and finds the fourth name. A new member needs its name at the same position, or the lookup
    // reads the wrong entry or past the end.
    static const char *const names[] = {"delivered", "viewed",    "escalatedByUser", "dismissed",
                                        "accepted",  "completed", "reset"};
    return names[int(type)];
}

} // namespace

// The level is the caller's and is stored as given; it is not worked out from the update here.
std::optional<StatusUpdateItemModel> StatusUpdateConverter::convert(const MyNotificationUpdateDto &update,
                                                                    NotificationLocationLevel level)
{
    StatusUpdateItemModel item;
    item.time = DateTimeHelper::fromWire(update.time);
    // Without a source the field stays empty as an optional, which equality and the list's row key
    // both tell apart from an empty string.
    if (update.sourceId)
        item.sourceId = text(*update.sourceId);
    item.locationLevel = level;

    if (const auto simple = simpleTypeOf(update.status)) {
        item.kind = SimpleUpdateModel{*simple};
        return item;
    }
    if (const auto user = userTypeOf(update.status)) {
        // A user update without a source is logged but still shown. The source is then set to an
        // empty string, so every item of this kind holds a value, and an absent source and an
        // empty one give equal items.
        if (!item.sourceId || item.sourceId->isEmpty()) {
            Logger::instance().log(QStringLiteral("SimpleUserUpdateModel of {type} created with empty sourceId"),
                                   {QStringLiteral("SimpleUserUpdateType.") + QLatin1String(userTypeName(*user))},
                                   AppLogLevel::error);
            item.sourceId = QString();
        }
        item.kind = SimpleUserUpdateModel{*user};
        return item;
    }
    switch (update.status) {
    case Status::delayed: {
        // The delay exists only in the custom data, so without it there is nothing to show and the
        // update is dropped.
        const auto data = customDataOf<DelayedStatusData>(update, "New delayed update has no custom data.");
        if (!data)
            return std::nullopt;
        item.kind = DelayedUpdateModel{data->delayInSeconds};
        return item;
    }
    case Status::sending: {
        const auto data = customDataOf<SendingStatusData>(update, "Sending update has no custom data.");
        if (!data)
            return std::nullopt;
        // The names are converted one by one from UTF-8, keeping the server's order, and the
        // filled model is then moved into the item.
        SendingUpdateModel sending{.escalationLevel = data->escalationLevel};
        for (const std::string &name : data->recipients)
            sending.recipients.append(text(name));
        item.kind = std::move(sending);
        return item;
    }
    case Status::undeliverable: {
        const auto data = customDataOf<UndeliverableStatusData>(update, "Undeliverable update has no custom data.");
        if (!data)
            return std::nullopt;
        item.kind = UndeliverableUpdateModel{data->reason};
        return item;
    }
    // Reached by a status that neither mapping helper nor a case above handles; it is logged by
    // name and dropped.
    default:
        return failed(update, unknownStatus(update));
    }
}
