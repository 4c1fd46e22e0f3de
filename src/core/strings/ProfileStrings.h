#pragma once

// Texts of notification profiles, the escalation matrix and the alert settings, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_PROFILE_STRINGS(TEXT, PLURAL, FORMAT)                                                                      \
    /* Alert settings: choices, labels, summaries */                                                                       \
    TEXT(behaviorNotify, "Notify", "Notificar")                                                                            \
    TEXT(behaviorPublicAnnouncement, "Public Announcement", "Anuncio Público")                                             \
    TEXT(behaviorNotifyAndAnnounce, "Notify and Announce", "Notificar y Anunciar")                                         \
    TEXT(behaviorDisabled, "Disabled", "Deshabilitado")                                                                    \
    TEXT(displayModeBanner, "Banner", "Banner")                                                                            \
    TEXT(displayModeFullscreen, "Fullscreen", "Pantalla Completa")                                                         \
    TEXT(settingLabelUnknown, "Unknown Setting", "Configuración Desconocida")                                              \
    TEXT(settingLabelBehavior, "Behavior", "Comportamiento")                                                               \
    TEXT(settingLabelPriority, "Priority", "Prioridad")                                                                    \
    TEXT(settingLabelRingtone, "Ringtone", "Tono de Llamada")                                                              \
    TEXT(settingLabelMinVolume, "Min Volume", "Volumen Mínimo")                                                            \
    TEXT(settingLabelVibrate, "Vibrate", "Vibrar")                                                                         \
    TEXT(settingLabelDisplayMode, "Notification Visual", "Visualización de Notificación")                                  \
    TEXT(settingLabelTurnOnScreen, "Turn On Screen", "Encender Pantalla")                                                  \
    TEXT(settingLabelUnlockDevice, "Unlock Device", "Desbloquear Dispositivo")                                             \
    TEXT(settingLabelEscalateOthersOnAccept, "Escalate Others On Accept", "Escalar Otros al Aceptar")                      \
    TEXT(settingLabelExpiration, "Expiration", "Expiración")                                                               \
    TEXT(settingLabelCanComplete, "Can Complete", "Puede Completar")                                                       \
    TEXT(settingSummaryPublic, "Public", "Público")                                                                        \
    TEXT(settingSummaryEscalateOthers, "Escalate Others", "Escalar Otros")                                                 \
    TEXT(settingTooltipBehavior,                                                                                           \
         "Determines the behavior of the notification.\n1. Notify : The notification will be notified to the users "       \
         "based on the notification profile settings and configured escalation levels.\n2. PublicAnnouncement : The "      \
         "notification will be publicly announced to all the users associated with the location.\n\tThe users will "       \
         "not be able to interact with the notification, it will be displayed as a public announcement.\n3. "              \
         "NotifyAndPublicAnnouncement : The notification will be notified to the users based on the notification "         \
         "profile settings and configured escalation levels.\n\tThe notification will also be publicly announced to "      \
         "all the users associated with the location.\n4. Disabled : The notification will not be notified to any "        \
         "user.",                                                                                                          \
         "Determina el comportamiento de la notificación.\n1. Notificar: La notificación será notificada a los "        \
         "usuarios según las configuraciones del perfil de notificación y los niveles de escalación "                   \
         "configurados.\n2. Anuncio Público: La notificación será anunciada públicamente a todos los usuarios "        \
         "asociados con la ubicación.\n\tLos usuarios no podrán interactuar con la notificación, se mostrará como un " \
         "anuncio público.\n3. Notificar y Anunciar: La notificación será notificada a los usuarios según las "        \
         "configuraciones del perfil de notificación y los niveles de escalación configurados.\n\tLa notificación "     \
         "también será anunciada públicamente a todos los usuarios asociados con la ubicación.\n4. Deshabilitado: La " \
         "notificación no será notificada a ningún usuario.")                                                              \
    TEXT(settingTooltipPriority,                                                                                           \
         "Determines the order in which the notification is displayed in relation to other notifications. When "           \
         "multiple notifications are received simultaneously, the ringtone queue is determined by this priority. "         \
         "\nScale:\n10 - Highest priority\n0 - Lowest priority",                                                           \
         "Determina el orden en que se muestra la notificación en relación con otras notificaciones. Cuando se "         \
         "reciben múltiples notificaciones simultáneamente, la cola de tonos de llamada se determina por esta "          \
         "prioridad. \nEscala:\n10 - Prioridad más alta\n0 - Prioridad más baja")                                          \
    TEXT(settingTooltipRingtone, "The name of the ringtone to play when the notification is received.",                    \
         "El nombre del tono de llamada que se reproducirá cuando se reciba la notificación.")                             \
    TEXT(                                                                                                                  \
        settingTooltipMinVolume,                                                                                           \
        "Minimum volume (loudness) of the ringtone when received on the client device. \nScale:\n0 - (Default) Plays "     \
        "at the volume the device is configured. If the device volume is set to 0, the notification will be "              \
        "silent.\n1 - Make at least some sound.\n100 - The maximum capable volume of the device.\nNote: The exact "        \
        "decibel level depends on the device and hardware.\nSupported Platforms: Android, Linux, Windows\nPartial "        \
        "Support (Foreground Only): iOS",                                                                                  \
        "Volumen mínimo (intensidad) del tono de llamada cuando se recibe en el dispositivo cliente. \nEscala:\n0 - "     \
        "(Predeterminado) Se reproduce al volumen configurado en el dispositivo. Si el volumen del dispositivo está "     \
        "configurado en 0, la notificación será silenciosa.\n1 - Hacer al menos algún sonido.\n100 - El volumen "       \
        "máximo que el dispositivo puede alcanzar.\nNota: El nivel exacto de decibelios depende del dispositivo y el "    \
        "hardware.\nPlataformas compatibles: Android, Linux, Windows\nSoporte parcial (solo en primer plano): iOS")        \
    TEXT(settingTooltipVibrate,                                                                                            \
         "Determines if the device should vibrate when the notification is received. \nSupported Platforms: "              \
         "Android\nPartial Support (Foreground Only): iOS",                                                                \
         "Determina si el dispositivo debe vibrar cuando se reciba la notificación. \nPlataformas compatibles: "          \
         "Android\nSoporte parcial (solo en primer plano): iOS")                                                           \
    TEXT(                                                                                                                  \
        settingTooltipDisplayMode,                                                                                         \
        "How the notification should be displayed when it is received.\nOptions:\n1. Banner: (Default) This will "         \
        "display as a local notification and will not disrupt the user's current workflow. The user can tap on the "       \
        "notification to view the full details.\n\tSupported Platforms: All\n2. Fullscreen: Immediately display the "      \
        "notification details in fullscreen mode when it is received. This will disrupt the current user workflow. "       \
        "Once the notification is addressed, the user can press the back button to return to the previous "                \
        "content.\n\tSupported Platforms: Android, Linux, Windows\n\tPartial Support (Foreground Only): iOS, Web",         \
        "Cómo se debe mostrar la notificación cuando se reciba.\nOpciones:\n1. Banner: (Predeterminado) Esto se "        \
        "mostrará como una notificación local y no interrumpirá el flujo de trabajo actual del usuario. El usuario "    \
        "puede tocar la notificación para ver los detalles completos.\n\tPlataformas compatibles: Todas\n2. Pantalla "    \
        "Completa: Mostrar inmediatamente los detalles de la notificación en modo de pantalla completa cuando se "        \
        "reciba. Esto interrumpirá el flujo de trabajo actual del usuario. Una vez que se atienda la notificación, "     \
        "el usuario puede presionar el botón de retroceso para volver al contenido anterior.\n\tPlataformas "             \
        "compatibles: Android, Linux, Windows\n\tSoporte parcial (solo en primer plano): iOS, Web")                        \
    TEXT(settingTooltipTurnOnScreen,                                                                                       \
         "Automatically turn on the screen when the notification is received. \nSupported Platforms: Android",             \
         "Encender automáticamente la pantalla cuando se reciba la notificación. \nPlataformas compatibles: Android")      \
    TEXT(settingTooltipUnlockDevice,                                                                                       \
         "If the device is locked (password, pin, pattern, etc.), then unlock the device when the notification is "        \
         "received. The screen will be unlocked only while the notification dashboard is displayed. The user will "        \
         "need to manually unlock the device to view any other content. \nNote: This setting is only applicable when "     \
         "the notification display mode is set to Fullscreen. \nSupported Platforms: Android",                             \
         "Si el dispositivo está bloqueado (contraseña, pin, patrón, etc.), desbloquear el dispositivo cuando se "      \
         "reciba la notificación. La pantalla se desbloqueará solo mientras se muestre el panel de notificaciones. "     \
         "El usuario deberá desbloquear manualmente el dispositivo para ver cualquier otro contenido. \nNota: Esta "      \
         "configuración solo es aplicable cuando el modo de visualización de la notificación está configurado en "     \
         "Pantalla Completa. \nPlataformas compatibles: Android")                                                          \
    TEXT(settingTooltipEscalateOthersOnAccept,                                                                             \
         "When this notification is accepted by a user, any subsequent notifications for that user will be "               \
         "automatically escalated to the next level of support while the accepted notification remains active. This "      \
         "ensures that the user is not interrupted by other notifications, which is particularly useful for critical "     \
         "alerts requiring immediate attention. However, other notifications will still remain visible to the user.",      \
         "Cuando esta notificación sea aceptada por un usuario, cualquier notificación subsiguiente para ese usuario "   \
         "será automáticamente escalada al siguiente nivel de soporte mientras la notificación aceptada permanezca "    \
         "activa. Esto asegura que el usuario no sea interrumpido por otras notificaciones, lo cual es "                   \
         "particularmente útil para alertas críticas que requieren atención inmediata. Sin embargo, otras "             \
         "notificaciones seguirán siendo visibles para el usuario.")                                                       \
    TEXT(                                                                                                                  \
        settingTooltipExpiration,                                                                                          \
        "The duration in minutes that the notification will remain active if it is not accepted or explicitly ended "      \
        "by the source system. After this time, the notification will be automatically ended. The expiration timer "       \
        "starts when the notification is received by the notification system.",                                            \
        "La duración en minutos que la notificación permanecerá activa si no es aceptada o finalizada explícitamente " \
        "por el sistema de origen. Después de este tiempo, la notificación se finalizará automáticamente. El "         \
        "temporizador de expiración comienza cuando el sistema de notificaciones recibe la notificación.")                 \
    TEXT(settingTooltipCanComplete,                                                                                        \
         "Determines if the notification can be manually completed by the accepted user. If this is set to false, "        \
         "the notification will be automatically completed by the system after the expiration time or if the source "      \
         "system marks the notification as ended.",                                                                        \
         "Determina si la notificación puede ser completada manualmente por el usuario que la aceptó. Si esto está "    \
         "configurado en falso, la notificación será completada automáticamente por el sistema después del tiempo de " \
         "expiración o si el sistema de origen marca la notificación como finalizada.")                                    \
    TEXT(settingTooltipReminder,                                                                                           \
         "Specifies the interval (in minutes) between recurring reminders for an active notification. Once accepted, "     \
         "only the user who accepted the notification will receive further reminders. If unaccepted, all associated "      \
         "users will continue to receive reminders.",                                                                      \
         "Especifica el intervalo (en minutos) entre recordatorios recurrentes para una notificación activa. Una vez "    \
         "aceptada, solo el usuario que aceptó la notificación recibirá más recordatorios. Si no se acepta, todos "    \
         "los usuarios asociados seguirán recibiendo recordatorios.")                                                      \
                                                                                                                           \
    /* Alert settings screen */                                                                                            \
    FORMAT(alertSettingsTitle, (const QString &category), (category), "{category} Settings",                               \
           "Configuración de {category}")                                                                                  \
    TEXT(alertSettingsReminderNone, "None", "Ninguno")                                                                     \
    TEXT(alertSettingsExpirationDefault, "Default", "Predeterminado")                                                      \
    TEXT(unsavedChangesTitle, "Unsaved Changes", "Cambios No Guardados")                                                   \
    TEXT(unsavedChangesQuestion, "You have unsaved changes. Are you sure you want to discard the changes and leave?",      \
         "Tienes cambios sin guardar. ¿Seguro que quieres descartar los cambios y salir?")                                 \
    TEXT(unsavedChangesDiscard, "Discard", "Descartar")                                                                    \
                                                                                                                           \
    /* Profile roles and notification delay */                                                                             \
    TEXT(addRole, "Add Role", "Agregar Rol")                                                                               \
    TEXT(noRolesAvailable, "No roles available", "No hay roles disponibles")                                               \
    TEXT(roleHint, "Role", "Rol")                                                                                          \
    TEXT(roleNameOnlyDots, "A role name cannot be only dots", "Un nombre de rol no puede ser solo puntos")                 \
    TEXT(removeRoleTitle, "Remove Role", "Eliminar Rol")                                                                   \
    FORMAT(removeRoleQuestion, (const QString &role), (role),                                                              \
           "Are you sure you want to remove {role} from the profile? This will remove this role from all assigned "        \
           "categories.",                                                                                                  \
           "¿Estás seguro de que deseas eliminar {role} del perfil? Esto eliminará este rol de todas las categorías "  \
           "asignadas.")                                                                                                   \
    TEXT(profileDelete, "Delete", "Eliminar")                                                                              \
    TEXT(notificationDelayTitle, "Notification Delay", "Retraso de Notificación")                                          \
    TEXT(delayNotificationQuestion, "Delay Notification?", "¿Retrasar Notificación?")                                      \
    TEXT(delayLabel, "Delay", "Retraso")                                                                                   \
    TEXT(delayUnitSeconds, "Seconds", "Segundos")                                                                          \
    TEXT(delayUnitMinutes, "Minutes", "Minutos")                                                                           \
    TEXT(delayUnitLabel, "Delay unit", "Unidad del retraso")                                                               \
                                                                                                                           \
    /* Profile details */                                                                                                  \
    TEXT(newProfileName, "New Profile", "Nuevo Perfil")                                                                    \
    TEXT(deleteProfileTitle, "Delete Profile", "Eliminar Perfil")                                                          \
    TEXT(deleteProfileQuestion, "Are you sure you want to delete this profile?",                                           \
         "¿Estás seguro de que deseas eliminar este perfil?")                                                              \
    TEXT(enterProfileName, "Enter Profile Name", "Introduce el Nombre del Perfil")                                         \
    TEXT(newProfileNameInvalid, "New profile name is invalid", "El nombre del nuevo perfil no es válido")                  \
    TEXT(failedToChangeProfileName, "Failed to change profile name", "No se pudo cambiar el nombre del perfil")            \
                                                                                                                           \
    /* Category escalation matrix */                                                                                       \
    TEXT(matrixNoDataAvailable, "No data available", "No hay datos disponibles")                                           \
    TEXT(categorySearchHint, "Category search...", "Búsqueda de categoría...")                                             \
    TEXT(clearCategorySearch, "Clear search", "Borrar búsqueda")                                                           \
    TEXT(categorySearchNoMatch, "No category matches the search", "Ninguna categoría coincide con la búsqueda")            \
    TEXT(expandAllCategories, "Expand all categories", "Expandir todas las categorías")                                    \
    TEXT(collapseToModifiedCategories,                                                                                     \
         "Collapse to show only the categories with explicit modifications from the parent",                               \
         "Colapsar para mostrar solo las categorías con modificaciones explícitas del padre")                              \
    TEXT(resetToMatchParent, "Reset to match parent", "Restablecer para coincidir con el padre")                           \
    TEXT(unableToModifyProfile, "Unable to modify the notification profile",                                               \
         "No se puede modificar el perfil de notificación")                                                                \
    TEXT(notificationSettingsHeader, "Notification Settings", "Configuración de Notificaciones")                           \
    FORMAT(escalationLevelText, (qint64 level), (level), "Level {level}", "Nivel {level}")                                 \
    FORMAT(removeEscalationLevel, (const QString &level), (level), "Remove {level}", "Eliminar {level}")                   \
    TEXT(unableToDeleteEscalationLevel, "Unable to delete escalation level",                                               \
         "No se puede eliminar el nivel de escalación")                                                                    \
    TEXT(unableToAddEscalationLevel, "Unable to add escalation level", "No se puede agregar el nivel de escalación")       \
    TEXT(insertNewEscalationLevel, "Insert New Escalation Level", "Insertar Nuevo Nivel de Escalación")                    \
    TEXT(delayNoDelay, "No Delay", "Sin Retraso")                                                                          \
    PLURAL(delaySeconds, "1 second", "{count} seconds", "1 segundo", "{count} segundos")                                   \
    PLURAL(delayMinutes, "1 minute", "{count} minutes", "1 minuto", "{count} minutos")                                     \
    TEXT(removeRoleTooltip, "Remove role", "Eliminar rol")                                                                 \
    FORMAT(expandCategory, (const QString &category), (category), "Expand {category}", "Expandir {category}")              \
    FORMAT(collapseCategory, (const QString &category), (category), "Collapse {category}", "Colapsar {category}")          \
    FORMAT(categorySettingsCellName, (const QString &category), (category), "Notification settings of {category}",         \
           "Configuración de notificaciones de {category}")                                                                \
    FORMAT(delayCellName, (const QString &level, const QString &category, const QString &delay),                           \
           (level, category, delay), "{level} delay of {category}: {delay}",                                               \
           "Retraso del {level} de {category}: {delay}")                                                                   \
    FORMAT(rolesCellName, (const QString &level, const QString &category), (level, category),                              \
           "{level} roles of {category}", "Roles del {level} de {category}")                                               \
                                                                                                                           \
    /* Notification profiles list */                                                                                       \
    TEXT(exportProfile, "Export Profile", "Exportar Perfil")                                                               \
    TEXT(exportProfiles, "Export Profiles", "Exportar Perfiles")                                                           \
    TEXT(newProfileOption, "New", "Nuevo")                                                                                 \
    TEXT(importProfilesOption, "Import", "Importar")                                                                       \
    TEXT(profileExportedSuccessfully, "Notification profile exported successfully",                                        \
         "Perfil de notificación exportado con éxito")                                                                     \
    TEXT(failedToExportProfile, "Failed to export notification profile",                                                   \
         "No se pudo exportar el perfil de notificación")                                                                  \
    TEXT(failedToImportProfile, "Failed to import notification profile",                                                   \
         "No se pudo importar el perfil de notificación")                                                                  \
    TEXT(invalidProfileData, "Invalid notification profile data selected",                                                 \
         "Datos de perfil de notificación seleccionados no válidos")                                                       \
    TEXT(importFileTooLarge, "The selected file is too large for a notification profile (more than 5 MB)",                 \
         "El archivo seleccionado es demasiado grande para un perfil de notificación (más de 5 MB)")                       \
    TEXT(importConflictTitle, "Import conflict", "Conflicto de Importación")                                               \
    TEXT(importConflictQuestion,                                                                                           \
         "Some of the imported notifications profiles already exist. Are you sure you want to overwrite the existing "     \
         "profiles?",                                                                                                      \
         "Algunos de los perfiles de notificación importados ya existen. ¿Estás seguro de que deseas sobrescribir "     \
         "los perfiles existentes?")                                                                                       \
    TEXT(overwrite, "Overwrite", "Sobrescribir")                                                                           \
    TEXT(replaceFileTitle, "File already exists", "El archivo ya existe")                                                  \
    FORMAT(replaceFileQuestion, (const QString &fileName), (fileName),                                                     \
           "A file named {fileName} already exists. Do you want to replace it?",                                           \
           "Ya existe un archivo llamado {fileName}. ¿Deseas reemplazarlo?")                                               \
    TEXT(replaceFile, "Replace", "Reemplazar")                                                                             \
    TEXT(fileDialogFileName, "File name", "Nombre de archivo")                                                             \
    TEXT(fileDialogFilter, "Filter", "Filtro")
