/*
 * Keeps the interface texts in a macro that takes three other macros and applies one of them to
 * each entry. Whoever expands the list decides what an entry turns into: an abstract getter, an
 * override for one language, a QML property or method, a compile-time check or a row in a name
 * lookup. One new line here therefore reaches all of these at once, and it must make sense in each
 * of them. Values from the program enter a text only through the helpers of AppStrings.
 */
#pragma once

// Every user-visible text of the program, in English and Spanish: one line per text.
//
//     TEXT(name, "English", "Spanish")
//         a fixed text: AppStrings::name()
//     PLURAL(name, "English one", "English other", "Spanish one", "Spanish other")
//         a count: AppStrings::name(qint64 count); the "one" form for a count of exactly 1,
//         else the "other" form, in which "{count}" stands for the count in plain digits
//     FORMAT(name, (parameters), (argument names), "English", "Spanish")
//         a text with values: AppStrings::name(parameters); "{argument}" in the texts stands
//         for that argument's text. Example:
//         FORMAT(acceptedBy, (const QString &user), (user), "Accepted by {user}", "Aceptada por {user}")
//
// Both languages are required by the macro's arity, so a missing translation does not compile;
// AppStrings.cpp also rejects empty texts and placeholders that a text lacks. The names become
// C++ getters and the properties (texts) and methods (plurals, formats) of the QML singleton
// AppStrings, so they must be lower camel case and distinct.
//
// Keep the entries of one screen or helper together; each line but the last ends in a backslash.
// The screens of larger areas keep their texts in core/strings/, one file per area.

#include "core/strings/AnnouncementStrings.h"
#include "core/strings/ConfigScreenStrings.h"
#include "core/strings/LocationScreenStrings.h"
#include "core/strings/NotificationDetailsStrings.h"
#include "core/strings/NotificationListStrings.h"
#include "core/strings/ProfileStrings.h"

