#pragma once

// Texts of the home dashboard, my topology and the room details with patient admission, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_LOCATION_SCREEN_STRINGS(TEXT, PLURAL, FORMAT)                                                         \
    /* Home dashboard */                                                                                             \
    TEXT(noAssignments, "No assignments", "No hay asignaciones")                                                     \
    TEXT(clearAssignments, "Clear", "Limpiar")                                                                       \
    TEXT(unableToClearAllAssignments, "Unable to clear all assignments",                                             \
         "No se pueden borrar todas las asignaciones")                                                               \
    PLURAL(activeNotificationCount, "1 active notification", "{count} active notifications",                         \
           "1 notificación activa", "{count} notificaciones activas")                                                \
    /* My topology */                                                                                                \
    TEXT(facilityDashboard, "Facility Dashboard", "Panel de Instalación")                                            \
    TEXT(unitDashboard, "Unit Dashboard", "Panel de Unidad")                                                         \
    TEXT(myEnterpriseOverview, "My Enterprise Overview", "Resumen de Mi Empresa")                                    \
    TEXT(noAccess, "No access", "Sin acceso")                                                                        \
    TEXT(unableToChangeRoleSubscription, "Unable to change role subscription",                                       \
         "No se puede cambiar la suscripción del rol")                                                               \
    /* Room details and patient admission */                                                                         \
    TEXT(patientDetailsTab, "Patient Details", "Detalles del Paciente")                                              \
    TEXT(admitPatient, "Admit Patient", "Admitir Paciente")                                                          \
    TEXT(dischargePatient, "Discharge Patient", "Dar de Alta al Paciente")                                           \
    TEXT(updatePatient, "Update", "Actualizar")                                                                      \
    TEXT(patientFirstName, "First Name", "Nombre")                                                                   \
    TEXT(patientLastName, "Last Name*", "Apellido*")                                                                 \
    TEXT(fieldRequired, "This field is required", "Este campo es obligatorio")                                      \
    TEXT(patientDateOfBirth, "Date of Birth", "Fecha de Nacimiento")                                                 \
    TEXT(patientMrn, "MRN", "NHC")                                                                                   \
    TEXT(patientSsn, "SSN", "NSS")                                                                                   \
    TEXT(patientOtherId, "Other ID", "Otro ID")                                                                      \
    TEXT(patientNotificationProfile, "Notification Profile", "Perfil de Notificaciones")                             \
    TEXT(defaultProfileEntry, "Default", "Predeterminado")                                                           \
    TEXT(showSsn, "Show SSN", "Mostrar NSS")                                                                         \
    TEXT(hideSsn, "Hide SSN", "Ocultar NSS")                                                                         \
    TEXT(anotherPatientReported, "Another patient is now in this room; the form shows that patient",                  \
         "Ahora hay otro paciente en esta habitación; el formulario muestra a ese paciente")                          \
    TEXT(patientEditsKeptOverChange,                                                                                 \
         "This patient was also changed elsewhere; your edits of the same fields are kept",                          \
         "Este paciente también se cambió en otro lugar; sus cambios en los mismos campos se conservan")
