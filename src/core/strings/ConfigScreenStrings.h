#pragma once

// Texts of custom categories, location notification settings, system settings, sounds and reports, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_CONFIG_SCREEN_STRINGS(TEXT, PLURAL, FORMAT)                                                          \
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
