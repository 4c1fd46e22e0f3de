#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace testsupport {

// A custom category as the notification service lists it (a
// CustomNotificationCategoryDto).
nlohmann::ordered_json customCategory(const QString &id, const QString &name = QStringLiteral("Fall risk"),
                                      const QString &parentId = QStringLiteral("10"), int version = 1);
// The answer of GET "/categories/custom".
QByteArray customCategoriesAnswer(const QList<nlohmann::ordered_json> &categories);

// The answer of GET "/categories": root "0" with the given children, each a
// leaf named after its id.
QByteArray categoryTreeAnswer(const QStringList &childIds = {QStringLiteral("10"), QStringLiteral("14")});

// The answer of GET "/config/profiles": one profile per id, named "Profile <id>".
QByteArray profilesAnswer(const QStringList &profileIds);

// The answer of GET "/config/profiles/<id>" (a NotificationProfileSettingsDto)
// with settings of its own for the root category.
QByteArray profileSettingsAnswer(const QString &profileId, const QStringList &abstractRoles = {QStringLiteral("Nurse")},
                                 int numberOfEscalationLevels = 2);

} // namespace testsupport
