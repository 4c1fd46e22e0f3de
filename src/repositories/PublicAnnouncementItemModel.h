#pragma once

#include "api/wire/AnnouncementRecords.h"
#include "api/wire/WireDateTime.h"

#include <QString>

// One announcement of a location's list, oldest first by compareTo.
struct PublicAnnouncementItemModel
{
    QString categoryId;
    QString title;
    QString message;
    WireDateTime time;

    static PublicAnnouncementItemModel fromDto(const PublicAnnouncementItemDto &dto);

    // By time, earlier first: negative, 0 or positive.
    int compareTo(const PublicAnnouncementItemModel &other) const;

    bool operator==(const PublicAnnouncementItemModel &) const = default;
};
