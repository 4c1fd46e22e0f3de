/*
 * Keeps the sandbox's notification categories and profiles in memory, filled with sample data on
 * construction. Built-in categories are fixed, custom ones can be created, changed and deleted,
 * and profiles can gain or lose roles. Everything is tied together by id: categories name their
 * parent, and profile entries name the category they apply to. A category without an entry of its
 * own takes the settings of its nearest ancestor that has one, so the lookups rely on parent
 * chains that end at the root. Each successful change to the custom categories raises a shared
 * version counter.
 */
#include "SandboxConfigurationData.h"

#include <algorithm>

namespace {

using nlohmann::ordered_json;

// Expects a type that has a wire value, since the result is dereferenced. The number in text form
// serves as the category id.
std::string idOf(NotificationCategoryType type)
{
    return std::to_string(*WireEnum<NotificationCategoryType>::wireValue(type));
}

std::string flag(bool value)
{
    return value ? "true" : "false";
}

// Full-screen mode decides two further values: a minimum volume of 80 instead of 0, and waking the
// screen. The code alerts of the default profile, for example, get priority 10, volume 80,
// `wakeUp` true, expiry after 15 minutes and a reminder every 60 seconds. `tone` stays unset.
NotificationCategorySettingsResponseDto alert(NotificationBehaviorType behavior, int priority, NotificationDisplayMode mode,
                                              bool vibrate, int expirationMinutes, bool canComplete, int reminderSeconds)
{
    const bool fullscreen = mode == NotificationDisplayMode::fullscreen;
    return NotificationCategorySettingsResponseDto{
        .alertSettings = MyNotificationAlertSettingsDto{.priority = priority, .minVol = fullscreen ? 80 : 0,
                                                        .vibrate = vibrate, .mode = mode, .wakeUp = fullscreen,
                                                        .unlock = false},
        .behavior = behavior,
        .escalateOthersOnAccept = false,
        .expiration = expirationMinutes,
        .canComplete = canComplete,
        .reminderInterval = reminderSeconds,
    };
}

// The settings as a profile lists them: one text per setting kind.
std::vector<NotificationAlertSetting> settingsList(const NotificationCategorySettingsResponseDto &a)
{
    const MyNotificationAlertSettingsDto &s = a.alertSettings;
    // Behaviour and display mode are listed by member name, the rest as a number or
    // "true"/"false". Unset optionals appear as 0, or as `banner` for the mode.
    std::vector<NotificationAlertSetting> out{
        {NotificationSettingType::behavior, WireEnum<NotificationBehaviorType>::memberName(a.behavior)},
        {NotificationSettingType::priority, std::to_string(s.priority.value_or(0))},
        {NotificationSettingType::minvolume, std::to_string(s.minVol.value_or(0))},
        {NotificationSettingType::vibrate, flag(s.vibrate)},
        {NotificationSettingType::displaymode,
         WireEnum<NotificationDisplayMode>::memberName(s.mode.value_or(NotificationDisplayMode::banner))},
        {NotificationSettingType::turnonscreen, flag(s.wakeUp)},
        {NotificationSettingType::unlockdevice, flag(s.unlock)},
        {NotificationSettingType::escalateothersonaccept, flag(a.escalateOthersOnAccept)},
        {NotificationSettingType::expiration, std::to_string(a.expiration)},
        {NotificationSettingType::cancomplete, flag(a.canComplete)},
        {NotificationSettingType::reminderinterval, std::to_string(a.reminderInterval)},
    };
    // Goes in at index 2, between priority and minimum volume, so the list above must keep those
    // two in front. Without a tone there is no ringtone entry at all: 11 entries instead of 12.
    if (s.tone)
        out.insert(out.begin() + 2, {NotificationSettingType::ringtone, std::to_string(*s.tone)});
    return out;
}

EscalationLevelSettingsDto level(int number, int delayInSeconds, std::vector<std::string> roles)
{
    return EscalationLevelSettingsDto{.level = number, .delayInSeconds = delayInSeconds,
                                      .abstractRoleIds = std::move(roles), .rolesMatchParent = false};
}

} // namespace

