/*
 * Edits, exports and imports the notification profiles held in memory. Each write checks its
 * arguments first and returns a ProfileWrite, so a refused call changes no profile. A profile
 * stores entries only for the root, which comes first, and for categories that were written to or
 * imported; entryOf adds a missing entry just before a write to it. An entry's level list may be
 * shorter than the profile's level count, and the missing tail counts as neutral levels. Import
 * reads the whole text into separate profiles before it touches the stored ones.
 */
#include "SandboxConfigurationData.h"

#include "api/wire/WireJson.h"

#include <algorithm>

// The profile writes of the profile screens: create, rename, delete, levels,
// delays, alert settings, roles on cells, export and import.

namespace {

using nlohmann::ordered_json;
using W = SandboxConfigurationData::ProfileWrite;

// A level that takes both its delay (-1) and its roles from the parent category. Padding a short
// list with it doesn't change what the category shows.
EscalationLevelSettingsDto neutralLevel(int number)
{
    return EscalationLevelSettingsDto{.level = number, .delayInSeconds = -1, .abstractRoleIds = {},
                                      .rolesMatchParent = true};
}

// Restores the rule that a level's number is its index. Erasing 1 from levels 0, 1, 2 leaves 0, 2,
// which become 0, 1.
void renumber(std::vector<EscalationLevelSettingsDto> &levels)
{
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i].level = int(i);
}

// Needs one character besides space and tab, so an empty name fails as well as a blank one. Outer
// blanks are kept and count when names are compared.
bool validName(const std::string &name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return c != ' ' && c != '\t'; });
}

// Returns null both for a missing key and for a value of another type. The pointer goes into the
// given object and is good only as long as that is.
const ordered_json *member(const ordered_json &object, const char *key, ordered_json::value_t type)
{
    const auto it = object.find(key);
    if (it == object.end() || it->type() != type)
        return nullptr;
    return &*it;
}

} // namespace

// Callers check the profile and isCategory first, because the optional from categorySettings is
// dereferenced untested. The new entry holds a copy of the inherited alert settings, so later
// changes at the parent don't reach this category until resetCategory drops the entry. The
// reference is good until entries changes again.
SandboxConfigurationData::CategoryEntry &SandboxConfigurationData::entryOf(Profile &p, const std::string &categoryId)
{
    for (CategoryEntry &e : p.entries) {
        if (e.categoryId == categoryId)
            return e;
    }
    p.entries.push_back({categoryId, *categorySettings(p.id, categoryId), {}});
    return p.entries.back();
}

W SandboxConfigurationData::createProfile(const std::string &name, std::string &newId)
{
    if (!validName(name))
        return W::badInput;
    if (std::any_of(_profiles.begin(), _profiles.end(), [&](const Profile &p) { return p.name == name; }))
        return W::conflict;
    // An imported profile may already hold such an id, so the counter moves on until one is free:
    // with profile-new-1 taken and the counter at 1, the second pass gives profile-new-2.
    do
        newId = "profile-new-" + std::to_string(_nextProfileId++);
    while (profile(newId));
    const std::string root = _builtIn.front().id;
    _profiles.push_back(Profile{
        .id = newId,
        .name = name,
        .numberOfEscalationLevels = 1,
        .abstractRoles = {},
        .entries = {{root, _profiles.front().entries.front().alert,
                     {EscalationLevelSettingsDto{.level = 0, .delayInSeconds = 0, .abstractRoleIds = {},
                                                 .rolesMatchParent = false}}}},
    });
    return W::done;
}

W SandboxConfigurationData::renameProfile(const std::string &profileId, const std::string &name)
{
    Profile *p = profile(profileId);
    if (!p)
        return W::unknown;
    if (!validName(name))
        return W::badInput;
    // The profile itself is left out of the search, so renaming it to its present name succeeds.
    if (std::any_of(_profiles.begin(), _profiles.end(),
                    [&](const Profile &o) { return o.name == name && o.id != profileId; }))
        return W::conflict;
    p->name = name;
    return W::done;
}

