/*
 * Builds category trees and profile settings as JSON, lets CategoryEscalationMatrixCalculator turn
 * them into a grid, and compares the result as short text lines. The helpers treeJson, level and
 * entry write the input, run feeds it to the calculator, and describe flattens the grid so that a
 * whole table fits in one expected list. The parameterized cases cover visible rows, inheritance
 * and search. The single tests cover the header row, disabled and announcement rows, bad input,
 * missing names and the cap on levels. Bad input is expected to give an empty grid and a log
 * entry, not an exception.
 */
#include "core/ServiceLocator.h"
#include "screens/profiles/CategoryEscalationGridModel.h"
#include "screens/profiles/CategoryEscalationMatrixCalculator.h"
#include "support/RecordingLogger.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using nlohmann::ordered_json;

namespace {

// A tree as (id, name, parent id) lines, the root first.
struct TreeLine
{
    std::string id, name, parent;
};

// Builds the node for id and calls itself for each line that names id as its parent, so "a" nests
// a1, which nests a11. Ids must be unique and parents must not form a loop, or the recursion would
// not end. Children keep the order of the lines; putting c before b is left to the calculator.
ordered_json treeJson(const std::vector<TreeLine> &lines, const std::string &id)
{
    ordered_json children = ordered_json::object();
    for (const TreeLine &l : lines) {
        if (l.parent == id)
            children[l.id] = treeJson(lines, l.id);
    }
    std::string name;
    for (const TreeLine &l : lines) {
        if (l.id == id)
            name = l.name;
    }
    return {{"value", {{"id", id}, {"name", name}}}, {"children", children}};
}

// root "0" (All Notification) > a > a1 > a11, root > b, root > c (names by
// letter; c's name sorts before b's).
const std::vector<TreeLine> tree = {
    {"0", "Root", ""}, {"a", "Alpha", "0"}, {"a1", "Alpha one", "a"}, {"a11", "Alpha one one", "a1"},
    {"b", "Bravo", "0"}, {"c", "Beta", "0"},
};

// Passing std::nullopt for matchParent leaves the key out, which is a different input from false:
// the cases below expect a missing key to inherit the parent's roles.
ordered_json level(int level, int delay, std::vector<std::string> roles, std::optional<bool> matchParent = false)
{
    ordered_json l = {{"level", level}, {"delayInSeconds", delay}, {"abstractRoleIds", roles}};
    if (matchParent)
        l["rolesMatchParent"] = *matchParent;
    return l;
}

// Settings are given by enum member name and written in their wire form. Each type must be a
// member name of NotificationSettingType, since the lookup result is used directly.
ordered_json entry(const std::string &id, std::vector<std::pair<std::string, std::string>> settings,
                   std::vector<ordered_json> levels = {})
{
    ordered_json s = ordered_json::array();
    for (const auto &[type, value] : settings) {
        const auto t = std::find_if(WireEnum<NotificationSettingType>::values.begin(),
                                    WireEnum<NotificationSettingType>::values.end(),
                                    [&](auto e) { return WireEnum<NotificationSettingType>::memberName(e) == type; });
        s.push_back({{"settingType", WireEnum<NotificationSettingType>::toJson(*t)}, {"value", value}});
    }
    return {{"categoryId", id}, {"settings", s}, {"escalationLevels", levels}};
}

// Neither of these settings produces a line in the settings cell, so rows that only inherit them
// show nothing between the first two bars.
const ordered_json rootEntry = entry("0", {{"behavior", "notify"}, {"priority", "0"}},
                                     {level(0, 0, {"Nurse"}), level(1, 120, {"Charge"})});

const char *stateName(CategoryHeaderState s)
{
    switch (s) {
    case CategoryHeaderState::expanded: return "-";
    case CategoryHeaderState::collapsed: return "+";
    case CategoryHeaderState::noChildren: return ".";
    }
    return "?";
}

// One line per category row: indent by depth, state, id, "*" for settings of
// its own, the settings cell's lines, then per level "delay:roles".
std::vector<std::string> describe(const GridDataModel &grid)
{
    std::vector<std::string> out;
    // Row 0 is the header and is left out, so entry i of the result describes grid row i + 1.
    for (std::size_t r = 1; r < grid.rows.size(); ++r) {
        const auto &row = grid.rows[r];
        // The casts here and below rely on the column order: category, settings, then a delay and
        // a roles cell for each level, and one closing cell.
        const auto &h = static_cast<const CategoryHeaderItemModel &>(*row[0]);
        std::string line = std::string(std::size_t(2 * h.depth), ' ') + stateName(h.state) + " " + h.categoryId.toStdString()
                           + (h.hasOwnSettings ? "*" : "");
        line += " |";
        for (const auto &s : static_cast<const NotificationSettingsDataItemModel &>(*row[1]).settings())
            line += " " + std::string(s.type == SingleCategorySettingItemType::ringtoneId ? "tone=" : "") + s.text.toStdString();
        // Stops before the closing cell. With two levels a row has 7 cells: the pairs are 2 and 3,
        // then 4 and 5, and cell 6 is left over.
        for (std::size_t c = 2; c + 1 < row.size(); c += 2) {
            const auto &d = static_cast<const EscalationDelayIndicatorItemModel &>(*row[c]);
            const auto &roles = static_cast<const AssignedRolesItemModel &>(*row[c + 1]);
            line += " | " + std::to_string(d.delayInSeconds) + ":" + roles.roles.join(QStringLiteral("+")).toStdString();
        }
        out.push_back(line);
    }
    return out;
}

struct GridCase
{
    const char *name;
    std::vector<ordered_json> entries;
    int levels;
    // Without a set, the calculator opens the ancestors of categories that have settings. With
    // one, the set decides, and an empty set leaves the root collapsed.
    std::optional<QSet<QString>> expanded;
    // A search text that is not empty gives a flat list of the matches, each still indented by its
    // depth in the tree.
    QString search;
    // The expected output of describe, so without the header row.
    std::vector<std::string> rows;
};

void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each test starts with a registered recording logger. Profile and root are members, so a test can
// replace one of them and call the calculator directly.
class CategoryEscalationMatrixCalculatorTest : public ::testing::TestWithParam<GridCase>
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
    }
    void TearDown() override { ServiceLocator::reset(); }

    GridDataModel run(const std::vector<ordered_json> &entries, int levels, std::optional<QSet<QString>> expanded = {},
                      QString search = {}, const std::vector<TreeLine> &lines = tree)
    {
        ordered_json settings = ordered_json::object();
        // Settings are keyed by category id, so a second entry for the same id would replace the
        // first.
        for (const ordered_json &e : entries)
            settings[e["categoryId"].get<std::string>()] = e;
        profile = NotificationProfileSettingsDto{.id = "p1", .name = "P", .numberOfEscalationLevels = levels,
                                                 .categorySettings = WireJsonObject(settings), .abstractRoles = {}};
        root = CategoryStructImmutableTreeNode::fromJson(treeJson(lines, "0")).value();
        return CategoryEscalationMatrixCalculator().calculate({profile, root, std::move(expanded), std::move(search)});
    }

    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    NotificationProfileSettingsDto profile;
    CategoryStructImmutableTreeNode root;
};

