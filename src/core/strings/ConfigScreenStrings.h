#pragma once

// Texts of custom categories, location notification settings, system settings, sounds and reports, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_CONFIG_SCREEN_STRINGS(TEXT, PLURAL, FORMAT) \
    /* System and user-management settings */ \
    TEXT(notificationSystemSettings, "Notification System Settings", "Configuraciones del Sistema de Notificaciones") \
    TEXT(settingsReset, "Reset", "Restablecer") \
    TEXT(unitSeconds, "seconds", "segundos") \
    TEXT(unitMinutes, "minutes", "minutos") \
    TEXT(unitHours, "hours", "horas") \
    TEXT(applyChanges, "Apply Changes", "Aplicar Cambios") \
    TEXT(failedToSaveSystemSettings, "Failed to save system settings", "No se pudieron guardar las configuraciones del sistema") \
    TEXT(settingsReloadFailed, "Could not reload the settings; your changes are kept", "No se pudieron recargar las configuraciones; sus cambios se conservan") \
    TEXT(notificationTtl, "Notification TTL", "TTL de Notificación") \
    TEXT(notificationTtlInfo, "Time to live. The default time in minutes that a notification can remain active. After this time, the notification will be automatically ended. This expiration timer starts when the notification is received by notification system.", "Tiempo de vida. El tiempo predeterminado en minutos que una notificación puede permanecer activa. Después de este tiempo, la notificación se finalizará automáticamente. Este temporizador de expiración comienza cuando el sistema de notificaciones recibe la notificación.") \
    TEXT(undeliveredEscalationTime, "Undelivered Escalation Time", "Tiempo de Escalación No Entregado") \
    TEXT(undeliveredEscalationTimeInfo, "The time in seconds after which a notification will automatically escalate if it is not delivered to any end devices at the current escalation level.", "El tiempo en segundos después del cual una notificación se escalará automáticamente si no se entrega a ningún dispositivo final en el nivel de escalación actual.") \
    TEXT(recoverTimePeriod, "Recover Time Period", "Periodo de Recuperación") \
    TEXT(recoverTimePeriodInfo, "The maximum time in minutes that the notification service can take to recover from a failure and still fully recover the previous state. If the service takes longer than this time, then the system will not be able to fully recover the previous state.", "El tiempo máximo en minutos que el servicio de notificaciones puede tardar en recuperarse de una falla y aún recuperar completamente el estado anterior. Si el servicio tarda más de este tiempo, el sistema no podrá recuperar completamente el estado anterior.") \
    TEXT(userSessionDuration, "User Session Duration", "Duración de la Sesión de Usuario") \
    TEXT(userSessionDurationInfo, "The maximum time in hours that a user session can remain active. After this time, the user will be automatically logged out and will be force to re-authenticate.", "El tiempo máximo en horas que una sesión de usuario puede permanecer activa. Después de este tiempo, el usuario se desconectará automáticamente y deberá re-autenticar.") \
    TEXT(maxUserSessions, "Max User Sessions", "Máximo de Sesiones por Usuario") \
    TEXT(maxUserSessionsInfo, "Specifies the maximum allowed concurrent sessions per user. When this limit is reached, the system automatically logs out the oldest active session.", "Especifica el número máximo de sesiones concurrentes permitidas por usuario. Al alcanzar este límite, el sistema cierra la sesión activa más antigua.") \
    /* Sounds */ \
    TEXT(noFileSelected, "No file selected", "Ningún archivo seleccionado") \
    TEXT(unableToLoadSound, "Unable to load sound", "No se pudo cargar el sonido") \
    TEXT(soundFileTooLarge, "The selected file is too large. The maximum file size is 5 MB", "El archivo seleccionado es demasiado grande. El tamaño máximo es de 5 MB") \
    TEXT(failedToCreateNotificationSound, "Failed to create the notification sound", "No se pudo crear el sonido de notificación") \
    TEXT(invalidSoundFile, "Invalid or corrupted sound file. Only MP3 and WAV files are supported.", "Archivo de sonido inválido o corrupto. Solo se admiten archivos MP3 y WAV.") \
    TEXT(noNotificationSoundsAvailable, "No notification sounds available", "No hay sonidos de notificación disponibles") \
    TEXT(addSound, "Add Sound", "Agregar Sonido") \
    TEXT(soundLocked, "Locked", "Bloqueado") \
    TEXT(soundFileFilter, "Sounds (*.wav *.mp3)", "Sonidos (*.wav *.mp3)") \
    TEXT(soundNameHint, "Sound Name", "Nombre del Sonido") \
    TEXT(changeSound, "Change Sound", "Cambiar Sonido") \
    TEXT(unableToChangeSound, "Unable to change the sound", "No se pudo cambiar el sonido") \
    TEXT(deleteSound, "Delete Sound", "Eliminar Sonido") \
    TEXT(deleteSoundQuestion, "Are you sure you want to delete this sound?", "¿Está seguro de que desea eliminar este sonido?") \
    TEXT(deleteSoundConfirm, "Delete", "Eliminar") \
    TEXT(unableToDeleteSound, "Unable to delete this sound", "No se pudo eliminar este sonido") \
    /* Custom categories */ \
    TEXT(selectNotificationCategory, "Select a notification category", "Selecciona una categoría de notificación") \
    TEXT(newCategory, "New Category", "Nueva Categoría") \
    TEXT(noCustomCategories, "No custom notification categories available", "No hay categorías personalizadas disponibles") \
    TEXT(customCategoryNotFound, "Custom category not found", "Categoría personalizada no encontrada") \
    TEXT(categoryIdLabel, "Category ID", "ID de la Categoría") \
    TEXT(categoryIdDotSegment, "A category ID cannot be \".\" or \"..\"", "Un ID de categoría no puede ser \".\" ni \"..\"") \
    TEXT(categoryIdInfo, "The ID of the custom notification category. This ID is used to identify the category in the system and should be unique accross all categories.", "El ID de la categoría personalizada de notificación. Este ID se utiliza para identificar la categoría en el sistema y debe ser único entre todas las categorías.") \
    TEXT(categoryNameLabel, "Category Name", "Nombre de la Categoría") \
    TEXT(parentCategoryLabel, "Parent Category", "Categoría Padre") \
    TEXT(parentCategoryInfo, "The parent category for which this category is a child of.", "La categoría padre de la cual esta categoría es hija.") \
    TEXT(categoryIconLabel, "Icon", "Ícono") \
    TEXT(categoryIconInfo, "The notification icon (SVG format) that will display in the notification list and in the notification details screen.", "El ícono de notificación (formato SVG) que se mostrará en la lista y en los detalles de la notificación.") \
    TEXT(categoryIconColorLabel, "Icon Color", "Color del Ícono") \
    TEXT(categoryAnimationLabel, "Animation", "Animación") \
    TEXT(categoryAnimationInfo, "The default animation that should be used for this category when the notification sound is played.", "La animación predeterminada que se debe usar para esta categoría cuando se reproduzca el sonido de notificación.") \
    FORMAT(characterLimit, (qint64 limit), (limit), "Character limit: {limit}", "Límite de caracteres: {limit}") \
    TEXT(requiredField, "Required", "Requerido") \
    TEXT(fillOutRequiredFields, "Please fill out all required fields.", "Por favor, completa todos los campos requeridos.") \
    TEXT(selectColor, "Select Color", "Seleccionar Color") \
    TEXT(colorPickerDone, "Done", "Listo") \
    TEXT(colorPickerHue, "Hue", "Matiz") \
    TEXT(colorPickerShade, "Saturation and brightness", "Saturación y brillo") \
    FORMAT(colorPickerShadeValue, (qint64 saturation, qint64 brightness), (saturation, brightness), "Saturation {saturation} %, brightness {brightness} %", "Saturación {saturation} %, brillo {brightness} %") \
    TEXT(createCategory, "Create", "Crear") \
    TEXT(deleteCategory, "Delete Category", "Eliminar Categoría") \
    TEXT(deleteCategoryQuestion, "Are you sure you want to delete this category?", "¿Estás seguro de que deseas eliminar esta categoría?") \
    /* Reports */ \
    TEXT(noReportData, "No data available for the selected report", "No hay datos disponibles para el informe seleccionado") \
    /* Location notification settings */                                                                             \
    FORMAT(locationNotificationSettingsOf, (const QString &name), (name), "{name} - Notification Settings", "{name} - Configuración de Notificaciones") \
    TEXT(noProfileAssignedToLocation, "No notification profile assigned to this location", "No se asignó ningún perfil de notificaciones a esta ubicación") \
    TEXT(addProfile, "Add Profile", "Agregar Perfil")                                                                \
    TEXT(previewProfileImplementation, "Preview Profile Implementation", "Vista Previa de la Implementación del Perfil") \
    TEXT(deleteProfileImplementation, "Delete Profile Implementation", "Eliminar Implementación del Perfil")         \
    TEXT(defaultProfileQuestion, "Default?", "¿Predeterminado?")                                                     \
    TEXT(profileSearchHint, "Search...", "Buscar...")                                                                \
    TEXT(noNotificationProfilesAvailable, "No notification profiles available", "No hay perfiles de notificación disponibles") \
    TEXT(unableToLoadLocationProfileSettings, "Unable to load profile settings for the topology", "No se pueden cargar las configuraciones del perfil para la topología") \
    TEXT(selectedProfileAlreadyIncluded, "The selected profile is already included", "El perfil seleccionado ya está incluido") \
    FORMAT(removeNotificationProfileQuestion, (const QString &name), (name), "Remove notification profile {name}?", "¿Eliminar perfil de notificación {name}?") \
    TEXT(deleteProfileImplementationConfirm, "Delete", "Eliminar")                                                   \
    TEXT(locationNoRolesFound, "No roles found", "No se encontraron roles")                                          \
    TEXT(locationAddNewRole, "Add New Role", "Agregar Nuevo Rol")                                                    \
    TEXT(locationNoMoreRoles, "No more roles exist for this topology item", "No existen más roles para este elemento de topología") \
    TEXT(locationRemoveRole, "Remove Role", "Eliminar Rol")                                                          \
    FORMAT(locationRoleNotFound, (const QString &roleId), (roleId), "Role not found: {roleId}", "Rol no encontrado: {roleId}")