W SandboxConfigurationData::deleteProfile(const std::string &profileId)
{
    // The first profile lends new ones its alert settings: it stays.
    const auto it = std::find_if(_profiles.begin(), _profiles.end(), [&](const Profile &p) { return p.id == profileId; });
    if (it == _profiles.end())
        return W::unknown;
    if (it == _profiles.begin())
        return W::conflict;
    _profiles.erase(it);
    return W::done;
}

W SandboxConfigurationData::insertLevel(const std::string &profileId, int level)
{
    Profile *p = profile(profileId);
    if (!p)
        return W::unknown;
    // The count itself is allowed and appends: with 2 levels, 0 to 2 are valid.
    if (level < 0 || level > p->numberOfEscalationLevels)
        return W::badInput;
    for (std::size_t i = 0; i < p->entries.size(); ++i) {
        auto &levels = p->entries[i].levels;
        if (std::size_t(level) > levels.size())
            continue; // a short list reads the missing levels as neutral anyway
        // With root delays 0 and 60, inserting at 1 gives 0, 0, 60, and inserting at 2 gives 0,
        // 60, 60.
        EscalationLevelSettingsDto added = neutralLevel(level);
        if (i == 0) {
            // The root has no parent to take from: the delay of the level before, no roles.
            added.delayInSeconds = level > 0 ? levels[std::size_t(level) - 1].delayInSeconds : 0;
            added.rolesMatchParent = false;
        }
        levels.insert(levels.begin() + level, added);
        renumber(levels);
    }
    ++p->numberOfEscalationLevels;
    return W::done;
}

W SandboxConfigurationData::deleteLevel(const std::string &profileId, int level)
{
    Profile *p = profile(profileId);
    if (!p)
        return W::unknown;
    if (level < 0 || level >= p->numberOfEscalationLevels || p->numberOfEscalationLevels <= 1)
        return W::badInput;
    for (CategoryEntry &e : p->entries) {
        // A shorter list stores nothing at this level, so lowering the profile's count is enough
        // for it.
        if (std::size_t(level) < e.levels.size()) {
            e.levels.erase(e.levels.begin() + level);
            renumber(e.levels);
        }
    }
    --p->numberOfEscalationLevels;
    return W::done;
}

W SandboxConfigurationData::setDelay(const std::string &profileId, const std::string &categoryId, int level,
                                     int delayInSeconds)
{
    Profile *p = profile(profileId);
    if (!p || !isCategory(categoryId))
        return W::unknown;
    // The root has no parent whose delay it could take, so its lowest delay is 0 where other
    // categories may give -1.
    const bool root = categoryId == p->entries.front().categoryId;
    if (level < 0 || level >= p->numberOfEscalationLevels || delayInSeconds < (root ? 0 : -1))
        return W::badInput;
    // Comes after the range check, so a refused call leaves no new entry behind.
    auto &levels = entryOf(*p, categoryId).levels;
    // Fills the list up to the wanted index: with one level stored and level 3 asked for, it adds
    // 1, 2 and 3.
    while (levels.size() <= std::size_t(level))
        levels.push_back(neutralLevel(int(levels.size())));
    levels[std::size_t(level)].delayInSeconds = delayInSeconds;
    return W::done;
}

W SandboxConfigurationData::setCategorySettings(const std::string &profileId, const std::string &categoryId,
                                                const NotificationCategorySettingsResponseDto &settings)
{
    Profile *p = profile(profileId);
    if (!p || !isCategory(categoryId))
        return W::unknown;
    entryOf(*p, categoryId).alert = settings;
    return W::done;
}

W SandboxConfigurationData::resetCategory(const std::string &profileId, const std::string &categoryId)
{
    Profile *p = profile(profileId);
    if (!p || !isCategory(categoryId))
        return W::unknown;
    // Other categories inherit from the root's entry, and front() is taken for it without a test,
    // so it has to stay.
    if (categoryId == p->entries.front().categoryId)
        return W::badInput;
    // The category's own delays and roles go along with its alert settings. A category without an
    // entry is already reset, so that counts as done too.
    std::erase_if(p->entries, [&](const CategoryEntry &e) { return e.categoryId == categoryId; });
    return W::done;
}