TEST_P(CategoryEscalationMatrixCalculatorTest, BuildsTheVisibleRowsWithTheirInheritedValues)
{
    const GridCase &c = GetParam();
    const GridDataModel grid = run(c.entries, c.levels, c.expanded, c.search);
    EXPECT_EQ(describe(grid), c.rows);
    ASSERT_FALSE(grid.rows.empty());
    for (const auto &row : grid.rows)
        EXPECT_EQ(int(row.size()), 2 * c.levels + 3);
    // Odd but readable input, such as a level out of range, must not be logged.
    EXPECT_TRUE(logger->records.isEmpty());
    EXPECT_TRUE(logger->errors.isEmpty());
}

const QSet<QString> all = {"0", "a", "a1", "a11", "b", "c"};

// In childLevelsInheritDelaysAndRoles, delay -1 means inherit while 0 is a real value: b shows 0:X
// because its level 0 takes the root's delay 0, and 0:Charge because its own delay 0 replaces 120
// and its roles are inherited. For c, an empty role list that does not match the parent stays
// empty (30:), and a match overrules the listed Y (120:Charge). In
// outOfRangeAndRepeatedChildLevels, level 5 is dropped and the last of the two level 1 entries
// wins, giving 20:B. The root's levels go by position, a child's by number.
INSTANTIATE_TEST_SUITE_P(
    Grids, CategoryEscalationMatrixCalculatorTest,
    ::testing::Values(
        GridCase{"settingsWalkShowsTheRootOnly", {rootEntry}, 2, {}, {}, {"+ 0* | | 0:Nurse | 120:Charge"}},
        GridCase{"settingsWalkOpensTheAncestorsOfAGrandchild",
                 {rootEntry, entry("a1", {{"priority", "4"}})},
                 2,
                 {},
                 {},
                 {"- 0* | | 0:Nurse | 120:Charge", "  - a | | 0:Nurse | 120:Charge",
                  "    + a1* | Priority: 4 | 0:Nurse | 120:Charge"}},
        GridCase{"childLevelsInheritDelaysAndRoles",
                 {rootEntry, entry("b", {}, {level(0, -1, {"X"}), level(1, 0, {}, std::nullopt)}),
                  entry("c", {}, {level(0, 30, {}), level(1, -1, {"Y"}, true)})},
                 2,
                 all,
                 {},
                 {"- 0* | | 0:Nurse | 120:Charge", "  - a | | 0:Nurse | 120:Charge", "    - a1 | | 0:Nurse | 120:Charge",
                  "      . a11 | | 0:Nurse | 120:Charge", "  . c* | | 30: | 120:Charge", "  . b* | | 0:X | 0:Charge"}},
        GridCase{"outOfRangeAndRepeatedChildLevels",
                 {rootEntry, entry("b", {}, {level(5, 7, {"Z"}), level(1, 10, {"A"}), level(1, 20, {"B"})})},
                 2,
                 QSet<QString>{"0"},
                 {},
                 {"- 0* | | 0:Nurse | 120:Charge", "  + a | | 0:Nurse | 120:Charge", "  . c | | 0:Nurse | 120:Charge",
                  "  . b* | | 0:Nurse | 20:B"}},
        GridCase{"rootLevelsByPositionNotByNumber",
                 {entry("0", {}, {level(1, 60, {"Second"}), level(0, 5, {"First"})})},
                 2,
                 {},
                 {},
                 {"+ 0* | | 60:Second | 5:First"}},
        GridCase{"rootListLongerThanTheLevelCount",
                 {entry("0", {}, {level(0, 1, {"A"}), level(1, 2, {"B"}), level(2, 3, {"C"})})},
                 2,
                 {},
                 {},
                 {"+ 0* | | 1:A | 2:B"}},
        GridCase{"shortRootListIsPaddedWithNeutralLevels",
                 {entry("0", {}, {level(0, 30, {"A"})}), entry("b", {}, {level(1, -1, {"B"})})},
                 3,
                 QSet<QString>{"0"},
                 {},
                 {"- 0* | | 30:A | 0: | 0:", "  + a | | 30:A | 0: | 0:", "  . c | | 30:A | 0: | 0:",
                  "  . b* | | 30:A | 0:B | 0:"}},
        GridCase{"emptyExpandedSetShowsTheRootCollapsed", {rootEntry}, 2, QSet<QString>{}, {}, {"+ 0* | | 0:Nurse | 120:Charge"}},
        GridCase{"searchIsFlatAtTreeDepthAndIgnoresCase",
                 {rootEntry, entry("a", {{"priority", "3"}})},
                 1,
                 {},
                 QStringLiteral("ONE"),
                 {"    . a1 | Priority: 3 | 0:Nurse", "      . a11 | Priority: 3 | 0:Nurse"}},
        GridCase{"searchWithoutMatchesGivesTheHeaderOnly", {rootEntry}, 1, {}, QStringLiteral("zzz"), {}},
        GridCase{"zeroLevels", {rootEntry}, 0, {}, {}, {"+ 0* |"}},
        GridCase{"settingsLinesInheritAndPutTheRingtoneLast",
                 {entry("0", {{"ringtone", "7"}, {"behavior", "notify"}, {"vibrate", "true"}}),
                  entry("a", {{"ringtone", "1"}, {"expiration", "61"}})},
                 0,
                 QSet<QString>{"0"},
                 {},
                 {"- 0* | Vibrate tone=7", "  + a* | Vibrate Expiration: 61", "  . c | Vibrate tone=7",
                  "  . b | Vibrate tone=7"}}));

