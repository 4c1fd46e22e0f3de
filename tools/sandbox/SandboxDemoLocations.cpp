/*
 * Looks up single notifications and walks from a location to its ancestors, and keeps the patient
 * list. The patient methods search by id, change the shared list in place and return the location
 * concerned, or none if nothing matched. Names on later notifications come from this list; entries
 * already made keep the name they were given.
 */
#include "SandboxDemoData.h"

#include <QUuid>

#include <algorithm>

// The location side of the demo world: one notification's list entry, where a
// new one is told, and the patients' admissions, changes and discharges.

std::optional<NotificationListItemDto> SandboxDemoData::notificationItem(const std::string &notificationId) const
{
    // Searches active before accepted, the same order as applyStatus, and returns a copy that
    // later list changes do not touch.
    for (const auto *list : {&_active, &_accepted}) {
        const auto it = std::find_if(list->begin(), list->end(),
                                     [&](const NotificationListItemDto &n) { return isNotification(n.id, notificationId); });
        if (it != list->end())
            return *it;
    }
    return std::nullopt;
}

// Nearest first, which userNotificationId relies on: room-301 gives room-301, unit-3w, fac-1,
// ent-1. An unknown id gives an empty list.
std::vector<std::string> SandboxDemoData::withParents(const std::string &id) const
{
    std::vector<std::string> out;
    for (const Place *p = place(id); p; p = p->parentId.empty() ? nullptr : place(p->parentId))
        out.push_back(p->id);
    return out;
}

SandboxDemoData::AdmitResult SandboxDemoData::admitPatient(const std::string &locationId,
                                                           const PatientDetailsDto &details,
                                                           const std::optional<std::string> &profileId,
                                                           std::string &patientId)
{
    if (!isLocation(locationId))
        return AdmitResult::unknownLocation;
    // Only the exact location counts, so a patient in room-301 does not block an admission to
    // unit-3w. patientId is written only after both checks.
    if (std::any_of(_patients.begin(), _patients.end(), [&](const auto &a) { return a.locationId == locationId; }))
        return AdmitResult::occupied;
    // The first 8 characters of a UUID are hex digits, ahead of its first hyphen.
    patientId = "p-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toStdString();
    _patients.push_back(AssignedPatientDetailsDto{.patientId = patientId,
                                                  .patientDetails = details,
                                                  .locationId = locationId,
                                                  .notificationProfileId = profileId});
    return AdmitResult::admitted;
}

std::optional<std::string> SandboxDemoData::updatePatient(const std::string &patientId, const PatientDetailsDto &details,
                                                          const std::optional<std::string> &profileId)
{
    const auto it = std::find_if(_patients.begin(), _patients.end(), [&](const auto &a) { return a.patientId == patientId; });
    if (it == _patients.end())
        return std::nullopt;
    // Replaces the details as a whole instead of merging them, and a profile id of none clears the
    // stored one. The location stays.
    it->patientDetails = details;
    it->notificationProfileId = profileId;
    return it->locationId;
}

// Patient and location must both match, so a request with an outdated location discharges nobody.
std::optional<std::string> SandboxDemoData::dischargePatient(const std::string &patientId, const std::string &locationId)
{
    const auto it = std::find_if(_patients.begin(), _patients.end(), [&](const auto &a) {
        return a.patientId == patientId && a.locationId == locationId;
    });
    if (it == _patients.end())
        return std::nullopt;
    _patients.erase(it);
    return locationId;
}