// The first change to a cell cuts it off from its parent's roles, so those are copied in before
// the role is added or removed. If the parent shows A, assigning B leaves A and B here; removing A
// leaves an empty list here, while the parent keeps A.
W SandboxConfigurationData::assignRole(const std::string &profileId, const std::string &categoryId, int level,
                                       const std::string &role, bool assign)
{
    Profile *p = profile(profileId);
    if (!p || !isCategory(categoryId)
        || std::find(p->abstractRoles.begin(), p->abstractRoles.end(), role) == p->abstractRoles.end())
        return W::unknown;
    if (level < 0 || level >= p->numberOfEscalationLevels)
        return W::badInput;
    auto &levels = entryOf(*p, categoryId).levels;
    while (levels.size() <= std::size_t(level))
        levels.push_back(neutralLevel(int(levels.size())));
    EscalationLevelSettingsDto &l = levels[std::size_t(level)];
    if (l.rolesMatchParent.value_or(true)) {
        // The cell starts from the roles it showed.
        l.abstractRoleIds.clear();
        // Climbs to the nearest ancestor with roles of its own at this level. Ancestors with no
        // entry, a short list or roles that follow their parent are passed over, but a root that
        // stores this level ends the search whatever its flag says. If none is found, the cell
        // starts empty.
        for (std::string up = parentOf(categoryId); !up.empty(); up = parentOf(up)) {
            const auto it = std::find_if(p->entries.begin(), p->entries.end(),
                                         [&](const CategoryEntry &e) { return e.categoryId == up; });
            if (it == p->entries.end() || it->levels.size() <= std::size_t(level))
                continue;
            const EscalationLevelSettingsDto &from = it->levels[std::size_t(level)];
            if (!from.rolesMatchParent.value_or(true) || up == p->entries.front().categoryId) {
                l.abstractRoleIds = from.abstractRoleIds;
                break;
            }
        }
        l.rolesMatchParent = false;
    }
    const bool has = std::find(l.abstractRoleIds.begin(), l.abstractRoleIds.end(), role) != l.abstractRoleIds.end();
    if (assign && !has)
        l.abstractRoleIds.push_back(role);
    if (!assign)
        std::erase(l.abstractRoleIds, role);
    return W::done;
}

// The export: {"profiles": [{"id", "name", "numberOfEscalationLevels", "abstractRoles",
// "entries": [{"categoryId", "alert", "levels"}]}]}, the root's entry first.
std::string SandboxConfigurationData::exportProfiles(const std::vector<std::string> &profileIds) const
{
    ordered_json list = ordered_json::array();
    // Goes through the stored profiles, not the ids asked for, so the output keeps the stored
    // order and an id given twice is written once.
    for (const Profile &p : _profiles) {
        if (std::find(profileIds.begin(), profileIds.end(), p.id) == profileIds.end())
            continue;
        ordered_json entries = ordered_json::array();
        for (const CategoryEntry &e : p.entries) {
            ordered_json levels = ordered_json::array();
            for (const EscalationLevelSettingsDto &l : e.levels)
                levels.push_back(l.toJson());
            entries.push_back({{"categoryId", e.categoryId}, {"alert", e.alert.toJson()}, {"levels", levels}});
        }
        list.push_back({{"id", p.id}, {"name", p.name}, {"numberOfEscalationLevels", p.numberOfEscalationLevels},
                        {"abstractRoles", p.abstractRoles}, {"entries", entries}});
    }
    return WireJson::dump(ordered_json{{"profiles", list}});
}

