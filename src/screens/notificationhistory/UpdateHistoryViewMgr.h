#pragma once

#include "api/wire/UpdateStatusRecords.h"
#include "core/StatefulListManager.h"
#include "screens/notificationhistory/StatusUpdateItemModel.h"

#include <QList>
#include <vector>

// Holds a notification's converted updates and publishes what the sheet
// lists: all of the shown level (and of the whole notification), or their
// summary with one card per sending.
class UpdateHistoryViewMgr
{
public:
    UpdateHistoryViewMgr();

    StatefulListManager<StatusUpdateItemModel> displayedList;

    // Replaces the held updates; an entry that cannot be read is left out
    // (its reason is logged) and the others show.
    void setUpdates(const std::vector<HistoryUpdateStatusDto> &entries);
    // Adds one live update unless an equal item is held already.
    void addUpdate(const MyNotificationUpdateDto &update, NotificationLocationLevel level);
    void setLocationLevel(NotificationLocationLevel level);
    void switchToViewType(HistoryViewType viewType);
    void setError(const QString &text, int statusCode);
    void setLoading();
    void dispose();

    HistoryViewType viewType() const { return _viewType; }
    NotificationLocationLevel locationLevel() const { return _locationLevel; }
    const QList<StatusUpdateItemModel> &updates() const { return _updates; }

    // The summary of held updates: user updates folded into the cards of the
    // sendings they belong to.
    static QList<StatusUpdateItemModel> summaryOf(const QList<StatusUpdateItemModel> &updates,
                                                  NotificationLocationLevel level);

private:
    void _refresh();
    bool _shows(const StatusUpdateItemModel &item) const;

    HistoryViewType _viewType = HistoryViewType::summary;
    NotificationLocationLevel _locationLevel = NotificationLocationLevel::all;
    QList<StatusUpdateItemModel> _updates;
    // Set once a load has ended, so that an empty history shows as empty.
    bool _loaded = false;
};