TEST_F(CategoryEscalationMatrixCalculatorTest, HeaderRowHoldsSearchSettingsLevelsAndInsertButtons)
{
    const GridDataModel grid = run({rootEntry}, 2);
    // Two levels give 2 * 2 + 3 columns.
    ASSERT_EQ(grid.columnCount(), 7);
    using T = CategoryEscalationGridItemType;
    // Insert buttons stand before, between and after the levels, so there is one more button than
    // there are levels.
    const std::vector<T> types = {T::search, T::settingsHeader, T::escalationAdd, T::escalationLevelHeader,
                                  T::escalationAdd, T::escalationLevelHeader, T::escalationAdd};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(grid.rows[0][std::size_t(c)]->type, types[std::size_t(c)]) << c;
    // Levels count from zero, so the last button would insert level 2, behind levels 0 and 1.
    EXPECT_EQ(static_cast<const EscalationAddItemModel &>(*grid.rows[0][6]).level, 2);
    EXPECT_EQ(static_cast<const EscalationLevelHeaderItemModel &>(*grid.rows[0][5]).level, 1);
    // A category row has nothing under the last insert button but still fills the column, which
    // keeps the rows equally long.
    EXPECT_EQ(grid.rows[1][6]->type, T::empty);
}

TEST_F(CategoryEscalationMatrixCalculatorTest, DisabledAndAnnouncementRowsFollowTheInheritedBehaviour)
{
    // With everything expanded the rows are 0, a, a1, a11, c, b, numbered 1 to 6. The mixed
    // spelling shows that behaviour values are compared without regard to case.
    const GridDataModel grid = run({entry("0", {{"behavior", "DisAbled"}}), entry("b", {{"behavior", "PublicAnnouncement"}}),
                                    entry("c", {{"behavior", "notifyandannouncement"}})},
                                   1, all);
    // Index 1 is grid row 2. The root lists no levels, so the single level is filled in with delay
    // 0 and no roles.
    EXPECT_EQ(describe(grid)[1], "  - a | Disabled | 0:");
    // Category a and its descendants inherit the root's behaviour. Row 5 is c, whose own value
    // takes it out of both sets, and row 6 is b.
    EXPECT_EQ(grid.disabledRows, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(grid.publicAnnouncementRows, (std::set<int>{6}));
    EXPECT_TRUE(static_cast<const NotificationSettingsDataItemModel &>(*grid.rows[1][1]).isDisabled());
}

TEST_F(CategoryEscalationMatrixCalculatorTest, SettingsWithoutTheRootGiveAnEmptyGridAndALogLine)
{
    // No settings at all and settings for a child only are treated alike: without the root there
    // is nothing to inherit from.
    for (const auto &entries : {std::vector<ordered_json>{}, std::vector<ordered_json>{entry("a", {{"priority", "1"}})}}) {
        // The logger lasts for the whole test, so the first round's line must go before the second
        // is counted.
        logger->records.clear();
        const GridDataModel grid = run(entries, 2);
        EXPECT_TRUE(grid.rows.empty());
        ASSERT_EQ(logger->records.size(), 1);
        EXPECT_EQ(logger->records[0].message,
                  QStringLiteral("Category settings are empty or don't contain the root id for {profileId}"));
        EXPECT_EQ(logger->records[0].messageArgs, QStringList{"p1"});
        EXPECT_EQ(logger->records[0].level, AppLogLevel::error);
    }
}

TEST_F(CategoryEscalationMatrixCalculatorTest, AMistypedEntryOrTreeGivesAnEmptyGridAndAnErrorLog)
{
    ordered_json bad = entry("a", {});
    // The level is text where a number is expected. This one entry costs the whole grid, although
    // the root's entry is readable.
    bad["escalationLevels"] = ordered_json::array({{{"level", "zero"}, {"delayInSeconds", 1}}});
    EXPECT_TRUE(run({rootEntry, bad}, 1, all).rows.empty());
    ordered_json badTree = treeJson(tree, "0");
    badTree["children"]["a"] = 5;
    root = CategoryStructImmutableTreeNode::fromJson(badTree).value();
    EXPECT_TRUE(CategoryEscalationMatrixCalculator().calculate({profile, root, all, {}}).rows.empty());
    // One error for each of the two calculations.
    ASSERT_EQ(logger->errors.size(), 2);
    EXPECT_EQ(logger->errors[0].message, QStringLiteral("Unexpected error when parsing profile settings: {profileId}"));
    EXPECT_EQ(logger->errors[0].messageArgs, QStringList{"p1"});
}

TEST_F(CategoryEscalationMatrixCalculatorTest, ToggledStatesFlipExceptWithoutChildren)
{
    CategoryHeaderItemModel open("a", "A", false, 1, CategoryHeaderState::expanded);
    // The call changes the item as well as returning the new state, so the second call flips it
    // back.
    EXPECT_EQ(open.getToggledState(), CategoryHeaderState::collapsed);
    EXPECT_EQ(open.getToggledState(), CategoryHeaderState::expanded);
    CategoryHeaderItemModel leaf("b", "B", false, 1, CategoryHeaderState::noChildren);
    EXPECT_EQ(leaf.getToggledState(), CategoryHeaderState::noChildren);
}

// Absent or empty, a tree name gives the unknown name, shown and searched.
TEST_F(CategoryEscalationMatrixCalculatorTest, ACategoryWithoutANameIsTheUnknownCategory)
{
    // Category x has an empty name, and y loses the key in the next line. That has to be done on
    // the finished JSON because treeJson writes a name for each node.
    ordered_json json = treeJson({{"0", "Root", ""}, {"x", "", "0"}, {"y", "", "0"}}, "0");
    json["children"]["y"]["value"].erase("name");
    root = CategoryStructImmutableTreeNode::fromJson(json).value();
    ordered_json settings = {{"0", rootEntry}};
    profile = NotificationProfileSettingsDto{.id = "p1", .name = "P", .numberOfEscalationLevels = 1,
                                             .categorySettings = WireJsonObject(settings), .abstractRoles = {}};
    // The search runs on the substituted name and ignores case, so "unknown" finds x and y but not
    // the root.
    const GridDataModel grid = CategoryEscalationMatrixCalculator().calculate({profile, root, {}, QStringLiteral("unknown")});
    // The header and the two matches.
    ASSERT_EQ(grid.rowCount(), 3);
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(CategoryEscalationGridModel::describe(grid, r, 0).value("title").toString(), QStringLiteral("Unknown Category"));
}

TEST_F(CategoryEscalationMatrixCalculatorTest, AnAbsurdLevelCountIsCapped)
{
    // Uncapped, this count would ask for 20,000,003 cells in each row.
    const GridDataModel grid = run({rootEntry}, 10'000'000);
    EXPECT_EQ(grid.columnCount(), 2 * CategoryEscalationMatrixCalculator::maxEscalationLevels + 3);
    // The cap has to hold for header and category rows alike, or their columns would no longer
    // line up.
    EXPECT_EQ(grid.rows[1].size(), grid.rows[0].size());
}

} // namespace
