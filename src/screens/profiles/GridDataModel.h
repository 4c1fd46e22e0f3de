#pragma once

#include "core/NotificationAlertSettingsDataHelper.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <set>
#include <vector>

// The category-by-level grid of one notification profile and its cells.

enum class CategoryEscalationGridItemType {
    search,
    categoryHeader,
    escalationLevelHeader,
    escalationAdd,
    escalationDelayIndicator,
    settingsHeader,
    settingsData,
    assignedRoles,
    empty,
};

enum class CategoryHeaderState { expanded, collapsed, noChildren };

enum class SingleCategorySettingItemType { simpleText, ringtoneId };

class CategoryEscalationGridItemModel
{
public:
    explicit CategoryEscalationGridItemModel(CategoryEscalationGridItemType type) : type(type) {}
    virtual ~CategoryEscalationGridItemModel() = default;
    const CategoryEscalationGridItemType type;
};

class CategorySearchItemModel : public CategoryEscalationGridItemModel
{
public:
    CategorySearchItemModel() : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::search) {}
};

class CategoryHeaderItemModel : public CategoryEscalationGridItemModel
{
public:
    CategoryHeaderItemModel(QString categoryId, QString categoryName, bool hasOwnSettings, int depth,
                            CategoryHeaderState state)
        : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::categoryHeader),
          categoryId(std::move(categoryId)), categoryName(std::move(categoryName)), hasOwnSettings(hasOwnSettings),
          depth(depth), state(state)
    {
    }
    const QString categoryId;
    // The tree's name, the fallback of the display name.
    const QString categoryName;
    const bool hasOwnSettings;
    const int depth;
    CategoryHeaderState state;

    // Flips expanded and collapsed (a row without children stays so), keeps
    // and returns the new state.
    CategoryHeaderState getToggledState();

    // The name a category is shown and sorted under: a built-in category's
    // own, else the tree's name; an unnamed one is "Unknown Category".
    static QString displayName(const QString &categoryId, const QString &treeName);
    QString displayName() const { return displayName(categoryId, categoryName); }
};

class EscalationLevelHeaderItemModel : public CategoryEscalationGridItemModel
{
public:
    explicit EscalationLevelHeaderItemModel(int level)
        : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::escalationLevelHeader), level(level)
    {
    }
    const int level;
};

class EscalationAddItemModel : public CategoryEscalationGridItemModel
{
public:
    explicit EscalationAddItemModel(int level)
        : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::escalationAdd), level(level)
    {
    }
    // Where an inserted level goes.
    const int level;
};

class EscalationDelayIndicatorItemModel : public CategoryEscalationGridItemModel
{
public:
    EscalationDelayIndicatorItemModel(QString categoryId, int level, int delayInSeconds)
        : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::escalationDelayIndicator),
          categoryId(std::move(categoryId)), level(level), delayInSeconds(delayInSeconds)
    {
    }
    const QString categoryId;
    const int level;
    const int delayInSeconds;
};

class NotificationSettingsHeaderItemModel : public CategoryEscalationGridItemModel
{
public:
    NotificationSettingsHeaderItemModel() : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::settingsHeader) {}
};

struct SingleCategorySettingItemModel
{
    SingleCategorySettingItemType type;
    // For a ringtone, the sound id.
    QString text;
    bool operator==(const SingleCategorySettingItemModel &) const = default;
};

class NotificationSettingsDataItemModel : public CategoryEscalationGridItemModel
{
public:
    NotificationSettingsDataItemModel(QString categoryId, AlertSettingsMap settingsMap)
        : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::settingsData),
          categoryId(std::move(categoryId)), settingsMap(std::move(settingsMap))
    {
    }
    const QString categoryId;
    // The category's effective settings.
    const AlertSettingsMap settingsMap;

    bool isDisabled() const;
    // The lines of the cell: "Disabled" alone, or the settings that differ
    // from their defaults with a chosen ringtone last.
    std::vector<SingleCategorySettingItemModel> settings() const;
};

class AssignedRolesItemModel : public CategoryEscalationGridItemModel
{
public:
    AssignedRolesItemModel(QStringList roles, QString categoryId, int level)
        : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::assignedRoles), roles(std::move(roles)),
          categoryId(std::move(categoryId)), level(level)
    {
    }
    const QStringList roles;
    const QString categoryId;
    const int level;
};

class EmptyGridItemModel : public CategoryEscalationGridItemModel
{
public:
    EmptyGridItemModel() : CategoryEscalationGridItemModel(CategoryEscalationGridItemType::empty) {}
};

using GridCell = std::shared_ptr<CategoryEscalationGridItemModel>;

// Row 0 is the header row; every row has the same length.
struct GridDataModel
{
    std::vector<std::vector<GridCell>> rows;
    std::set<int> disabledRows;
    std::set<int> publicAnnouncementRows;

    static GridDataModel empty() { return {}; }
    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return rows.empty() ? 0 : int(rows.front().size()); }
};
