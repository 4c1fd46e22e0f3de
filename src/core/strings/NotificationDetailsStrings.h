#pragma once

// Texts of the notification details, its content views and its update history, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_NOTIFICATION_DETAILS_STRINGS(TEXT, PLURAL, FORMAT) \
    /* Notification details: actions and the latest-status line */                                                    \
    TEXT(acceptAction, "Accept", "Aceptar")                                                                           \
    TEXT(escalateAction, "Escalate", "Escalar")                                                                       \
    TEXT(moreAction, "More", "Más")                                                                                   \
    TEXT(resetAction, "Reset", "Restablecer")                                                                         \
    TEXT(completeAction, "Complete", "Completar")                                                                     \
    TEXT(unableToAcceptNotification, "Unable to accept the notification", "No se puede aceptar la notificación")      \
    TEXT(unableToEscalateNotification, "Unable to escalate the notification", "No se puede escalar la notificación")  \
    TEXT(unableToResetNotification, "Unable to reset the notification", "No se puede restablecer la notificación")    \
    TEXT(unableToCompleteNotification, "Unable to complete the notification", "No se puede completar la notificación") \
    TEXT(cannotActOnHiddenNotification, "Cannot act upon a notification that is not visible", "No se puede actuar sobre una notificación que no es visible") \
    TEXT(notificationAcceptedBy, "Accepted by", "Aceptado por")                                                       \
    PLURAL(acceptedByUserCount, "Accepted by 1 user", "Accepted by {count} users", "Aceptado por 1 usuario", "Aceptado por {count} usuarios") \
    TEXT(escalationLevelLabel, "Level", "Nivel")                                                                      \
    TEXT(notificationInactive, "Inactive", "Inactivo")                                                                \
    TEXT(notificationStatusUnknown, "Status Unknown", "Estado Desconocido")                                           \
    TEXT(notificationUndeliverable, "Undeliverable", "No Entregable")                                                 \
    TEXT(viewHistory, "View History", "Ver Historial")                                                                \
    /* Notification content */                                                                                        \
    TEXT(unknownNotificationType, "Unknown notification type", "Unknown notification type")                           \
    TEXT(labReportResultLabel, "Result:", "Resultado:")                                                               \
    TEXT(labNormalRange, "Normal Range:", "Rango Normal:")                                                            \
    TEXT(measuredValues, "Measured values", "Valores medidos")                                                        \
    TEXT(labValueHigh, "High", "Alto")                                                                                \
    TEXT(labValueLow, "Low", "Bajo")                                                                                  \
    TEXT(measuredValueOutOfRange, "Out of range", "Fuera de rango")                                                   \
    /* Notification update history */                                                                                 \
    TEXT(unableToLoadNotificationHistory, "Unable to load notification history", "No se puede cargar el historial de notificaciones") \
    TEXT(historySummary, "Summary", "Resumen")                                                                        \
    TEXT(historyAll, "All", "Todo")                                                                                   \
    TEXT(historyCreated, "Created", "Creado")                                                                         \
    TEXT(historyDisabled, "Disabled by configuration", "Deshabilitado por configuración")                             \
    TEXT(historySilenced, "Acknowledeged at the source", "Reconocido en la fuente")                                   \
    TEXT(historyEscalatedNoUsers, "Escalated due to no users available", "Escalado debido a que no hay usuarios disponibles") \
    TEXT(historyEscalatedNotDelivered, "Escalated due to no delivery", "Escalado debido a no entrega")                \
    TEXT(historyEscalatedTimed, "Timed escalation", "Escalación programada")                                          \
    TEXT(historyExpired, "Expired", "Expirado")                                                                       \
    TEXT(historyEnded, "The notification has ended at the source", "La notificación ha finalizado en la fuente")      \
    TEXT(historyDeliveredTo, "Delivered to", "Entregado a")                                                           \
    TEXT(historyViewedBy, "Viewed by", "Visto por")                                                                   \
    TEXT(historyEscalatedBy, "Escalated by", "Escalado por")                                                          \
    TEXT(historyDismissedBy, "Dismissed by", "Descartado por")                                                        \
    TEXT(historyCompletedBy, "Completed by", "Completado por")                                                        \
    TEXT(historyResetBy, "Reset by", "Restablecido por")                                                              \
    FORMAT(historyConfiguredDelay, (const QString &duration), (duration), "Configured delay of {duration}", "Retraso configurado de {duration}") \
    PLURAL(historyDelayMinutes, "1 minute", "{count} minutes", "1 minuto", "{count} minutos")                         \
    FORMAT(historyDelaySeconds, (qint64 count), (count), "{count} seconds", "{count} segundos")                       \
    TEXT(historySendingTo, "Sending to", "Enviando a")                                                                \
    /* Update history summary */                                                                                      \
    FORMAT(deliverySummaryLevel, (qint64 level), (level), "Level {level}", "Nivel {level}")                           \
    TEXT(recipientSending, "Sending", "Enviando")                                                                     \
    TEXT(recipientDelivered, "Delivered", "Entregado")                                                                \
    TEXT(recipientViewed, "Viewed", "Visto")                                                                          \
    TEXT(recipientEscalated, "Escalated", "Escalado")                                                                 \
    TEXT(recipientAccepted, "Accepted", "Aceptado")