SandboxConfigurationData::SandboxConfigurationData()
{
    using T = NotificationCategoryType;
    const std::string root = idOf(T::allnotifications);
    const std::string system = idOf(T::systemstatus);
    const std::string alarms = idOf(T::patientalarms);
    const std::string codes = idOf(T::codealerts);
    // The root has to stay first, because `categoryTree` starts from the first node, and its empty
    // parent id is what ends the climb in the lookups. The order of the others sets only the order
    // of siblings.
    _builtIn = {
        {root, "All notifications", ""},
        {system, "System status", root},
        {idOf(T::databasedown), "Database down", system},
        {idOf(T::natsserverdown), "NATS server down", system},
        {idOf(T::consumerendpointdown), "Consumer endpoint down", system},
        {idOf(T::unifiedconsumerdown), "Unified consumer down", system},
        {idOf(T::toomanyerrors), "Too many errors", system},
        {idOf(T::toomanywarnings), "Too many warnings", system},
        {idOf(T::systemtimedrift), "System time drift", system},
        {alarms, "Patient alarms", root},
        {idOf(T::redalarms), "Red alarms", alarms},
        {idOf(T::yellowalarms), "Yellow alarms", alarms},
        {idOf(T::inopalarms), "INOP alarms", alarms},
        {idOf(T::xtachyalarms), "Extreme tachycardia", alarms},
        {idOf(T::nursecall), "Nurse call", root},
        {idOf(T::labreport), "Lab report", root},
        {idOf(T::undelivered), "Undelivered", root},
        {codes, "Code alerts", root},
        {idOf(T::codeblue), "Code blue", codes},
        {idOf(T::codered), "Code red", codes},
        {idOf(T::codeyellow), "Code yellow", codes},
        {idOf(T::codeorange), "Code orange", codes},
        {idOf(T::codepink), "Code pink", codes},
        {idOf(T::codebrown), "Code brown", codes},
        {idOf(T::codesilver), "Code silver", codes},
        {idOf(T::codeblack), "Code black", codes},
        {idOf(T::codegreen), "Code green", codes},
        {idOf(T::publicannouncement), "Public announcement", root},
    };
    // Each parent must be the id of a listed category; otherwise the category would be missing
    // from the tree.
    _custom = {
        CustomNotificationCategoryDto{.id = "custom-falls", .version = 1, .name = "Fall risk",
                                      .parentCategoryId = alarms, .iconId = 57815, .iconColor = "ffef6c00",
                                      .animationType = CategoryIconAnimationType::wiggle},
        CustomNotificationCategoryDto{.id = "custom-wander", .version = 1, .name = "Wandering patient",
                                      .parentCategoryId = idOf(T::nursecall), .iconId = 58713,
                                      .iconColor = "ff1e88e5", .animationType = CategoryIconAnimationType::none},
    };

    using B = NotificationBehaviorType;
    using M = NotificationDisplayMode;
    // The first entry of each profile must be the one for the root: `categorySettings` falls back
    // to it and expects the list not to be empty. An entry may have its own alert but no levels,
    // as the nurse call does in the default profile.
    _profiles = {
        Profile{
            .id = "profile-default",
            .name = "Default",
            .numberOfEscalationLevels = 2,
            .abstractRoles = {"Nurse", "Charge Nurse"},
            .entries = {
                {root, alert(B::notify, 5, M::banner, true, 60, true, 0),
                 {level(0, 0, {"Nurse"}), level(1, 120, {"Charge Nurse"})}},
                {idOf(T::nursecall), alert(B::notify, 7, M::banner, true, 30, true, 300), {}},
                {codes, alert(B::notifyandannouncement, 10, M::fullscreen, true, 15, false, 60),
                 {level(0, 0, {"Nurse", "Charge Nurse"}), level(1, 30, {"Charge Nurse"})}},
            },
        },
        Profile{
            .id = "profile-night",
            .name = "Night shift",
            .numberOfEscalationLevels = 3,
            .abstractRoles = {"Night Nurse", "Charge Nurse", "Physician"},
            .entries = {
                {root, alert(B::notify, 6, M::banner, true, 120, true, 600),
                 {level(0, 0, {"Night Nurse"}), level(1, 180, {"Charge Nurse"}), level(2, 600, {"Physician"})}},
                {alarms, alert(B::notify, 9, M::fullscreen, true, 30, false, 120),
                 {level(0, -1, {"Night Nurse"}), level(1, 60, {"Charge Nurse"})}},
            },
        },
    };
}

