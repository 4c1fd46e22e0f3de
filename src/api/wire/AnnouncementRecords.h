#pragma once

// Notification-service record of one public announcement of a location.

#include "api/wire/WireRecord.h"

// `categoryId` is the category id that MyNotificationDto carries as `cat`.
#define KORIMBA_PUBLIC_ANNOUNCEMENT_ITEM_DTO_FIELDS(F) \
    F(Text, id)                                          \
    F(Text, categoryId)                                  \
    F(Text, title)                                       \
    F(Text, message)                                     \
    F(DateTime, time)
KORIMBA_WIRE_RECORD(PublicAnnouncementItemDto, KORIMBA_PUBLIC_ANNOUNCEMENT_ITEM_DTO_FIELDS)
