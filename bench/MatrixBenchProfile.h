/*
 * Builds the same category tree and settings on each call, by arithmetic on the indexes and
 * without randomness, so runs can be compared. The function profile() walks the groups and leaves
 * once, filling the tree, the settings by id and the count together, and entry() derives one
 * category's settings from a small salt.
 */
#pragma once

// The profile both escalation-matrix benchmarks measure: a root, 12 groups of
// 24 leaves (301 categories), every group and a quarter of the leaves with
// settings of their own, 5 levels with two roles each.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace matrixbench {

using nlohmann::ordered_json;

// The salt varies the values from one category to the next. Salt 13 gives "notify", "3", "2" and
// delays of 0, 60, 120, 180 and 240; salt 0 gives "disabled", "0", "1" and a delay of 0 followed
// by four of -1.
inline ordered_json entry(const std::string &id, int salt)
{
    ordered_json settings = ordered_json::array({{{"settingType", 0}, {"value", salt % 7 == 0 ? "disabled" : "notify"}},
                                                 {{"settingType", 1}, {"value", std::to_string(salt % 10)}},
                                                 {{"settingType", 2}, {"value", std::to_string(salt % 4 + 1)}},
                                                 {{"settingType", 4}, {"value", "true"}},
                                                 {{"settingType", 9}, {"value", "30"}}});
    ordered_json levels = ordered_json::array();
    for (int k = 0; k < 5; ++k)
        levels.push_back({{"level", k},
                          {"delayInSeconds", k == 0 ? 0 : (salt % 3 == 0 ? -1 : 60 * k)},
                          {"abstractRoleIds", {"Nurse", "Role " + std::to_string(k)}},
                          {"rolesMatchParent", false}});
    return {{"categoryId", id}, {"settings", settings}, {"escalationLevels", levels}};
}

struct Profile
{
    // The ordered JSON type keeps insertion order, so "g2" stays ahead of "g10"; a sorted object
    // would swap them.
    ordered_json tree;             // the category tree as the back end sends it
    ordered_json categorySettings; // by category id
    std::vector<std::string> groupIds;
    // Counts the root, groups and leaves, with or without settings: 1 + 12 + 12 * 24 = 301.
    // MatrixCalculatorBench checks its row count against it.
    int categoryCount = 0;
};

inline Profile profile()
{
    Profile p;
    ordered_json groups = ordered_json::object();
    p.categorySettings = ordered_json::object();
    p.categorySettings["0"] = entry("0", 1);
    p.categoryCount = 1;
    for (int g = 0; g < 12; ++g) {
        const std::string gid = "g" + std::to_string(g);
        ordered_json leaves = ordered_json::object();
        for (int l = 0; l < 24; ++l) {
            const std::string lid = gid + "-" + std::to_string(l);
            leaves[lid] = {{"value", {{"id", lid}, {"name", "Category " + lid}}}, {"children", ordered_json::object()}};
            // Picks leaves 0, 4, 8, 12, 16 and 20, six in each group. With the root and the groups
            // that makes 72 + 1 + 12 = 85 entries; the other leaves have none.
            if (l % 4 == 0)
                p.categorySettings[lid] = entry(lid, l + g);
            ++p.categoryCount;
        }
        groups[gid] = {{"value", {{"id", gid}, {"name", "Group " + std::to_string(g)}}}, {"children", leaves}};
        p.categorySettings[gid] = entry(gid, g);
        p.groupIds.push_back(gid);
        ++p.categoryCount;
    }
    p.tree = {{"value", {{"id", "0"}, {"name", "All"}}}, {"children", groups}};
    return p;
}

} // namespace matrixbench
