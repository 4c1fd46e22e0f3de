#pragma once

#include "api/wire/CategoryRecords.h"
#include "api/wire/NotificationServiceEnums.h"
#include "core/NotificationAlertSettingsModel.h"
#include "core/NotificationSettingTexts.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// A category's own settings as a profile lists them: kind and value text, in
// the order of first appearance; putting a kind already there replaces its
// value in place.
class AlertSettingsMap
{
public:
    using Entry = std::pair<NotificationSettingType, QString>;

    void put(NotificationSettingType type, QString value);
    const QString *find(NotificationSettingType type) const;
    const std::vector<Entry> &entries() const { return _entries; }
    bool empty() const { return _entries.empty(); }
    bool operator==(const AlertSettingsMap &other) const = default;

private:
    std::vector<Entry> _entries;
};

// Conversions between the server's category settings and the model, and the
// texts of every setting in the current language.
class NotificationAlertSettingsDataHelper : public NotificationSettingTexts
{
public:
    static NotificationAlertSettingsModel getNotificationAlertSettingsModel(
        const NotificationCategorySettingsResponseDto &response);
    static NotificationCategorySettingsUpdateDto getDtoUpdateFromAlertSettingsModel(
        const NotificationAlertSettingsModel &model);

    // The short text of one setting, none while it holds its default.
    static std::optional<QString> getDefaultSettingText(const AlertSettingsMap::Entry &entry);
    // The texts of the settings that have one, in the map's order.
    static QStringList getVisibleSettingItems(const AlertSettingsMap &settings);
};
