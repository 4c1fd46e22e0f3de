/*
 * Converts an announcement from its wire record to Qt strings and orders announcements by time.
 */
#include "repositories/PublicAnnouncementItemModel.h"

PublicAnnouncementItemModel PublicAnnouncementItemModel::fromDto(const PublicAnnouncementItemDto &dto)
{
    return {.categoryId = QString::fromStdString(dto.categoryId),
            .title = QString::fromStdString(dto.title),
            .message = QString::fromStdString(dto.message),
            .time = dto.time};
}

int PublicAnnouncementItemModel::compareTo(const PublicAnnouncementItemModel &other) const
{
    const auto mine = time.microsecondsSinceEpoch();
    const auto theirs = other.time.microsecondsSinceEpoch();
    // Gives the sign, not the difference: one hour is 3,600,000,000 microseconds, more than a
    // 32-bit int holds.
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}
