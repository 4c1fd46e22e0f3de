/*
 * Gives history items their view type, equality and order; the last two both build on the view
 * type, which is read from the kind the item holds.
 */
#include "screens/notificationhistory/StatusUpdateItemModel.h"

StatusUpdateViewType StatusUpdateItemModel::viewType() const
{
    // The cases follow the order of the alternatives in Kind, which differs from the enum's: index
    // 1 is simpleUserUpdate, whose number is 3. A plain cast would be wrong.
    switch (kind.index()) {
    case 0:
        return StatusUpdateViewType::simpleUpdate;
    case 1:
        return StatusUpdateViewType::simpleUserUpdate;
    case 2:
        return StatusUpdateViewType::delayed;
    case 3:
        return StatusUpdateViewType::sending;
    case 4:
        return StatusUpdateViewType::undeliverable;
    default:
        return StatusUpdateViewType::deliverySummary;
    }
}

bool StatusUpdateItemModel::operator==(const StatusUpdateItemModel &other) const
{
    if (viewType() != other.viewType() || time != other.time || sourceId != other.sourceId
        || locationLevel != other.locationLevel)
        return false;
    if (const auto *summary = as<RecipientDeliverySummaryModel>()) {
        // Cannot be null, since equal view types were established above.
        const auto *otherSummary = other.as<RecipientDeliverySummaryModel>();
        return summary->escalationLevel == otherSummary->escalationLevel
               && summary->recipients == otherSummary->recipients;
    }
    return true;
}

int StatusUpdateItemModel::compareTo(const StatusUpdateItemModel &other) const
{
    if (time != other.time)
        return time < other.time ? -1 : 1;
    // For example, delayed (1) against sending (4) gives -3, so delayed comes first.
    return int(viewType()) - int(other.viewType());
}
