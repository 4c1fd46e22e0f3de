#pragma once

// Unified-consumer records: the simple notification that the program posts itself
// (code alerts, public announcements).

#include "api/wire/WireRecord.h"

// How the consumer finds the target; the program sets only `locationId`.
#define KORIMBA_LOCATION_MATCH_DETAILS_DTO_FIELDS(F) \
    F(OptText, patientId)                              \
    F(OptText, mrn)                                    \
    F(OptText, ssn)                                    \
    F(OptText, alternateId)                            \
    F(OptText, locationId)                             \
    F(OptText, enterprise)                             \
    F(OptText, facilityName)                           \
    F(OptText, unitName)                               \
    F(OptText, roomName)                               \
    F(OptText, sectionName)                            \
    F(OptText, firstName)                              \
    F(OptText, lastName)                               \
    F(OptText, dateOfBirth)
KORIMBA_WIRE_WRITE_ONLY_RECORD(LocationMatchDetailsDto, KORIMBA_LOCATION_MATCH_DETAILS_DTO_FIELDS)

// `id` is a fresh version 4 UUID; `time` is left to the server (the program sends null);
// `message` is null for a code alert whose message was never typed.
#define KORIMBA_SOURCE_SIMPLE_NOTIFICATION_DTO_FIELDS(F)     \
    F(Record<LocationMatchDetailsDto>, locationMatchDetails) \
    F(Text, id)                                              \
    F(Text, title)                                           \
    F(Text, categoryId)                                      \
    F(OptDateTime, time)                                     \
    F(OptText, message)
KORIMBA_WIRE_WRITE_ONLY_RECORD(SourceSimpleNotificationDto, KORIMBA_SOURCE_SIMPLE_NOTIFICATION_DTO_FIELDS)
