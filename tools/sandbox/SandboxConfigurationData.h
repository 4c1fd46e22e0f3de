#pragma once

#include "api/wire/CategoryRecords.h"
#include "api/wire/ProfileRecords.h"

#include <optional>
#include <string>
#include <string_view>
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

    // The other profile writes (SandboxConfigurationProfiles.cpp).
    enum class ProfileWrite { done, unknown, badInput, conflict };
    // A new profile with one level and the default's alert settings; its id in newId.
    ProfileWrite createProfile(const std::string &name, std::string &newId);
    ProfileWrite renameProfile(const std::string &profileId, const std::string &name);
    ProfileWrite deleteProfile(const std::string &profileId);
    // Levels are inserted before (or appended at) and deleted at `level` in every category.
    ProfileWrite insertLevel(const std::string &profileId, int level);
    ProfileWrite deleteLevel(const std::string &profileId, int level);
    // -1 takes the parent's delay (not for the root).
    ProfileWrite setDelay(const std::string &profileId, const std::string &categoryId, int level, int delayInSeconds);
    ProfileWrite setCategorySettings(const std::string &profileId, const std::string &categoryId,
                                     const NotificationCategorySettingsResponseDto &settings);
    // Drops the category's own entry, so it takes its parent's settings again.
    ProfileWrite resetCategory(const std::string &profileId, const std::string &categoryId);
    ProfileWrite assignRole(const std::string &profileId, const std::string &categoryId, int level,
                            const std::string &role, bool assign);
    // The profiles as one JSON text, read back by importProfiles; unknown ids are left out.
    std::string exportProfiles(const std::vector<std::string> &profileIds) const;
    // badInput for a text that is not such an export; conflict when a profile of the
    // same id or name exists and overwrite is false (nothing is changed then).
    // The ids of the profiles written go to changedIds.
    ProfileWrite importProfiles(std::string_view data, bool overwrite, std::vector<std::string> &changedIds);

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
    // The category's own entry, made (with its inherited settings and neutral levels) when missing.
    CategoryEntry &entryOf(Profile &profile, const std::string &categoryId);
    const Profile *profile(const std::string &profileId) const;

    std::vector<Category> _builtIn;
    std::vector<CustomNotificationCategoryDto> _custom;
    int _customVersion = 1;
    int _nextCustomId = 1;
    std::vector<Profile> _profiles;
    int _nextProfileId = 1;
};
