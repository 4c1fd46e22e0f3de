#pragma once

// Texts of public announcements, the enterprise, facility and unit screens, code alerts and the system status, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_ANNOUNCEMENT_STRINGS(TEXT, PLURAL, FORMAT)                                                            \
    /* Public announcements */                                                                                       \
    TEXT(noAnnouncementsAvailable, "No announcements available", "No hay anuncios disponibles")                      \
    TEXT(newAnnouncementShort, "New", "Nuevo")                                                                       \
    TEXT(newAnnouncement, "New Announcement", "Nuevo Anuncio")                                                       \
    TEXT(announcementTitle, "Title", "Título")                                                                       \
    TEXT(announcementMessage, "Message", "Mensaje")                                                                  \
    TEXT(createButton, "Create", "Crear")                                                                            \
                                                                                                                     \
    /* Enterprise, facility and unit screens */                                                                      \
    TEXT(announcementsTab, "Announcements", "Anuncios")                                                              \
                                                                                                                     \
    /* Code alerts */                                                                                                \
    TEXT(selectFacility, "Select Facility", "Seleccionar Instalación")                                               \
    TEXT(selectUnit, "Select Unit", "Seleccionar Unidad")                                                            \
    TEXT(selectRoom, "Select Room", "Seleccionar Habitación")                                                        \
    TEXT(codeAlertMessageOptional, "Message (Optional)", "Mensaje (Opcional)")                                       \
    TEXT(selectAlertType, "Select Alert Type", "Seleccionar Tipo de Alerta")                                         \
    TEXT(noAccessToAnyLocation, "No access to any location", "Sin acceso a ninguna ubicación")                       \
    TEXT(pleaseSelectValidLocation, "Please select a valid location", "Por favor, selecciona una ubicación válida")  \
    FORMAT(createCodeAlertQuestion, (const QString &code, const QString &location), (code, location),               \
           "Create {code} alert for {location}?", "¿Crear alerta {code} para {location}?")                           \
                                                                                                                     \
    /* System status */                                                                                              \
    TEXT(notificationPipeline, "Notification Pipeline", "Pipeline de Notificaciones")                                \
    TEXT(pipelineYourDevice, "Your Device", "Tu Dispositivo")                                                        \
    TEXT(pipelineMqttBroker, "MQTT Broker", "Broker MQTT")                                                           \
    TEXT(pipelineNotificationService, "Notification Service", "Servicio de Notificaciones")                          \
    TEXT(pipelineNats, "NATS", "NATS")                                                                               \
    TEXT(pipelineNotificationConsumer, "Notification Consumer", "Consumidor de Notificaciones")                      \
    TEXT(pipelineSourceSystem, "Source System", "Sistema de Origen")
