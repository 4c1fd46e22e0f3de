#include "screens/profiles/CategoryEscalationGridModel.h"

#include "core/CategoryHelper.h"
#include "core/LocalizationInitializer.h"

namespace {

QString delayText(int seconds)
{
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    if (seconds % 60 != 0)
        return s.delaySeconds(seconds);
    const int minutes = seconds / 60;
    return minutes == 0 ? s.delayNoDelay() : s.delayMinutes(minutes);
}

} // namespace

QVariantMap CategoryEscalationGridModel::describe(const GridDataModel &grid, int row, int column)
{
    const CategoryEscalationGridItemModel &cell = *grid.rows[std::size_t(row)][std::size_t(column)];
    using T = CategoryEscalationGridItemType;
    QVariantMap out{{QStringLiteral("type"), int(cell.type)},
                    {QStringLiteral("rowDisabled"), grid.disabledRows.count(row) > 0},
                    {QStringLiteral("rowPublicAnnouncement"), grid.publicAnnouncementRows.count(row) > 0}};
    switch (cell.type) {
    case T::categoryHeader: {
        const auto &h = static_cast<const CategoryHeaderItemModel &>(cell);
        out.insert({{QStringLiteral("categoryId"), h.categoryId},
                    {QStringLiteral("title"), CategoryHelper::getCategoryName(h.categoryId, h.categoryName)},
                    {QStringLiteral("depth"), h.depth},
                    {QStringLiteral("state"), int(h.state)},
                    {QStringLiteral("hasOwnSettings"), h.hasOwnSettings}});
        break;
    }
    case T::escalationLevelHeader:
        out.insert(QStringLiteral("level"), static_cast<const EscalationLevelHeaderItemModel &>(cell).level);
        break;
    case T::escalationAdd:
        out.insert(QStringLiteral("level"), static_cast<const EscalationAddItemModel &>(cell).level);
        break;
    case T::escalationDelayIndicator: {
        const auto &d = static_cast<const EscalationDelayIndicatorItemModel &>(cell);
        out.insert({{QStringLiteral("categoryId"), d.categoryId},
                    {QStringLiteral("level"), d.level},
                    {QStringLiteral("delay"), d.delayInSeconds},
                    {QStringLiteral("text"), delayText(d.delayInSeconds)}});
        break;
    }
    case T::settingsData: {
        const auto &s = static_cast<const NotificationSettingsDataItemModel &>(cell);
        QVariantList lines;
        for (const SingleCategorySettingItemModel &line : s.settings())
            lines.append(QVariantMap{{QStringLiteral("isRingtone"), line.type == SingleCategorySettingItemType::ringtoneId},
                                     {QStringLiteral("text"), line.text}});
        out.insert({{QStringLiteral("categoryId"), s.categoryId}, {QStringLiteral("lines"), lines}});
        break;
    }
    case T::assignedRoles: {
        const auto &r = static_cast<const AssignedRolesItemModel &>(cell);
        out.insert({{QStringLiteral("categoryId"), r.categoryId},
                    {QStringLiteral("level"), r.level},
                    {QStringLiteral("roles"), r.roles}});
        break;
    }
    case T::search:
    case T::settingsHeader:
    case T::empty:
        break;
    }
    return out;
}

void CategoryEscalationGridModel::setGrid(std::shared_ptr<const GridDataModel> grid)
{
    const int newRows = grid ? grid->rowCount() : 0;
    const int newColumns = grid ? grid->columnCount() : 0;
    std::vector<std::vector<QVariantMap>> cells(static_cast<std::size_t>(newRows));
    for (int r = 0; r < newRows; ++r) {
        cells[std::size_t(r)].reserve(std::size_t(newColumns));
        for (int c = 0; c < newColumns; ++c)
            cells[std::size_t(r)].push_back(describe(*grid, r, c));
    }
    const int oldRows = rowCount();
    const int oldColumns = columnCount();
    _lastChanged = 0;

    // From or to nothing there is nothing to keep.
    if (oldRows == 0 || newRows == 0) {
        beginResetModel();
        _cells = std::move(cells);
        _grid = std::move(grid);
        endResetModel();
        _lastChanged = newRows * newColumns;
        return;
    }

    // Shape first, at the ends, keeping every cell that stays where it was.
    if (newRows < oldRows) {
        beginRemoveRows({}, newRows, oldRows - 1);
        _cells.resize(std::size_t(newRows));
        endRemoveRows();
    }
    if (newColumns < oldColumns) {
        beginRemoveColumns({}, newColumns, oldColumns - 1);
        for (auto &row : _cells)
            row.resize(std::size_t(newColumns));
        endRemoveColumns();
    }
    if (newColumns > oldColumns && !_cells.empty()) {
        beginInsertColumns({}, oldColumns, newColumns - 1);
        for (std::size_t r = 0; r < _cells.size(); ++r)
            for (int c = oldColumns; c < newColumns; ++c)
                _cells[r].push_back(cells[r][std::size_t(c)]);
        endInsertColumns();
    }
    if (newRows > int(_cells.size())) {
        const int from = int(_cells.size());
        beginInsertRows({}, from, newRows - 1);
        for (int r = from; r < newRows; ++r)
            _cells.push_back(cells[std::size_t(r)]);
        endInsertRows();
    }
    _grid = std::move(grid);
    // One signal per run of changed cells in a row: the view handles each
    // signal on its own, and a grid that shifts by a row changes most cells.
    const QList<int> roles{typeRole, cellRole};
    for (int r = 0; r < newRows; ++r) {
        int runStart = -1;
        for (int c = 0; c <= newColumns; ++c) {
            bool changed = false;
            if (c < newColumns) {
                QVariantMap &held = _cells[std::size_t(r)][std::size_t(c)];
                QVariantMap &fresh = cells[std::size_t(r)][std::size_t(c)];
                if (held != fresh) {
                    held = std::move(fresh);
                    changed = true;
                    ++_lastChanged;
                }
            }
            if (changed && runStart < 0)
                runStart = c;
            if (!changed && runStart >= 0) {
                emit dataChanged(index(r, runStart), index(r, c - 1), roles);
                runStart = -1;
            }
        }
    }
}

int CategoryEscalationGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_cells.size());
}

int CategoryEscalationGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || _cells.empty() ? 0 : int(_cells.front().size());
}

QVariant CategoryEscalationGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QVariantMap &cell = _cells[std::size_t(index.row())][std::size_t(index.column())];
    if (role == typeRole)
        return cell.value(QStringLiteral("type"));
    if (role == cellRole)
        return cell;
    return {};
}

QHash<int, QByteArray> CategoryEscalationGridModel::roleNames() const
{
    return {{typeRole, "cellType"}, {cellRole, "cell"}};
}

int CategoryEscalationGridModel::headerType(int column) const
{
    if (_cells.empty() || column < 0 || column >= columnCount())
        return -1;
    return _cells.front()[std::size_t(column)].value(QStringLiteral("type")).toInt();
}
