#pragma once

#include "api/wire/CategoryRecords.h"
#include "api/wire/ProfileRecords.h"

#include <optional>
#include <string>
#include <vector>

// The configuration of the demo world: the category tree with two custom categories
// and two notification profiles with their settings. The custom categories change
// through the sandbox's routes, each change under a new version of the set; the
// profiles change their roles.
class SandboxConfigurationData
{
public:
    SandboxConfigurationData();

    // Root "0" with the built-in categories and the custom ones under their parents.
    CategoryStructImmutableTreeNode categoryTree() const;

    std::vector<CustomNotificationCategoryDto> customCategories() const { return _custom; }
    std::string customCategoriesVersion() const { return std::to_string(_customVersion); }
    // Each returns false (and changes nothing) for an unknown parent or category.
    // A new category gets an id of the sandbox's when it comes without one.
    bool createCustomCategory(CustomNotificationCategoryDto category);
    bool updateCustomCategory(const std::string &categoryId, CustomNotificationCategoryDto category);
    bool deleteCustomCategory(const std::string &categoryId);

    std::vector<NotificationProfileDescriptionDto> profiles() const;
    std::optional<NotificationProfileSettingsDto> profileSettings(const std::string &profileId) const;
    // The alert settings of one category within a profile: its own, else its
    // nearest ancestor's.
    std::optional<NotificationCategorySettingsResponseDto> categorySettings(const std::string &profileId,
                                                                            const std::string &categoryId) const;
    // False for an unknown profile, or a role it has (add) or lacks (remove).
    bool addRole(const std::string &profileId, const std::string &role);
    bool removeRole(const std::string &profileId, const std::string &role);

private:
    struct Category
    {
        std::string id;
        std::string name;
        std::string parentId; // empty for the root
    };

    bool isCategory(const std::string &id) const;
    std::string parentOf(const std::string &id) const;
    // One category's own entry within a profile.
    struct CategoryEntry
    {
        std::string categoryId;
        NotificationCategorySettingsResponseDto alert;
        std::vector<EscalationLevelSettingsDto> levels;
    };
    struct Profile
    {
        std::string id;
        std::string name;
        int numberOfEscalationLevels = 0;
        std::vector<std::string> abstractRoles;
        std::vector<CategoryEntry> entries; // the root's first
    };

    Profile *profile(const std::string &profileId);
    const Profile *profile(const std::string &profileId) const;

    std::vector<Category> _builtIn;
    std::vector<CustomNotificationCategoryDto> _custom;
    int _customVersion = 1;
    int _nextCustomId = 1;
    std::vector<Profile> _profiles;
};
