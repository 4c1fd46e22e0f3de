// Time to build the escalation grid of a profile of 300 categories and 5
// levels with every category expanded (every row shown), as the profile
// screen does on each change of its inputs. Prints the median and the worst
// run beside the goal; fails only when it cannot measure.
#include "core/CategoryHelper.h"
#include "screens/profiles/CategoryEscalationMatrixCalculator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using nlohmann::ordered_json;

namespace {

constexpr double goalMs = 5.0;

ordered_json level(int n, int delay, std::vector<std::string> roles)
{
    return {{"level", n}, {"delayInSeconds", delay}, {"abstractRoleIds", roles}, {"rolesMatchParent", false}};
}

ordered_json entry(const std::string &id, int salt)
{
    ordered_json settings = ordered_json::array({{{"settingType", 0}, {"value", salt % 7 == 0 ? "disabled" : "notify"}},
                                                 {{"settingType", 1}, {"value", std::to_string(salt % 10)}},
                                                 {{"settingType", 2}, {"value", std::to_string(salt % 4 + 1)}},
                                                 {{"settingType", 4}, {"value", "true"}},
                                                 {{"settingType", 9}, {"value", "30"}}});
    ordered_json levels = ordered_json::array();
    for (int k = 0; k < 5; ++k)
        levels.push_back(level(k, k == 0 ? 0 : (salt % 3 == 0 ? -1 : 60 * k), {"Nurse", "Role " + std::to_string(k)}));
    return {{"categoryId", id}, {"settings", settings}, {"escalationLevels", levels}};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
    }

    // Root, 12 groups of 24 leaves: 301 categories.
    QSet<QString> expanded{QStringLiteral("0")};
    ordered_json groups = ordered_json::object();
    ordered_json categorySettings = ordered_json::object();
    categorySettings["0"] = entry("0", 1);
    int count = 1;
    for (int g = 0; g < 12; ++g) {
        const std::string gid = "g" + std::to_string(g);
        ordered_json leaves = ordered_json::object();
        for (int l = 0; l < 24; ++l) {
            const std::string lid = gid + "-" + std::to_string(l);
            leaves[lid] = {{"value", {{"id", lid}, {"name", "Category " + lid}}}, {"children", ordered_json::object()}};
            if (l % 4 == 0)
                categorySettings[lid] = entry(lid, l + g);
            ++count;
        }
        groups[gid] = {{"value", {{"id", gid}, {"name", "Group " + std::to_string(g)}}}, {"children", leaves}};
        categorySettings[gid] = entry(gid, g);
        expanded.insert(QString::fromStdString(gid));
        ++count;
    }
    const auto root = CategoryStructImmutableTreeNode::fromJson(
                          ordered_json{{"value", {{"id", "0"}, {"name", "All"}}}, {"children", groups}})
                          .value();
    const NotificationProfileSettingsDto profile{.id = "bench", .name = "Bench", .numberOfEscalationLevels = 5,
                                                 .categorySettings = WireJsonObject(categorySettings),
                                                 .abstractRoles = {"Nurse"}};

    const CategoryEscalationMatrixCalculator calculator;
    std::vector<double> times;
    std::size_t rows = 0;
    for (int i = 0; i < runs + 5; ++i) {
        QElapsedTimer t;
        t.start();
        const GridDataModel grid = calculator.calculate({profile, root, expanded, {}});
        const double ms = double(t.nsecsElapsed()) / 1e6;
        rows = grid.rows.size();
        if (i >= 5)
            times.push_back(ms);
    }
    if (rows != std::size_t(count) + 1) {
        std::fprintf(stderr, "expected %d rows, got %zu\n", count + 1, rows);
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("Escalation grid of %d categories x 5 levels (all expanded): median %.2f ms, worst %.2f ms "
                "over %d runs (goal <= %.1f ms)\n",
                count, times[times.size() / 2], times.back(), runs, goalMs);
    return 0;
}
