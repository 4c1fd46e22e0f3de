#pragma once

// History-module records of a notification's content: the common data, the entries of
// a location's history, the content of the four notification types and the answer
// that tells a notification's type. A content is read in two steps: NotificationTypeDto
// first, then the record of that type.

#include "api/wire/HistoryEnums.h"
#include "api/wire/WireRecord.h"

#define KORIMBA_BASE_DATA_DTO_FIELDS(F)          \
    F(Text, id)                                    \
    F(Text, categoryId)                            \
    F(Enum<HistoryNotificationType>, type)         \
    F(Text, title)                                 \
    F(Text, locationId)                            \
    F(Text, locationName)                          \
    F(Enum<HistoryLocationType>, locationType)     \
    F(DateTime, time)
KORIMBA_WIRE_RECORD(BaseDataDto, KORIMBA_BASE_DATA_DTO_FIELDS)

// BaseDataDto without the location, and `time` before `title`.
#define KORIMBA_BASE_NOTIFICATION_DATA_DTO_FIELDS(F) \
    F(Text, id)                                        \
    F(Text, categoryId)                                \
    F(Enum<HistoryNotificationType>, type)             \
    F(DateTime, time)                                  \
    F(Text, title)
KORIMBA_WIRE_RECORD(BaseNotificationDataDto, KORIMBA_BASE_NOTIFICATION_DATA_DTO_FIELDS)

// In the content records `notificationType` is optional: an unknown value reads as none.
#define KORIMBA_SIMPLE_NOTIFICATION_DTO_FIELDS(F)          \
    F(OptEnum<HistoryNotificationType>, notificationType)    \
    F(Record<BaseDataDto>, baseData)                         \
    F(OptText, message)                                      \
    F(OptText, patientId)                                    \
    F(OptText, patientName)
KORIMBA_WIRE_RECORD(SimpleNotificationDto, KORIMBA_SIMPLE_NOTIFICATION_DTO_FIELDS)

#define KORIMBA_LAB_RESULT_RANGE_VALUE_DTO_FIELDS(F) \
    F(Text, name)                                      \
    F(Real, value)                                     \
    F(Real, lowerLimit)                                \
    F(Real, upperLimit)                                \
    F(Text, unit)
KORIMBA_WIRE_RECORD(LabResultRangeValueDto, KORIMBA_LAB_RESULT_RANGE_VALUE_DTO_FIELDS)

#define KORIMBA_LAB_REPORT_DATA_DTO_FIELDS(F)  \
    F(Enum<LabReportNotable>, labReportValue)    \
    F(List<LabResultRangeValueDto>, rangeResults)
KORIMBA_WIRE_RECORD(LabReportDataDto, KORIMBA_LAB_REPORT_DATA_DTO_FIELDS)

#define KORIMBA_LAB_REPORT_NOTIFICATION_DTO_FIELDS(F)      \
    F(OptEnum<HistoryNotificationType>, notificationType)    \
    F(Record<BaseDataDto>, baseData)                         \
    F(Text, patientId)                                       \
    F(Text, patientName)                                     \
    F(Record<LabReportDataDto>, data)
KORIMBA_WIRE_RECORD(LabReportNotificationDto, KORIMBA_LAB_REPORT_NOTIFICATION_DTO_FIELDS)

// Every value is text as the server formats it; `hexColor` is six or eight hex digits,
// optionally after "#".
#define KORIMBA_NUMERIC_VALUE_DTO_FIELDS(F) \
    F(Text, label)                            \
    F(Text, low)                              \
    F(Text, high)                             \
    F(Text, value)                            \
    F(Text, hexColor)                         \
    F(OptBool, isError)
KORIMBA_WIRE_RECORD(NumericValueDto, KORIMBA_NUMERIC_VALUE_DTO_FIELDS)

#define KORIMBA_PATIENT_ALARM_DATA_DTO_FIELDS(F) \
    F(Enum<PatientAlarmType>, type)                \
    F(List<NumericValueDto>, numericValues)        \
    F(Text, alarmColorHex)                         \
    F(Text, alarmText)
KORIMBA_WIRE_RECORD(PatientAlarmDataDto, KORIMBA_PATIENT_ALARM_DATA_DTO_FIELDS)

#define KORIMBA_PATIENT_ALARM_NOTIFICATION_DTO_FIELDS(F)   \
    F(OptEnum<HistoryNotificationType>, notificationType)    \
    F(Record<BaseDataDto>, baseData)                         \
    F(Text, patientId)                                       \
    F(Text, patientName)                                     \
    F(Record<PatientAlarmDataDto>, data)
KORIMBA_WIRE_RECORD(PatientAlarmNotificationDto, KORIMBA_PATIENT_ALARM_NOTIFICATION_DTO_FIELDS)

// The notice that another notification could not be delivered.
#define KORIMBA_UNDELIVERABLE_NOTIFICATION_DTO_FIELDS(F)         \
    F(Record<BaseDataDto>, baseData)                               \
    F(Enum<UndeliverableReason>, reason)                           \
    F(Text, undeliveredNotificationId)                             \
    F(Enum<HistoryNotificationType>, undeliveredNotificationType)
KORIMBA_WIRE_RECORD(UndeliverableNotificationDto, KORIMBA_UNDELIVERABLE_NOTIFICATION_DTO_FIELDS)

#define KORIMBA_NOTIFICATION_TYPE_DTO_FIELDS(F) F(Enum<HistoryNotificationType>, type)
KORIMBA_WIRE_RECORD(NotificationTypeDto, KORIMBA_NOTIFICATION_TYPE_DTO_FIELDS)
