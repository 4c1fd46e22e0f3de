/*
 * Computes the escalation grid of one profile: a header row, then a row for each category to be
 * shown. calculate checks the profile, lets Walk go down the category tree and turns the rows it
 * collected into cells. On the way down a node's settings and levels are merged over its parent's,
 * so a row holds the values in effect for its category, inherited ones included. Walk chooses the
 * rows in one of three ways: by search text, by expanded ids or by which categories have settings
 * of their own. A malformed node or entry met on the walk throws, and calculate then gives up the
 * whole grid.
 */
#include "screens/profiles/CategoryEscalationMatrixCalculator.h"

#include "core/CategoryHelper.h"
#include "core/Constants.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>
#include <unordered_map>

using nlohmann::ordered_json;

namespace {

// A level as the grid needs it; the roles as Qt strings, converted once per
// category that sets them and shared from there down the tree.
struct Level
{
    std::int64_t delayInSeconds = 0;
    QStringList roles;
};
using Levels = std::vector<Level>;

QStringList rolesOf(const EscalationLevelSettingsDto &level)
{
    QStringList out;
    out.reserve(qsizetype(level.abstractRoleIds.size()));
    for (const std::string &role : level.abstractRoleIds)
        out.append(QString::fromStdString(role));
    return out;
}

// A malformed tree or settings entry; ends the walk.
struct ParseError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One node of the category tree as JSON, read without copying its subtree.
struct TreeNode
{
    QString id;
    QString name;
    // Points into the caller's JSON, which must outlive the node.
    const ordered_json *children = nullptr; // an object, or none for no children
};

// Both value and children must be present, so a leaf carries an empty children object. A missing
// name becomes an empty string.
TreeNode readNode(const ordered_json &node)
{
    if (!node.is_object())
        throw ParseError("category node is not an object");
    const auto value = node.find("value");
    const auto children = node.find("children");
    if (value == node.end() || children == node.end() || !children->is_object())
        throw ParseError("category node without value or children");
    auto category = CategoryStruct::fromJson(*value);
    if (!category)
        throw ParseError(category.error().message);
    return {QString::fromStdString(category->id), QString::fromStdString(category->name.value_or(std::string())),
            &*children};
}

bool hasChildren(const TreeNode &node)
{
    return node.children && !node.children->empty();
}

QString displayName(const TreeNode &node)
{
    return CategoryHeaderItemModel::displayName(node.id, node.name);
}

// Children by display name, code unit by code unit.
std::vector<TreeNode> sortedChildren(const TreeNode &node)
{
    std::vector<std::pair<QString, TreeNode>> named;
    if (node.children) {
        named.reserve(node.children->size());
        for (const auto &[key, child] : node.children->items()) {
            // The child's key is ignored, as the id comes from its value. The name is worked out
            // once here rather than at each comparison of the sort.
            TreeNode n = readNode(child);
            QString name = displayName(n);
            named.emplace_back(std::move(name), std::move(n));
        }
    }
    // Capitals sort before small letters, so "Zoo" comes ahead of "apple". Children with equal
    // names have no fixed order, as std::sort is not stable.
    std::sort(named.begin(), named.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    std::vector<TreeNode> out;
    out.reserve(named.size());
    for (auto &[name, n] : named)
        out.push_back(std::move(n));
    return out;
}

// Lays a category's own levels over its parent's. If the parent has none, the own levels are taken
// in list order, whatever their level numbers; otherwise the parent's length is kept and own
// levels numbered beyond it are dropped. With parent levels (0 s, [A]) and (300 s, [B]) and an own
// level 1 with delay -1, rolesMatchParent false and roles [C], the result is (0 s, [A]) and (300
// s, [C]).
Levels combineEscalationLevels(const Levels &parent, const std::vector<EscalationLevelSettingsDto> &own)
{
    if (parent.empty()) {
        Levels out;
        out.reserve(own.size());
        for (const auto &o : own)
            out.push_back({o.delayInSeconds, rolesOf(o)});
        return out;
    }
    std::unordered_map<std::int64_t, const EscalationLevelSettingsDto *> byLevel;
    // If two entries name the same level, the later one wins.
    for (const auto &o : own)
        byLevel[o.level] = &o;
    Levels out;
    out.reserve(parent.size());
    for (std::size_t j = 0; j < parent.size(); ++j) {
        const Level &p = parent[j];
        const auto it = byLevel.find(std::int64_t(j));
        const EscalationLevelSettingsDto *o = it == byLevel.end() ? nullptr : it->second;
        Level e;
        // A delay of -1 keeps the parent's, while 0 is a real value and replaces it.
        e.delayInSeconds = (!o || o->delayInSeconds == -1) ? p.delayInSeconds : o->delayInSeconds;
        // An absent rolesMatchParent counts as true. If it is false, an empty own list clears the
        // inherited roles.
        const bool matchParent = !o || o->rolesMatchParent.value_or(true);
        e.roles = matchParent ? p.roles : rolesOf(*o);
        out.push_back(std::move(e));
    }
    return out;
}

// The values in effect at a node, from which its children start. hasOwnSettings concerns the node
// alone and is not inherited.
struct Effective
{
    AlertSettingsMap settings;
    Levels levels;
    bool hasOwnSettings = false;
};

struct Visible
{
    std::shared_ptr<CategoryHeaderItemModel> header;
    AlertSettingsMap settings;
    Levels levels;
};

// Collects rows in _out, parents ahead of their children. It keeps references to the settings and
// the expanded ids, so both must outlive it, and run moves _out away, so a Walk serves one run.
class Walk
{
public:
    Walk(const WireJsonObject &categorySettings, int levelCount, const std::optional<QSet<QString>> &expanded,
         const QString &search)
        : _categorySettings(categorySettings), _levelCount(levelCount), _expanded(expanded),
          _search(search.toLower())
    {
    }

    std::vector<Visible> run(const TreeNode &root)
    {
        const Effective none;
        // A search takes precedence over the expanded ids. An absent set differs from an empty
        // one: without a set the rows are chosen by settings, while an empty set shows just the
        // root.
        if (!_search.isEmpty())
            bySearch(root, 0, none);
        else if (_expanded)
            byExpanded(root, 0, none);
        else
            bySettings(root, 0, none);
        return std::move(_out);
    }

private:
    Effective effectiveOf(const TreeNode &node, const Effective &parent, bool isRoot) const
    {
        Effective e;
        e.settings = parent.settings;
        const ordered_json *entry = _categorySettings.find(node.id.toStdString());
        if (!entry) {
            e.levels = parent.levels;
        } else {
            auto own = CategoryNodeSettingsDto::fromJson(*entry);
            if (!own)
                throw ParseError(own.error().message);
            // An entry with both lists empty counts as no settings of its own, so bySettings shows
            // that category only for the sake of one below it.
            e.hasOwnSettings = !own->settings.empty() || !own->escalationLevels.empty();
            AlertSettingsMap mine;
            for (const auto &s : own->settings)
                mine.put(s.settingType, QString::fromStdString(s.value));
            for (const auto &[type, value] : mine.entries())
                e.settings.put(type, value);
            e.levels = combineEscalationLevels(parent.levels, own->escalationLevels);
        }
        // A root list shorter than the profile's level count is padded with
        // levels that add nothing, so every row has a value at every level.
        if (isRoot) {
            // The root alone needs this, because combineEscalationLevels keeps the length of a
            // non-empty parent list all the way down. With 3 levels and one set at the root, two
            // with no delay and no roles are added.
            while (std::ssize(e.levels) < _levelCount)
                e.levels.push_back(Level{});
        }
        return e;
    }

    // Takes e by value: callers that still need it for the children pass a copy, the others move
    // it in.
    void emitRow(const TreeNode &node, int depth, Effective e, CategoryHeaderState state)
    {
        _out.push_back(Visible{std::make_shared<CategoryHeaderItemModel>(node.id, node.name, e.hasOwnSettings, depth, state),
                               std::move(e.settings), std::move(e.levels)});
    }

    // A closed node ends the descent: its children are not even parsed, and expanded ids below it
    // have no effect. An open node without children is still marked noChildren.
    void byExpanded(const TreeNode &node, int depth, const Effective &parent)
    {
        Effective e = effectiveOf(node, parent, depth == 0);
        const bool open = _expanded->contains(node.id);
        const CategoryHeaderState state = !hasChildren(node) ? CategoryHeaderState::noChildren
                                          : open             ? CategoryHeaderState::expanded
                                                             : CategoryHeaderState::collapsed;
        if (!open) {
            emitRow(node, depth, std::move(e), state);
            return;
        }
        emitRow(node, depth, e, state);
        for (const TreeNode &child : sortedChildren(node))
            byExpanded(child, depth + 1, e);
    }

    // Visits the whole tree, since a match can lie below a category that does not match, and its
    // values depend on those of its ancestors. Depth stays that of the tree.
    void bySearch(const TreeNode &node, int depth, const Effective &parent)
    {
        Effective e = effectiveOf(node, parent, depth == 0);
        // Both sides are in lower case, so case is ignored. A hit gets noChildren even if it has
        // some, because the row after it is simply the next hit.
        if (displayName(node).toLower().contains(_search))
            emitRow(node, depth, e, CategoryHeaderState::noChildren);
        for (const TreeNode &child : sortedChildren(node))
            bySearch(child, depth + 1, e);
    }

    // Shows a category that has its own settings or has a shown category below it. If only C in A
    // > B > C has settings, all three appear, A and B expanded and C, a leaf, as noChildren; a
    // leaf beside C without settings is left out.
    void bySettings(const TreeNode &node, int depth, const Effective &parent)
    {
        Effective e = effectiveOf(node, parent, depth == 0);
        std::vector<Visible> mine;
        // Whether this node gets a row is known only after its children, yet its row must come
        // before theirs. The rows so far are therefore set aside while the children write into an
        // empty _out.
        std::swap(mine, _out);
        for (const TreeNode &child : sortedChildren(node))
            bySettings(child, depth + 1, e);
        std::vector<Visible> children;
        std::swap(children, _out);
        _out = std::move(mine);
        if (!children.empty()) {
            emitRow(node, depth, std::move(e), CategoryHeaderState::expanded);
            for (Visible &v : children)
                _out.push_back(std::move(v));
        } else if (e.hasOwnSettings) {
            // There may be children here, but none of them produced a row.
            const CategoryHeaderState state = hasChildren(node) ? CategoryHeaderState::collapsed
                                                                : CategoryHeaderState::noChildren;
            emitRow(node, depth, std::move(e), state);
        }
    }

    const WireJsonObject &_categorySettings;
    const int _levelCount;
    const std::optional<QSet<QString>> &_expanded;
    const QString _search;
    std::vector<Visible> _out;
};

} // namespace

QString CategoryHeaderItemModel::displayName(const QString &categoryId, const QString &treeName)
{
    return CategoryHelper::getCategoryName(categoryId, treeName.isEmpty() ? std::nullopt : std::optional(treeName));
}

// Changes the header itself as well as returning the new state, so a second call undoes the first;
// noChildren stays as it is.
CategoryHeaderState CategoryHeaderItemModel::getToggledState()
{
    if (state == CategoryHeaderState::expanded)
        state = CategoryHeaderState::collapsed;
    else if (state == CategoryHeaderState::collapsed)
        state = CategoryHeaderState::expanded;
    return state;
}

bool NotificationSettingsDataItemModel::isDisabled() const
{
    const QString *behavior = settingsMap.find(NotificationSettingType::behavior);
    return behavior && behavior->toLower() == QStringLiteral("disabled");
}

// When disabled, one line stands in for whatever else is set. Otherwise the ringtone is held back
// and put last, since its line carries an id under a type of its own.
std::vector<SingleCategorySettingItemModel> NotificationSettingsDataItemModel::settings() const
{
    if (isDisabled())
        return {{SingleCategorySettingItemType::simpleText,
                 LocalizationInitializer::instance().appStrings().behaviorDisabled()}};
    AlertSettingsMap withoutRingtone;
    const QString *ringtone = nullptr;
    for (const auto &[type, value] : settingsMap.entries()) {
        if (type == NotificationSettingType::ringtone)
            ringtone = &value;
        else
            withoutRingtone.put(type, value);
    }
    std::vector<SingleCategorySettingItemModel> out;
    for (QString &text : NotificationAlertSettingsDataHelper::getVisibleSettingItems(withoutRingtone))
        out.push_back({SingleCategorySettingItemType::simpleText, std::move(text)});
    // An empty ringtone or "1" gives no line.
    if (ringtone && !ringtone->isEmpty() && *ringtone != QStringLiteral("1"))
        out.push_back({SingleCategorySettingItemType::ringtoneId, *ringtone});
    return out;
}

GridDataModel CategoryEscalationMatrixCalculator::calculate(const CategoryEscalationMatrixCalculatorArgs &args) const
{
    const NotificationProfileSettingsDto &profile = args.profileSettings;
    const QString profileId = QString::fromStdString(profile.id);
    if (profile.categorySettings.empty() || !profile.categorySettings.find(Constants::globalRootCategoryId.toStdString())) {
        Logger::instance().log(QStringLiteral("Category settings are empty or don't contain the root id for {profileId}"),
                               {profileId}, AppLogLevel::error);
        return GridDataModel::empty();
    }
    // Clamped as a 64-bit value before the cast, so a huge count cannot wrap; a negative one gives
    // 0.
    const int n = int(std::clamp<std::int64_t>(profile.numberOfEscalationLevels, 0, maxEscalationLevels));

    std::vector<Visible> visible;
    try {
        // The root arrives already parsed, while its children are still JSON and pass through
        // readNode as the walk reaches them.
        const TreeNode root{QString::fromStdString(args.root.value.id),
                            QString::fromStdString(args.root.value.name.value_or(std::string())),
                            &args.root.children.json()};
        visible = Walk(profile.categorySettings, n, args.expandedCategoryIds, args.searchText).run(root);
    } catch (const std::exception &e) {
        // Rows collected before the exception are lost with the Walk, so no partial grid is
        // returned.
        Logger::instance().logError(QString::fromUtf8(e.what()),
                                    QStringLiteral("Unexpected error when parsing profile settings: {profileId}"),
                                    {profileId});
        return GridDataModel::empty();
    }

    GridDataModel grid;
    // Two columns in front, two per level and one at the end. For n = 2 that makes 7: search,
    // settings, add 0, level 0, add 1, level 1, add 2. Category rows must fill them in step:
    // header, settings, delay 0, roles 0, delay 1, roles 1, empty.
    const int columns = 2 * n + 3;
    grid.rows.reserve(visible.size() + 1);
    {
        std::vector<GridCell> header;
        header.reserve(std::size_t(columns));
        header.push_back(std::make_shared<CategorySearchItemModel>());
        header.push_back(std::make_shared<NotificationSettingsHeaderItemModel>());
        for (int c = 2; c < columns; ++c) {
            if (c % 2 == 0)
                header.push_back(std::make_shared<EscalationAddItemModel>(c / 2 - 1));
            else
                header.push_back(std::make_shared<EscalationLevelHeaderItemModel>((c - 1) / 2 - 1));
        }
        grid.rows.push_back(std::move(header));
    }
    const Level neutral;
    for (Visible &v : visible) {
        // The index this row gets when pushed; the header row is 0, so categories start at 1.
        const int r = int(grid.rows.size());
        const QString &id = v.header->categoryId;
        // Must be read before v.settings is moved into its cell below. As these are the values in
        // effect, a mark can also come from an ancestor's behavior.
        if (const QString *behavior = v.settings.find(NotificationSettingType::behavior)) {
            const QString lower = behavior->toLower();
            if (lower == QStringLiteral("disabled"))
                grid.disabledRows.insert(r);
            else if (lower == QStringLiteral("publicannouncement"))
                grid.publicAnnouncementRows.insert(r);
        }
        std::vector<GridCell> row;
        row.reserve(std::size_t(columns));
        row.push_back(v.header);
        for (int k = 0; k < n; ++k) {
            const Level &level = std::size_t(k) < v.levels.size() ? v.levels[std::size_t(k)] : neutral;
            // The settings cell comes once per row, ahead of the first level's pair, and takes the
            // map by move, so v.settings must not be read afterwards.
            if (k == 0)
                row.push_back(std::make_shared<NotificationSettingsDataItemModel>(id, std::move(v.settings)));
            row.push_back(std::make_shared<EscalationDelayIndicatorItemModel>(id, k, int(level.delayInSeconds)));
            row.push_back(std::make_shared<AssignedRolesItemModel>(level.roles, id, k));
        }
        // Without levels the loop does not run, so the settings cell is added here to fill the 3
        // columns: header, settings, empty.
        if (n == 0)
            row.push_back(std::make_shared<NotificationSettingsDataItemModel>(id, std::move(v.settings)));
        row.push_back(std::make_shared<EmptyGridItemModel>());
        grid.rows.push_back(std::move(row));
    }
    return grid;
}
