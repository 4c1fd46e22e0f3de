#pragma once

// Texts of the active notification list, the full-screen view and a location's notifications, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_NOTIFICATION_LIST_STRINGS(TEXT, PLURAL, FORMAT)                                                       \
    /* Active notification list */                                                                                   \
    TEXT(allCaughtUp, "You are all caught up!", "¡Estás al día!")                                                    \
    TEXT(awaitingResponse, "Awaiting Response", "Esperando Respuesta")                                               \
    TEXT(myResponsibilities, "My Responsibilities", "Mis Responsabilidades")                                         \
    TEXT(notificationRowAccepted, "Accepted", "Aceptada")                                                            \
                                                                                                                     \
    /* Location notifications */                                                                                     \
    TEXT(noActiveNotifications, "No active notifications", "No hay notificaciones activas")                          \
    TEXT(showFullHistory, "Show Full History", "Mostrar Historial Completo")                                         \
    TEXT(noLocationNotifications, "No notifications available for this location",                                    \
         "No hay notificaciones disponibles para esta ubicación")                                                    \
    TEXT(fullNotificationHistory, "Full Notification History", "Historial Completo de Notificaciones")
