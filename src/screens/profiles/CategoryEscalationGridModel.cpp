/*
 * Turns the escalation grid into table cells for QML and works out how little to report when one
 * grid replaces another. setGrid swaps in the new grid, adjusts the table's shape and then
 * compares the cells that stay, sending dataChanged for those that differ; a view reads them back
 * through data, which has describe build a cell's map. The table may hold more rows than its grid,
 * so _rows counts table rows and gridRowCount the grid's own, and reads must tell the two apart. A
 * field added to describe must also be compared in sameCell, or its changes go unreported.
 */
#include "screens/profiles/CategoryEscalationGridModel.h"

#include "core/LocalizationInitializer.h"

#include <algorithm>
#include <utility>

namespace {

// Whole minutes are shown as minutes, anything else in seconds: 120 gives 2 minutes, 90 stays 90
// seconds, and 0 gets the no-delay text.
QString delayText(int seconds)
{
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    if (seconds % 60 != 0)
        return s.delaySeconds(seconds);
    const int minutes = seconds / 60;
    return minutes == 0 ? s.delayNoDelay() : s.delayMinutes(minutes);
}

} // namespace

// Row and column are not checked here, so callers must pass a place inside the grid itself, not a
// spare row. The cell's type decides which subclass it is cast to, so a cell must carry the type
// that belongs to its class.
QVariantMap CategoryEscalationGridModel::describe(const GridDataModel &grid, int row, int column)
{
    const CategoryEscalationGridItemModel &cell = *grid.rows[std::size_t(row)][std::size_t(column)];
    using T = CategoryEscalationGridItemType;
    // The two flags belong to the row but are repeated in the map of each of its cells.
    QVariantMap out{{QStringLiteral("type"), int(cell.type)},
                    {QStringLiteral("rowDisabled"), grid.disabledRows.count(row) > 0},
                    {QStringLiteral("rowPublicAnnouncement"), grid.publicAnnouncementRows.count(row) > 0}};
    switch (cell.type) {
    case T::categoryHeader: {
        const auto &h = static_cast<const CategoryHeaderItemModel &>(cell);
        out.insert({{QStringLiteral("categoryId"), h.categoryId},
                    {QStringLiteral("title"), h.displayName()},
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

// Both grids must have this row and column. The stored values are compared directly, which avoids
// building two maps and their texts for each cell.
bool CategoryEscalationGridModel::sameCell(const GridDataModel &a, const GridDataModel &b, int row, int column)
{
    const CategoryEscalationGridItemModel &x = *a.rows[std::size_t(row)][std::size_t(column)];
    const CategoryEscalationGridItemModel &y = *b.rows[std::size_t(row)][std::size_t(column)];
    // The types must match before the casts below, which treat both cells as the class of the
    // first. The row flags count as content: when a row becomes disabled, all of its cells differ.
    if (x.type != y.type || (a.disabledRows.count(row) > 0) != (b.disabledRows.count(row) > 0)
        || (a.publicAnnouncementRows.count(row) > 0) != (b.publicAnnouncementRows.count(row) > 0))
        return false;
    using T = CategoryEscalationGridItemType;
    switch (x.type) {
    case T::categoryHeader: {
        const auto &p = static_cast<const CategoryHeaderItemModel &>(x);
        const auto &q = static_cast<const CategoryHeaderItemModel &>(y);
        return p.categoryId == q.categoryId && p.categoryName == q.categoryName && p.depth == q.depth
               && p.state == q.state && p.hasOwnSettings == q.hasOwnSettings;
    }
    case T::escalationLevelHeader:
        return static_cast<const EscalationLevelHeaderItemModel &>(x).level
               == static_cast<const EscalationLevelHeaderItemModel &>(y).level;
    case T::escalationAdd:
        return static_cast<const EscalationAddItemModel &>(x).level == static_cast<const EscalationAddItemModel &>(y).level;
    case T::escalationDelayIndicator: {
        const auto &p = static_cast<const EscalationDelayIndicatorItemModel &>(x);
        const auto &q = static_cast<const EscalationDelayIndicatorItemModel &>(y);
        return p.categoryId == q.categoryId && p.level == q.level && p.delayInSeconds == q.delayInSeconds;
    }
    case T::settingsData: {
        const auto &p = static_cast<const NotificationSettingsDataItemModel &>(x);
        const auto &q = static_cast<const NotificationSettingsDataItemModel &>(y);
        // The maps are compared, not the lines made from them, so a difference that shows no line
        // still counts.
        return p.categoryId == q.categoryId && p.settingsMap == q.settingsMap;
    }
    case T::assignedRoles: {
        const auto &p = static_cast<const AssignedRolesItemModel &>(x);
        const auto &q = static_cast<const AssignedRolesItemModel &>(y);
        return p.categoryId == q.categoryId && p.level == q.level && p.roles == q.roles;
    }
    case T::search:
    case T::settingsHeader:
    case T::empty:
        return true;
    }
    return false;
}

void CategoryEscalationGridModel::setGrid(std::shared_ptr<const GridDataModel> grid)
{
    const int newGridRows = grid ? grid->rowCount() : 0;
    const int newColumns = grid ? grid->columnCount() : 0;
    // Taken before _grid is replaced, since gridRowCount reads it.
    const int oldGridRows = gridRowCount();
    _lastChanged = 0;

    // From or to nothing there is nothing to keep.
    if (_rows == 0 || newGridRows == 0) {
        // The reset also drops the spare rows; this is the one place where _rows can shrink.
        beginResetModel();
        _grid = std::move(grid);
        _rows = newGridRows;
        _columns = newColumns;
        endResetModel();
        _lastChanged = _rows * _columns;
        if (oldGridRows != newGridRows)
            emit gridRowCountChanged();
        return;
    }

    // The old grid is kept alive for the comparisons below. The new one is in place before the
    // shape signals, so a view that reads inserted cells in response gets the new content.
    const std::shared_ptr<const GridDataModel> old = std::exchange(_grid, std::move(grid));
    const int keptRows = _rows;
    const int keptColumns = std::min(_columns, newColumns);
    // Shape first, at the ends; rows are only ever added.
    if (newColumns < _columns) {
        beginRemoveColumns({}, newColumns, _columns - 1);
        _columns = newColumns;
        endRemoveColumns();
    } else if (newColumns > _columns) {
        beginInsertColumns({}, _columns, newColumns - 1);
        _columns = newColumns;
        endInsertColumns();
    }
    // If 10 rows shrink to 4, rows 4 to 9 stay as spare ones; a following grid of 12 rows then
    // inserts just rows 10 and 11 and reports 4 to 9 as changed.
    if (newGridRows > _rows) {
        beginInsertRows({}, _rows, newGridRows - 1);
        _rows = newGridRows;
        endInsertRows();
    }
    // One signal per run of changed cells down a column: the table view goes
    // through all of its loaded delegates for each column of each signal.
    const QList<int> roles{typeRole, cellRole};
    for (int c = 0; c < keptColumns; ++c) {
        int runStart = -1;
        // Goes one past the last kept row, where changed stays false, so that a run reaching the
        // bottom is still sent. Changes in rows 2, 3 and 6 give two signals: 2 to 3, and 6 alone.
        for (int r = 0; r <= keptRows; ++r) {
            bool changed = false;
            if (r < keptRows) {
                const bool wasSpare = r >= oldGridRows;
                const bool isSpare = r >= newGridRows;
                // A spare row has no cells in its grid, so this must be settled before sameCell
                // indexes both. Spare on one side is a change, spare on both is none.
                changed = wasSpare != isSpare || (!wasSpare && !sameCell(*old, *_grid, r, c));
            }
            if (changed) {
                ++_lastChanged;
                if (runStart < 0)
                    runStart = r;
            } else if (runStart >= 0) {
                emit dataChanged(index(runStart, c), index(r - 1, c), roles);
                runStart = -1;
            }
        }
    }
    if (oldGridRows != newGridRows)
        emit gridRowCountChanged();
}

int CategoryEscalationGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _rows;
}

int CategoryEscalationGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _columns;
}

QVariant CategoryEscalationGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _rows || index.column() >= _columns)
        return {};
    // Spare rows have no entry in _grid->rows and must be answered as empty before it is indexed.
    // With a null grid _rows is 0, so the check above has already returned.
    const bool spare = index.row() >= gridRowCount();
    if (role == typeRole)
        return spare ? int(CategoryEscalationGridItemType::empty)
                     : int(_grid->rows[std::size_t(index.row())][std::size_t(index.column())]->type);
    if (role == cellRole)
        return spare ? QVariantMap{{QStringLiteral("type"), int(CategoryEscalationGridItemType::empty)}}
                     : describe(*_grid, index.row(), index.column());
    return {};
}

QHash<int, QByteArray> CategoryEscalationGridModel::roleNames() const
{
    return {{typeRole, "cellType"}, {cellRole, "cell"}};
}

int CategoryEscalationGridModel::headerType(int column) const
{
    if (gridRowCount() == 0 || column < 0 || column >= _columns)
        return -1;
    return int(_grid->rows.front()[std::size_t(column)]->type);
}

QVariantMap CategoryEscalationGridModel::cellAt(int row, int column) const
{
    // Tested against the grid's rows and not _rows, so a spare row gives the empty cell here too.
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= _columns)
        return {{QStringLiteral("type"), int(CategoryEscalationGridItemType::empty)}};
    return describe(*_grid, row, column);
}