// The whole list is one logical line, so remarks inside it must be block comments; a line comment
// would swallow the entries after it. Parameter and argument lists stand in parentheses so that
// their commas do not split the entry, as in alertOfCount. A long text may be written as adjacent
// literals, as in sessionNotKept, which the language joins. The area lists at the end receive the
// same three macros, so an expansion covers their entries too. A TEXT name is also the key for
// AppStrings::textByName, so renaming it changes that lookup.
#define KORIMBA_APP_STRINGS(TEXT, PLURAL, FORMAT)                                                                     \
    /* Common */                                                                                                     \
    TEXT(add, "Add", "Agregar")                                                                                      \
    TEXT(close, "Close", "Cerrar")                                                                                   \
    TEXT(reminder, "Reminder", "Recordatorio")                                                                       \
    TEXT(unknown, "Unknown", "Desconocido")                                                                          \
    TEXT(systemError, "System error", "Error del sistema")                                                          \
    TEXT(back, "Back", "Atrás")                                                                                      \
    TEXT(openMenu, "Menu", "Menú")                                                                                   \
    TEXT(edit, "Edit", "Editar")                                                                                     \
    TEXT(clear, "Clear", "Borrar")                                                                                   \
    TEXT(clearSearch, "Clear search", "Borrar búsqueda")                                                             \
    TEXT(refresh, "Refresh", "Actualizar")                                                                           \
    FORMAT(moreInformationAbout, (const QString &what), (what), "More information: {what}",                          \
           "Más información: {what}")                                                                                \
    FORMAT(decrease, (const QString &what), (what), "Decrease {what}", "Disminuir {what}")                           \
    FORMAT(increase, (const QString &what), (what), "Increase {what}", "Aumentar {what}")                           \
    TEXT(showPassword, "Show password", "Mostrar contraseña")                                                        \
    TEXT(hidePassword, "Hide password", "Ocultar contraseña")                                                        \
    FORMAT(removeRole, (const QString &role), (role), "Remove role {role}", "Quitar rol {role}")                     \
    TEXT(previousMonth, "Previous month", "Mes anterior")                                                            \
    TEXT(nextMonth, "Next month", "Mes siguiente")                                                                   \
    TEXT(play, "Play", "Reproducir")                                                                                 \
    TEXT(pause, "Pause", "Pausa")                                                                                    \
    TEXT(stop, "Stop", "Detener")                                                                                    \
    TEXT(soundPosition, "Position", "Posición")                                                                      \
                                                                                                                     \
    /* Root screen, messages and theme */                                                                            \
    TEXT(appTitle, "Korimba", "Korimba")                                                                             \
    TEXT(errorOccurred, "An error occurred", "Ocurrió un error")                                                     \
    FORMAT(snackbarBacklogSkipped, (qint64 count), (count),                                                          \
           "Too many snackbar notifications. Skipping {count} messages.",                                            \
           "Too many snackbar notifications. Skipping {count} messages.")                                            \
    TEXT(lostConnectionBanner, "Lost connection to the notification service",                                        \
         "Conexión perdida con el servicio de notificaciones")                                                       \
    TEXT(disconnectedTitle, "Disconnected", "Desconectada")                                                          \
    TEXT(dismiss, "Dismiss", "Descartar")                                                                            \
    TEXT(appearance, "Appearance", "Apariencia")                                                                     \
    TEXT(themeModeSystem, "System", "Sistema")                                                                       \
    TEXT(themeModeLight, "Light", "Claro")                                                                           \
    TEXT(themeModeDark, "Dark", "Oscuro")                                                                            \
                                                                                                                     \
    /* Shared screen components */                                                                                   \
    TEXT(cancel, "Cancel", "Cancelar")                                                                               \
    TEXT(retry, "Retry", "Reintentar")                                                                               \
    TEXT(networkErrorTitle, "Network error", "Error de red")                                                         \
    TEXT(networkErrorDefaultMessage, "We're having trouble connecting. Please try again.",                           \
         "Estamos teniendo problemas para conectar. Por favor, inténtalo de nuevo.")                                 \
    FORMAT(networkErrorStatusCode, (qint64 code), (code), "Status Code: {code}", "Código de Estado: {code}")         \
                                                                                                                     \
    /* Not-found screen and the route failures it shows */                                                           \
    TEXT(pageNotFoundMessage, "The path to this page is obscured, as are many truths in life.",                      \
         "El camino a esta página está oculto, como muchas verdades en la vida.")                                    \
    TEXT(goHome, "Go Home", "Ir a Inicio")                                                                           \
    FORMAT(invalidNotificationType, (const QString &value), (value), "Invalid notification type: {value}",           \
           "Invalid notification type: {value}")                                                                     \
    FORMAT(invalidSoundId, (const QString &value), (value), "Sound ID is not a valid number: {value}",               \
           "Sound ID is not a valid number: {value}")                                                                \
                                                                                                                     \
    /* Relative times */                                                                                             \
    TEXT(timeAgoNow, "Now", "Ahora")                                                                                 \
    FORMAT(timeAgoSeconds, (qint64 count), (count), "{count} seconds ago", "hace {count} segundos")                  \
    PLURAL(timeAgoMinutes, "1 minute ago", "{count} minutes ago", "hace 1 minuto", "hace {count} minutos")           \
    PLURAL(timeAgoHours, "1 hour ago", "{count} hours ago", "hace 1 hora", "hace {count} horas")                     \
    PLURAL(timeAgoDays, "1 day ago", "{count} days ago", "hace 1 día", "hace {count} días")                          \
    PLURAL(timeAgoWeeks, "1 week ago", "{count} weeks ago", "hace 1 semana", "hace {count} semanas")                 \
    PLURAL(timeAgoMonths, "1 month ago", "{count} months ago", "hace 1 mes", "hace {count} meses")                   \
    PLURAL(timeAgoYears, "1 year ago", "{count} years ago", "hace 1 año", "hace {count} años")                       \
                                                                                                                     \
    /* Built-in notification categories */                                                                           \
    TEXT(categoryUnknown, "Unknown Category", "Categoría Desconocida")                                               \
    TEXT(categoryAllNotifications, "All Notification", "Todas las Notificaciones")                                   \
    TEXT(categorySystemStatus, "System Status", "Estado del Sistema")                                                \
    TEXT(categoryDatabaseDown, "Database Down", "Base de Datos Caída")                                               \
    TEXT(categoryNatsServerDown, "<50% NATS Server Down (System OK)", "<50% Servidores NATS Caídos (Sistema OK)")    \
    TEXT(categoryConsumerEndpointDown, "Consumer Endpoint Down", "Punto Final del Consumidor Caído")                  \
    TEXT(categoryUnifiedConsumerDown, "Unified Consumer Down", "Consumidor Unificado Caído")                          \
    TEXT(categoryTooManyErrors, "Too Many Errors", "Demasiados Errores")                                             \
    TEXT(categoryTooManyWarnings, "Too Many Warnings", "Demasiadas Advertencias")                                    \
    TEXT(categoryPatientAlarms, "Patient Alarm", "Alarma de Paciente")                                               \
    TEXT(categoryRedAlarms, "Red Alarm", "Alarma Roja")                                                              \
    TEXT(categoryYellowAlarms, "Yellow Alarm", "Alarma Amarilla")                                                    \
    TEXT(categoryInopAlarms, "Inop Alarm", "Alarma Inop")                                                            \
    TEXT(categoryNurseCall, "Nurse Call", "Llamada de Enfermera")                                                    \
    TEXT(categoryLabReport, "Lab Report", "Informe de Laboratorio")                                                  \
    TEXT(categoryUndelivered, "Undelivered", "No Entregado")                                                         \
    TEXT(categoryCodeAlerts, "Code Alert", "Alerta de Código")                                                       \
    TEXT(categoryXtachyAlarms, "xTachy Alarm", "Alarma xTachy")                                                      \
    TEXT(categoryCodeBlue, "Code Blue", "Código Azul")                                                                \
    TEXT(categoryCodeRed, "Code Red", "Código Rojo")                                                                 \
    TEXT(categoryCodeYellow, "Code Yellow", "Código Amarillo")                                                       \
    TEXT(categoryCodeOrange, "Code Orange", "Código Naranja")                                                        \
    TEXT(categoryCodePink, "Code Pink", "Código Rosa")                                                               \
    TEXT(categoryCodeBrown, "Code Brown", "Código Marrón")                                                           \
    TEXT(categoryCodeSilver, "Code Silver", "Código Plata")                                                          \
    TEXT(categoryCodeBlack, "Code Black", "Código Negro")                                                            \
    TEXT(categoryCodeGreen, "Code Green", "Código Verde")                                                            \
    TEXT(categorySystemTimeDrift, "System Time Drift", "Desviación de Tiempo del Sistema")                           \
    TEXT(categoryPublicAnnouncement, "Public Announcement", "Anuncio Público")                                       \
                                                                                                                     \
    /* Category icon animations */                                                                                   \
    TEXT(animationTypeNone, "None", "Ninguna")                                                                       \
    TEXT(animationTypeWiggle, "Wiggle", "Agitar")                                                                    \
    TEXT(animationTypeSwing, "Swing", "Oscilar")                                                                     \
                                                                                                                     \
    /* Status-code phrases */                                                                                        \
    TEXT(statusCode400, "Bad Request", "Solicitud Incorrecta")                                                       \
    TEXT(statusCode401, "Unauthorized", "No Autorizado")                                                             \
    TEXT(statusCode402, "Payment Required", "Se Requiere Pago")                                                      \
    TEXT(statusCode403, "Forbidden", "Prohibido")                                                                    \
    TEXT(statusCode404, "The requested resource was not found", "El recurso solicitado no fue encontrado")           \
    TEXT(statusCode405, "Method Not Allowed", "Método No Permitido")                                                 \
    TEXT(statusCode406, "Not Acceptable", "No Aceptable")                                                            \
    TEXT(statusCode407, "Proxy Authentication Required", "Se Requiere Autenticación de Proxy")                       \
    TEXT(statusCode408, "Request Timeout", "Tiempo de Espera Agotado")                                               \
    TEXT(statusCode409, "Conflict", "Conflicto")                                                                     \
    TEXT(statusCode410, "Gone", "Eliminado")                                                                         \
    TEXT(statusCode411, "Length Required", "Longitud Requerida")                                                     \
    TEXT(statusCode412, "Precondition Failed", "Precondición Fallida")                                               \
    TEXT(statusCode413, "Payload Too Large", "Carga Útil Demasiado Grande")                                          \
    TEXT(statusCode414, "URI Too Long", "URI Demasiado Larga")                                                       \
    TEXT(statusCode415, "Unsupported Media Type", "Tipo de Medio No Soportado")                                      \
    TEXT(statusCode416, "Range Not Satisfiable", "Rango No Satisfactorio")                                           \
    TEXT(statusCode417, "Expectation Failed", "Expectativa Fallida")                                                 \
    TEXT(statusCode418, "I'm a teapot", "Soy una tetera")                                                            \
    TEXT(statusCode421, "Misdirected Request", "Solicitud Mal Dirigida")                                             \
    TEXT(statusCode422, "Unprocessable Entity", "Entidad No Procesable")                                             \
    TEXT(statusCode423, "Locked", "Bloqueado")                                                                       \
    TEXT(statusCode424, "Failed Dependency", "Fallo en la Dependencia")                                              \
    TEXT(statusCode426, "Upgrade Required", "Se Requiere Actualización")                                             \
    TEXT(statusCode428, "Precondition Required", "Precondición Requerida")                                           \
    TEXT(statusCode429, "Too Many Requests", "Demasiadas Solicitudes")                                               \
    TEXT(statusCode431, "Request Header Fields Too Large", "Campos de Cabecera Demasiado Grandes")                   \
    TEXT(statusCode451, "Unavailable For Legal Reasons", "No Disponible por Razones Legales")                        \
    TEXT(statusCode499, "Client Closed Request", "Solicitud Cerrada por el Cliente")                                 \
    TEXT(requestPathRefused, "Not sent: a name in this request (such as \".\" or \"..\") would change the address it goes to", \
         "No enviado: un nombre en esta solicitud (como \".\" o \"..\") cambiaría la dirección a la que va")             \
    TEXT(statusCode500, "Internal Server Error", "Error Interno del Servidor")                                       \
    TEXT(statusCode501, "Not Implemented", "No Implementado")                                                        \
    TEXT(statusCode502, "Bad Gateway", "Puerta de Enlace Incorrecta")                                                \
    TEXT(statusCode503, "Service Unavailable", "Servicio No Disponible")                                             \
    TEXT(statusCode504, "Gateway Timeout", "Tiempo de Espera de la Puerta de Enlace Agotado")                        \
    TEXT(statusCode505, "HTTP Version Not Supported", "Versión HTTP No Soportada")                                   \
    TEXT(statusCode506, "Variant Also Negotiates", "La Variante También Negocia")                                    \
    TEXT(statusCode507, "Insufficient Storage", "Almacenamiento Insuficiente")                                       \
    TEXT(statusCode508, "Loop Detected", "Bucle Detectado")                                                          \
    TEXT(statusCode510, "Not Extended", "No Extendido")                                                              \
    TEXT(statusCode511, "Network Authentication Required", "Se Requiere Autenticación de Red")                       \
                                                                                                                     \
    /* Lab report results */                                                                                         \
    TEXT(labReportNegative, "Negative", "Negativo")                                                                  \
    TEXT(labReportAbnormal, "Abnormal", "Anormal")                                                                   \
    TEXT(labReportPositive, "Positive", "Positivo")                                                                  \
    TEXT(labReportUnremarkable, "Unremarkable", "Sin Novedades")                                                     \
                                                                                                                     \
    /* Undelivered reasons */                                                                                        \
    TEXT(undeliveredNoValidLocationFound, "Unable to find the location associated with the notification",            \
         "No se puede encontrar la ubicación asociada con la notificación")                                          \
    TEXT(undeliveredNoSettingsFound, "Unable to find the notification settings for notification.",                   \
         "No se pueden encontrar las configuraciones de notificación para la notificación.")                        \
    TEXT(undeliveredEndOfEscalationChain, "Unable to deliver the notification to any end device",                    \
         "No se puede entregar la notificación a ningún dispositivo final")                                          \
                                                                                                                     \
    /* Location levels */                                                                                            \
    TEXT(locationLevelEnterprise, "Enterprise", "Empresa")                                                           \
    TEXT(locationLevelFacility, "Facility", "Instalación")                                                           \
    TEXT(locationLevelUnit, "Unit", "Unidad")                                                                        \
    TEXT(locationLevelRoom, "Room", "Habitación")                                                                    \
                                                                                                                     \
    /* Notification details data */                                                                                  \
    TEXT(viewStatusForSpecificLocation, "View status for specific location",                                         \
         "Ver estado para ubicación específica")                                                                     \
    TEXT(notificationServiceCommunicationFailed, "Communication with the notification service failed",               \
         "Falló la comunicación con el servicio de notificaciones")                                                  \
                                                                                                                     \
    /* Session */                                                                                                    \
    TEXT(sessionExpired, "Session expired. Please log in again.",                                                    \
         "Sesión expirada. Por favor, inicia sesión nuevamente.")                                                    \
    TEXT(loggedOutBySystem, "You have been logged out by the system", "El sistema te ha desconectado")                \
    TEXT(startupFailed, "Korimba could not start", "Korimba no pudo iniciarse")                                      \
    TEXT(sessionNotKept, "Your sign-in cannot be kept securely on this computer: you will have to sign in again "    \
         "after Korimba restarts.",                                                                                  \
         "Tu inicio de sesión no se puede guardar de forma segura en este equipo: tendrás que iniciar sesión de "    \
         "nuevo cuando Korimba se reinicie.")                                                                        \
                                                                                                                     \
    /* Login screen */                                                                                               \
    TEXT(username, "Username", "Nombre de usuario")                                                                  \
    TEXT(password, "Password", "Contraseña")                                                                         \
    TEXT(login, "Login", "Iniciar sesión")                                                                           \
    TEXT(pleaseEnterUsername, "Please enter a username", "Por favor, introduce un nombre de usuario")                \
    TEXT(usernameOrPasswordIncorrect, "Username or password is incorrect",                                           \
         "Nombre de usuario o contraseña incorrectos")                                                               \
    TEXT(unableToConnectToServer, "Unable to connect to the server", "No se puede conectar al servidor")             \
    TEXT(version, "Version", "Versión")                                                                              \
    TEXT(rightsNotice, "© Tessaront. All rights reserved.", "© Tessaront. Todos los derechos reservados.")           \
                                                                                                                     \
    /* Host-name screen */                                                                                           \
    TEXT(hostnameConfiguration, "Hostname Configuration", "Configuración del Hostname")                              \
    TEXT(hostname, "Hostname", "Hostname")                                                                           \
    TEXT(save, "Save", "Guardar")                                                                                    \
    TEXT(unexpectedServerResponse, "Unexpected server response: Missing required URLs",                              \
         "Respuesta inesperada del servidor: Missing required URLs")                                                 \
    TEXT(unsupportedServerVersion, "Unsupported server version. Please update the app.",                             \
         "Versión del servidor no compatible. Por favor, actualiza la aplicación.")                                  \
                                                                                                                     \
    /* Main shell */                                                                                                 \
    TEXT(home, "Home", "Inicio")                                                                                     \
    TEXT(notifications, "Notifications", "Notificaciones")                                                           \
    TEXT(profile, "Profile", "Perfil")                                                                               \
    TEXT(newCodeAlert, "New Code Alert", "Nueva Alerta de Código")                                                   \
    PLURAL(notificationsAwaitingCount, "1 notification awaiting response", "{count} notifications awaiting response", \
           "1 notificación esperando respuesta", "{count} notificaciones esperando respuesta")                       \
                                                                                                                     \
    /* Full-screen view */                                                                                           \
    FORMAT(alertOfCount, (qint64 index, qint64 count), (index, count), "Alert {index} of {count}",                   \
           "Alerta {index} de {count}")                                                                              \
                                                                                                                     \
    /* Configuration shell */                                                                                        \
    TEXT(authenticationConfiguration, "Authentication Configuration", "Configuración de Autenticación")              \
    TEXT(notificationConfiguration, "Notification Configuration", "Configuración de Notificaciones")                 \
    TEXT(notificationProfiles, "Notification Profiles", "Perfiles de Notificación")                                  \
    TEXT(locationImplementation, "Location Implementation", "Implementación de Ubicación")                           \
    TEXT(customCategories, "Custom Categories", "Categorías Personalizadas")                                         \
    TEXT(sounds, "Sounds", "Sonidos")                                                                                \
    TEXT(reports, "Reports", "Informes")                                                                             \
    TEXT(locationNotificationSettings, "Location Notification Settings",                                             \
         "Configuración de Notificaciones por Ubicación")                                                            \
                                                                                                                     \
    /* User profile */                                                                                               \
    TEXT(timestamp, "Timestamp", "Marca de Tiempo")                                                                  \
    TEXT(relative, "Relative", "Relativo")                                                                           \
    TEXT(absolute, "Absolute", "Absoluto")                                                                           \
    TEXT(systemStatus, "System Status", "Estado del Sistema")                                                        \
    TEXT(switchToConfiguration, "Switch to Configuration", "Cambiar a Configuración")                                \
    TEXT(switchToMainApp, "Switch to Main App", "Cambiar a Aplicación Principal")                                    \
    TEXT(logOff, "Log Off", "Cerrar sesión")                                                                         \
                                                                                                                     \
    /* Window */                                                                                                     \
    TEXT(quitWithoutLoggingOffQuestion, "Do you really want to quit without logging off?",                           \
         "¿Realmente quieres salir sin cerrar sesión?")                                                              \
    TEXT(no, "No", "No")                                                                                             \
    TEXT(yes, "Yes", "Sí")                                                                                           \
    KORIMBA_NOTIFICATION_DETAILS_STRINGS(TEXT, PLURAL, FORMAT)                                                       \
    KORIMBA_NOTIFICATION_LIST_STRINGS(TEXT, PLURAL, FORMAT)                                                          \
    KORIMBA_LOCATION_SCREEN_STRINGS(TEXT, PLURAL, FORMAT)                                                            \
    KORIMBA_ANNOUNCEMENT_STRINGS(TEXT, PLURAL, FORMAT)                                                               \
    KORIMBA_PROFILE_STRINGS(TEXT, PLURAL, FORMAT)                                                                    \
    KORIMBA_CONFIG_SCREEN_STRINGS(TEXT, PLURAL, FORMAT)