// Built-in and custom categories share one id space, so both lists are searched.
bool SandboxConfigurationData::isCategory(const std::string &id) const
{
    return std::any_of(_builtIn.begin(), _builtIn.end(), [&](const Category &c) { return c.id == id; })
           || std::any_of(_custom.begin(), _custom.end(), [&](const auto &c) { return c.id == id; });
}

// Gives an empty text for the root and for an unknown id alike, which ends the loops that climb
// from parent to parent.
std::string SandboxConfigurationData::parentOf(const std::string &id) const
{
    for (const Category &c : _builtIn) {
        if (c.id == id)
            return c.parentId;
    }
    for (const auto &c : _custom) {
        if (c.id == id)
            return c.parentCategoryId;
    }
    return {};
}

CategoryStructImmutableTreeNode SandboxConfigurationData::categoryTree() const
{
    struct Node
    {
        std::string id;
        std::string name;
        std::string parentId;
    };
    // Built-in categories come first, so custom ones follow their built-in siblings in the tree.
    std::vector<Node> nodes;
    for (const Category &c : _builtIn)
        nodes.push_back({c.id, c.name, c.parentId});
    for (const auto &c : _custom)
        nodes.push_back({c.id, c.name, c.parentCategoryId});

    // Children keyed by their category id, in the order listed.
    const auto build = [&](const auto &self, const Node &node, int depth) -> ordered_json {
        // Starts as an object so that a leaf gets {} and not null.
        ordered_json children = ordered_json::object();
        // Bounds the recursion: the root has depth 0, and a node at depth 16 is written with no
        // children even if it has some.
        if (depth < 16) {
            for (const Node &child : nodes) {
                if (child.parentId == node.id)
                    children[child.id] = self(self, child, depth + 1);
            }
        }
        // nlohmann turns a braced list into an object when each element is a pair that begins with
        // a string, which is the case at both levels here.
        return {{"value", {{"id", node.id}, {"name", node.name}}}, {"children", std::move(children)}};
    };
    // `value()` relies on the reader accepting the shape built above; a change to the node's keys
    // must be made in both places.
    return CategoryStructImmutableTreeNode::fromJson(build(build, nodes.front(), 0)).value();
}

// Returns false only when the parent is unknown. An empty parent id counts as unknown, so no
// second root can be made.
bool SandboxConfigurationData::createCustomCategory(CustomNotificationCategoryDto category)
{
    if (!isCategory(category.parentCategoryId))
        return false;
    // The caller's id is kept if it is not yet in use; otherwise a numbered one replaces it. The
    // caller has to look up the resulting id, as only success is returned.
    if (category.id.empty() || isCategory(category.id))
        category.id = "custom-" + std::to_string(_nextCustomId++);
    // Whatever version the caller sent is replaced: a new category begins at 1.
    category.version = 1;
    _custom.push_back(std::move(category));
    ++_customVersion;
    return true;
}

bool SandboxConfigurationData::updateCustomCategory(const std::string &categoryId, CustomNotificationCategoryDto category)
{
    // Only custom categories are searched, so a built-in id is refused like an unknown one.
    const auto it = std::find_if(_custom.begin(), _custom.end(), [&](const auto &c) { return c.id == categoryId; });
    if (it == _custom.end() || !isCategory(category.parentCategoryId))
        return false;
    // A category may not move below itself.
    for (std::string up = category.parentCategoryId; !up.empty(); up = parentOf(up)) {
        // The climb starts at the new parent itself. With B below A, moving A under B goes from B
        // to A and is refused, and so is naming A as its own parent. Without this the two would
        // form a loop that `parentOf` climbs forever.
        if (up == categoryId)
            return false;
    }
    category.id = categoryId;
    // Must be read before the assignment below overwrites the stored category. The id and version
    // in the request are ignored, so a category at version 1 becomes version 2 under the same id.
    category.version = it->version + 1;
    *it = std::move(category);
    ++_customVersion;
    return true;
}

bool SandboxConfigurationData::deleteCustomCategory(const std::string &categoryId)
{
    const auto it = std::find_if(_custom.begin(), _custom.end(), [&](const auto &c) { return c.id == categoryId; });
    if (it == _custom.end())
        return false;
    // Copied first, because erasing the element makes `it` invalid.
    const std::string parent = it->parentCategoryId;
    _custom.erase(it);
    // Its children move up to its parent.
    for (auto &c : _custom) {
        // Only direct children are relinked; deeper ones still hang from their own parents. If B
        // is below A and C below B, deleting B puts C directly below A.
        if (c.parentCategoryId == categoryId)
            c.parentCategoryId = parent;
    }
    ++_customVersion;
    return true;
}

