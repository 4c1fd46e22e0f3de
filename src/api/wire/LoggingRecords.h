#pragma once

// Logging-service records: one log entry as the logging manager uploads it.

#include "api/wire/WireEnum.h"
#include "api/wire/WireRecord.h"

// Only written; the program knows no other levels.
#define KORIMBA_LOG_LEVEL_MEMBERS(M) M(information, 2) M(warning, 3) M(error, 4) M(critical, 5)
KORIMBA_WIRE_ENUM(LogLevel, logLevel, KORIMBA_LOG_LEVEL_MEMBERS)

// `message` is the template with named placeholders in braces, `messageArgs` their
// values in placeholder order.
#define KORIMBA_TELEMETRY_LOG_DTO_FIELDS(F) \
    F(Text, message)                          \
    F(TextList, messageArgs)                  \
    F(Enum<LogLevel>, logLevel)
KORIMBA_WIRE_WRITE_ONLY_RECORD(TelemetryLogDto, KORIMBA_TELEMETRY_LOG_DTO_FIELDS)