W SandboxConfigurationData::importProfiles(std::string_view data, bool overwrite, std::vector<std::string> &changedIds)
{
    using V = ordered_json::value_t;
    const auto parsed = WireJson::parse(data);
    if (!parsed || !parsed->is_object())
        return W::badInput;
    const ordered_json *list = member(*parsed, "profiles", V::array);
    if (!list)
        return W::badInput;
    const std::string root = _builtIn.front().id;
    std::vector<Profile> read;
    for (const ordered_json &item : *list) {
        if (!item.is_object())
            return W::badInput;
        const ordered_json *id = member(item, "id", V::string);
        const ordered_json *name = member(item, "name", V::string);
        // member() compares the exact type, but the parser marks non-negative integers as
        // unsigned, a type apart from signed ones. is_number_integer accepts both.
        const auto countIt = item.find("numberOfEscalationLevels");
        const ordered_json *count =
            countIt != item.end() && countIt->is_number_integer() ? &*countIt : nullptr;
        const ordered_json *roles = member(item, "abstractRoles", V::array);
        const ordered_json *entries = member(item, "entries", V::array);
        // The count is tested as long long before it is narrowed to int. An empty entries array is
        // refused here because front() is read below.
        if (!id || !name || !count || !roles || !entries || entries->empty() || count->get<long long>() < 1
            || count->get<long long>() > 64 || !validName(name->get<std::string>()))
            return W::badInput;
        Profile p{.id = id->get<std::string>(), .name = name->get<std::string>(),
                  .numberOfEscalationLevels = int(count->get<long long>()), .abstractRoles = {}, .entries = {}};
        for (const ordered_json &r : *roles) {
            if (!r.is_string())
                return W::badInput;
            p.abstractRoles.push_back(r.get<std::string>());
        }
        for (const ordered_json &e : *entries) {
            if (!e.is_object())
                return W::badInput;
            const ordered_json *category = member(e, "categoryId", V::string);
            const ordered_json *alert = member(e, "alert", V::object);
            const ordered_json *levels = member(e, "levels", V::array);
            if (!category || !alert || !levels || !isCategory(category->get<std::string>()))
                return W::badInput;
            auto settings = NotificationCategorySettingsResponseDto::fromJson(*alert);
            if (!settings)
                return W::badInput;
            CategoryEntry entry{category->get<std::string>(), std::move(settings).value(), {}};
            for (const ordered_json &l : *levels) {
                auto level = EscalationLevelSettingsDto::fromJson(l);
                if (!level)
                    return W::badInput;
                entry.levels.push_back(std::move(level).value());
            }
            p.entries.push_back(std::move(entry));
        }
        // The other methods rely on the root's entry being first, so a text with another order is
        // refused.
        if (p.entries.front().categoryId != root)
            return W::badInput;
        read.push_back(std::move(p));
    }
    const auto clashes = [&](const Profile &in) {
        return std::any_of(_profiles.begin(), _profiles.end(),
                           [&](const Profile &p) { return p.id == in.id || p.name == in.name; });
    };
    if (!overwrite && std::any_of(read.begin(), read.end(), clashes))
        return W::conflict;
    for (Profile &in : read) {
        // An imported profile replaces the one of its id, and the one of its name.
        const auto sameName = std::find_if(_profiles.begin(), _profiles.end(),
                                           [&](const Profile &p) { return p.name == in.name && p.id != in.id; });
        // A stored namesake under another id is removed and its id reported as well. The first
        // profile can't be removed, so the import takes its id instead: if p1 is first and named
        // A, an imported A with id x is stored as p1.
        if (sameName != _profiles.end() && sameName != _profiles.begin()) {
            changedIds.push_back(sameName->id);
            _profiles.erase(sameName);
        } else if (sameName != _profiles.end()) {
            in.id = sameName->id; // the first profile stays: it takes the import under its id
        }
        // Has to follow the possible change of id above and come before in is moved from.
        changedIds.push_back(in.id);
        // Looked up after the erase, which shifts the profiles behind it. Assigning in place keeps
        // the position, so the first profile remains first.
        if (Profile *existing = profile(in.id))
            *existing = std::move(in);
        else
            _profiles.push_back(std::move(in));
    }
    return W::done;
}