// The pointer leads into `_profiles`, so it is valid only until that vector changes. An unknown id
// gives null.
SandboxConfigurationData::Profile *SandboxConfigurationData::profile(const std::string &profileId)
{
    const auto it = std::find_if(_profiles.begin(), _profiles.end(), [&](const Profile &p) { return p.id == profileId; });
    return it == _profiles.end() ? nullptr : &*it;
}

const SandboxConfigurationData::Profile *SandboxConfigurationData::profile(const std::string &profileId) const
{
    // The cast only reuses the search of the other overload, which changes nothing, and the result
    // is const again for the caller.
    return const_cast<SandboxConfigurationData *>(this)->profile(profileId);
}

std::vector<NotificationProfileDescriptionDto> SandboxConfigurationData::profiles() const
{
    std::vector<NotificationProfileDescriptionDto> out;
    for (const Profile &p : _profiles)
        out.push_back({.id = p.id, .name = p.name});
    return out;
}

// Lists only the categories with an entry of their own, in entry order. Inherited settings are not
// expanded; `categorySettings` resolves those for a single category.
std::optional<NotificationProfileSettingsDto> SandboxConfigurationData::profileSettings(const std::string &profileId) const
{
    const Profile *p = profile(profileId);
    if (!p)
        return std::nullopt;
    ordered_json categorySettings = ordered_json::object();
    for (const CategoryEntry &e : p->entries) {
        categorySettings[e.categoryId] =
            CategoryNodeSettingsDto{.categoryId = e.categoryId, .settings = settingsList(e.alert), .escalationLevels = e.levels}
                .toJson();
    }
    return NotificationProfileSettingsDto{
        .id = p->id,
        .name = p->name,
        .numberOfEscalationLevels = p->numberOfEscalationLevels,
        .categorySettings = WireJsonObject(std::move(categorySettings)),
        .abstractRoles = p->abstractRoles,
    };
}

std::optional<NotificationCategorySettingsResponseDto>
SandboxConfigurationData::categorySettings(const std::string &profileId, const std::string &categoryId) const
{
    const Profile *p = profile(profileId);
    if (!p || !isCategory(categoryId))
        return std::nullopt;
    // Looks at the category itself first, then at each ancestor. Code blue has no entry in the
    // default profile, so its parent's applies: priority 10, full screen. The night profile has
    // none for code alerts either, so the climb reaches the root: priority 6, banner.
    for (std::string id = categoryId; !id.empty(); id = parentOf(id)) {
        for (const CategoryEntry &e : p->entries) {
            if (e.categoryId == id)
                return e.alert;
        }
    }
    // Reached only if no category on the chain has an entry, which a root entry in each profile
    // prevents.
    return p->entries.front().alert;
}

bool SandboxConfigurationData::addRole(const std::string &profileId, const std::string &role)
{
    Profile *p = profile(profileId);
    // Role names are compared exactly, so "nurse" and "Nurse" count as two roles. The one false
    // covers an unknown profile, an empty name and a duplicate.
    if (!p || role.empty() || std::find(p->abstractRoles.begin(), p->abstractRoles.end(), role) != p->abstractRoles.end())
        return false;
    p->abstractRoles.push_back(role);
    return true;
}

bool SandboxConfigurationData::removeRole(const std::string &profileId, const std::string &role)
{
    Profile *p = profile(profileId);
    if (!p)
        return false;
    const auto it = std::find(p->abstractRoles.begin(), p->abstractRoles.end(), role);
    if (it == p->abstractRoles.end())
        return false;
    p->abstractRoles.erase(it);
    for (CategoryEntry &e : p->entries) {
        // Clears the role from the levels too, so none names a role the profile no longer has. A
        // level stays even when its list becomes empty: removing "Physician" from the night
        // profile leaves level 2 with its 600 second delay and no roles.
        for (EscalationLevelSettingsDto &l : e.levels)
            std::erase(l.abstractRoleIds, role);
    }
    return true;
}
