/*
 * Hands a series of grids to one CategoryEscalationGridModel and checks, through signal spies,
 * that it reports the smallest change a view needs. Rows are kept when a grid gets shorter and are
 * blanked instead of removed, while columns really come and go. A model reset is left for the step
 * to an empty grid and the step back from it. Spies are attached after the first setGrid, so the
 * initial fill is not counted.
 */
#include "screens/profiles/CategoryEscalationGridModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using T = CategoryEscalationGridItemType;

// A header row and one row per category: its name, then its roles at each level.
std::shared_ptr<const GridDataModel> grid(const std::vector<std::pair<QString, QStringList>> &categories,
                                          int levels = 1)
{
    // There is no settings column here, so level l sits in column l + 1.
    GridDataModel g;
    std::vector<GridCell> header{std::make_shared<CategorySearchItemModel>()};
    for (int l = 0; l < levels; ++l)
        header.push_back(std::make_shared<EscalationLevelHeaderItemModel>(l));
    g.rows.push_back(header);
    for (const auto &[id, roles] : categories) {
        std::vector<GridCell> row{
            std::make_shared<CategoryHeaderItemModel>(id, id, false, 1, CategoryHeaderState::noChildren)};
        for (int l = 0; l < levels; ++l)
            row.push_back(std::make_shared<AssignedRolesItemModel>(roles, id, l));
        g.rows.push_back(row);
    }
    return std::make_shared<const GridDataModel>(std::move(g));
}

// Unfolds each reported range into single (row, column) pairs: rows 1 to 2 of column 0 give (1, 0)
// and (2, 0). Tests can then compare cells however the model groups them by rows.
std::set<std::pair<int, int>> changedCells(const QSignalSpy &spy)
{
    std::set<std::pair<int, int>> out;
    for (const QList<QVariant> &signal : spy) {
        const auto from = signal.at(0).value<QModelIndex>();
        const auto to = signal.at(1).value<QModelIndex>();
        EXPECT_EQ(from.column(), to.column()) << "one column per signal";
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c)
                out.insert({r, c});
    }
    return out;
}

const QStringList nurse{QStringLiteral("Nurse")};

TEST(CategoryEscalationGridModel, AShorterGridLeavesBlankSpareRowsAndReportsOnlyChangedCells)
{
    CategoryEscalationGridModel model;
    model.setGrid(grid({{"a", nurse}, {"b", nurse}, {"c", nurse}}));
    ASSERT_EQ(model.rowCount(), 4);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy gridRows(&model, &CategoryEscalationGridModel::gridRowCountChanged);

    // "c" goes; "a" and "b" keep their places.
    model.setGrid(grid({{"a", nurse}, {"b", nurse}}));
    // The model still holds four rows while the grid has three, so row 3 is the spare one.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.gridRowCount(), 3);
    EXPECT_EQ(gridRows.count(), 1);
    EXPECT_EQ(changedCells(changed), (std::set<std::pair<int, int>>{{3, 0}, {3, 1}}));
    EXPECT_EQ(model.data(model.index(3, 1), CategoryEscalationGridModel::typeRole).toInt(), int(T::empty));

    changed.clear();
    model.setGrid(grid({{"b", {"Nurse", "Physician"}}}));
    EXPECT_EQ(model.rowCount(), 4);
    // "b" moves up to row 1 with new roles and row 2 goes blank. Row 3 was blank already and is
    // not reported again.
    EXPECT_EQ(changedCells(changed), (std::set<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    EXPECT_EQ(model.data(model.index(1, 1), CategoryEscalationGridModel::cellRole).toMap().value("roles").toStringList(),
              (QStringList{"Nurse", "Physician"}));

    // Back within the rows held: the spare rows take content, nothing is added.
    changed.clear();
    model.setGrid(grid({{"a", nurse}, {"b", nurse}, {"c", nurse}}));
    // Three category rows of two cells: row 1 turns from "b" to "a", and rows 2 and 3 were blank.
    EXPECT_EQ(changedCells(changed).size(), 6u);
    EXPECT_EQ(model.data(model.index(3, 0), CategoryEscalationGridModel::typeRole).toInt(), int(T::categoryHeader));

    // The same grid again reports nothing.
    changed.clear();
    model.setGrid(grid({{"a", nurse}, {"b", nurse}, {"c", nurse}}));
    EXPECT_EQ(changed.count(), 0);

    // Only beyond the rows held are rows added.
    model.setGrid(grid({{"a", nurse}, {"b", nurse}, {"c", nurse}, {"d", nurse}}));
    EXPECT_EQ(model.rowCount(), 5);
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row; rows 0 to 3 were held already.
    EXPECT_EQ(inserted.front().at(1).toInt(), 4);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
}

TEST(CategoryEscalationGridModel, LevelsComeAndGoAsColumnsAndAnEmptyGridStartsOver)
{
    CategoryEscalationGridModel model;
    model.setGrid(grid({{"a", nurse}}, 2));
    QSignalSpy columnsRemoved(&model, &QAbstractItemModel::columnsRemoved);
    QSignalSpy columnsInserted(&model, &QAbstractItemModel::columnsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setGrid(grid({{"a", nurse}}, 1));
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(columnsRemoved.count(), 1);
    // The columns that stay have the same content, so dropping a level reports no changed cell.
    EXPECT_EQ(changed.count(), 0);
    model.setGrid(grid({{"a", nurse}}, 3));
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(columnsInserted.count(), 1);
    EXPECT_EQ(model.headerType(3), int(T::escalationLevelHeader));

    // A null grid empties the model, spare rows included, and leaves no column whose header type
    // could be asked for.
    model.setGrid(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.headerType(0), -1);
    model.setGrid(grid({{"a", nurse}}));
    EXPECT_EQ(model.rowCount(), 2);
    // One reset for emptying the model and one for filling it again; the level changes needed
    // none.
    EXPECT_EQ(reset.count(), 2);
}

} // namespace
