/*
 * Keeps the converted updates of one notification and publishes the view of them that the sheet
 * asks for. Each setter changes one piece of state (the updates, the level or the view type) and
 * then calls _refresh, which rebuilds the whole published list from that state. The summary view
 * goes through summaryOf, a pure function of the list and a level; the other view is a plain
 * filter. Errors and loading go straight to displayedList and leave the held updates as they are,
 * so a later _refresh publishes them again.
 */
#include "screens/notificationhistory/UpdateHistoryViewMgr.h"

#include "screens/notificationhistory/StatusUpdateConverter.h"

#include <algorithm>

namespace {

// An item marked all belongs to every level, but not the reverse: with all as the shown level, an
// item of one particular level is hidden.
bool levelShown(NotificationLocationLevel itemLevel, NotificationLocationLevel shown)
{
    return itemLevel == shown || itemLevel == NotificationLocationLevel::all;
}

void sortByItemOrder(QList<StatusUpdateItemModel> &items)
{
    // Stable, so items that compareTo ranks as equal keep the order they came in.
    std::stable_sort(items.begin(), items.end(),
                     [](const StatusUpdateItemModel &a, const StatusUpdateItemModel &b) { return a.compareTo(b) < 0; });
}

struct SummaryBuilder
{
    QDateTime time;
    qint64 escalationLevel = 0;
    QList<RecipientCurrentStatusModel> recipients; // in insertion order, one per name

    RecipientCurrentStatusModel *find(const QString &name)
    {
        for (auto &entry : recipients) {
            if (entry.recipient == name)
                return &entry;
        }
        return nullptr;
    }
};

// No value means the update changes no recipient's status; summaryOf then keeps it as a card of
// its own.
std::optional<RecipientStatus> recipientStatusOf(SimpleUserUpdateType type)
{
    switch (type) {
    case SimpleUserUpdateType::delivered:
        return RecipientStatus::delivered;
    case SimpleUserUpdateType::viewed:
        return RecipientStatus::viewed;
    case SimpleUserUpdateType::accepted:
        return RecipientStatus::accepted;
    case SimpleUserUpdateType::escalatedByUser:
        return RecipientStatus::escalated;
    default:
        return std::nullopt;
    }
}

} // namespace

UpdateHistoryViewMgr::UpdateHistoryViewMgr() = default;

void UpdateHistoryViewMgr::setUpdates(const std::vector<HistoryUpdateStatusDto> &entries)
{
    QList<StatusUpdateItemModel> converted;
    converted.reserve(qsizetype(entries.size()));
    for (const HistoryUpdateStatusDto &entry : entries) {
        if (auto item = StatusUpdateConverter::convert(entry.update, entry.locationLevel))
            converted.append(std::move(*item));
    }
    // The order matters beyond display: summaryOf matches a user update only with sendings that
    // stand before it in this list.
    sortByItemOrder(converted);
    _updates = std::move(converted);
    _loaded = true;
    _refresh();
}

void UpdateHistoryViewMgr::addUpdate(const MyNotificationUpdateDto &update, NotificationLocationLevel level)
{
    auto item = StatusUpdateConverter::convert(update, level);
    if (!item || _updates.contains(*item))
        return;
    // Goes to the end without sorting, so summaryOf applies it after everything already held. A
    // non-empty list also gets past the guard in _refresh, so a live update shows even before the
    // first load.
    _updates.append(std::move(*item));
    _refresh();
}

void UpdateHistoryViewMgr::setLocationLevel(NotificationLocationLevel level)
{
    _locationLevel = level;
    _refresh();
}

void UpdateHistoryViewMgr::switchToViewType(HistoryViewType viewType)
{
    _viewType = viewType;
    _refresh();
}

void UpdateHistoryViewMgr::setError(const QString &text, int statusCode)
{
    displayedList.setError(text, statusCode);
}

void UpdateHistoryViewMgr::setLoading()
{
    displayedList.setLoading();
}

void UpdateHistoryViewMgr::dispose()
{
    displayedList.dispose();
}

bool UpdateHistoryViewMgr::_shows(const StatusUpdateItemModel &item) const
{
    return levelShown(item.locationLevel, _locationLevel);
}

void UpdateHistoryViewMgr::_refresh()
{
    // Before the first load nothing is known: the list keeps its progress.
    // A loaded history without updates is an empty list, not endless progress.
    if (_updates.isEmpty() && !_loaded)
        return;
    if (_viewType == HistoryViewType::summary) {
        displayedList.set(summaryOf(_updates, _locationLevel));
        return;
    }
    QList<StatusUpdateItemModel> shown;
    for (const auto &item : _updates) {
        if (_shows(item))
            shown.append(item);
    }
    displayedList.set(shown);
}

QList<StatusUpdateItemModel> UpdateHistoryViewMgr::summaryOf(const QList<StatusUpdateItemModel> &updates,
                                                             NotificationLocationLevel level)
{
    QList<StatusUpdateItemModel> taken;
    std::vector<SummaryBuilder> builders;
    for (const StatusUpdateItemModel &item : updates) {
        if (!levelShown(item.locationLevel, level))
            continue;
        if (const auto *sending = item.as<SendingUpdateModel>()) {
            SummaryBuilder builder{.time = item.time, .escalationLevel = sending->escalationLevel};
            for (const QString &name : sending->recipients) {
                // A name listed twice in one sending gets one entry, since find returns the first
                // match and a second could never be updated.
                if (!builder.find(name))
                    builder.recipients.append({.time = item.time, .status = RecipientStatus::waiting, .recipient = name});
            }
            builders.push_back(std::move(builder));
            continue;
        }
        if (const auto *user = item.as<SimpleUserUpdateModel>()) {
            if (const auto status = recipientStatusOf(user->type)) {
                const QString name = item.sourceId.value_or(QString());
                // Searched from the back, so only the latest sending that names the recipient
                // changes. With sending 1 to A and B and sending 2 to A, "viewed" by A marks
                // sending 2, while "viewed" by B passes over it and marks sending 1.
                for (auto it = builders.rbegin(); it != builders.rend(); ++it) {
                    if (RecipientCurrentStatusModel *entry = it->find(name)) {
                        *entry = {.time = item.time, .status = *status, .recipient = name};
                        break;
                    }
                }
                // Also reached when no sending names the recipient: such an update is dropped and
                // gets no card.
                continue;
            }
        }
        taken.append(item);
    }
    for (SummaryBuilder &builder : builders) {
        std::stable_sort(builder.recipients.begin(), builder.recipients.end(),
                         [](const auto &a, const auto &b) { return a.recipient < b.recipient; });
        // The card takes the time of its sending, not of the last status, so it keeps its place as
        // answers come in. The recipients are moved out, which leaves the builder spent.
        taken.append(StatusUpdateItemModel{
            .time = builder.time,
            .locationLevel = NotificationLocationLevel::all,
            .kind = RecipientDeliverySummaryModel{builder.escalationLevel, std::move(builder.recipients)}});
    }
    sortByItemOrder(taken);
    return taken;
}
