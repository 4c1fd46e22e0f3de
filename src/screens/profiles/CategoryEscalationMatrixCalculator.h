#pragma once

#include "api/wire/CategoryRecords.h"
#include "api/wire/ProfileRecords.h"
#include "screens/profiles/GridDataModel.h"

#include <QSet>
#include <QString>
#include <optional>

// Refers to the caller's settings and tree, which outlive the run.
struct CategoryEscalationMatrixCalculatorArgs
{
    const NotificationProfileSettingsDto &profileSettings;
    const CategoryStructImmutableTreeNode &root;
    // None: the categories with settings of their own and their ancestors.
    std::optional<QSet<QString>> expandedCategoryIds;
    // Trimmed; empty for no search.
    QString searchText;
};

// Builds a profile's grid: one row per visible category after the header
// row; the names, the settings, then per level an insert column and the
// level's roles, and a last insert column. Every value a category does not
// set itself comes from its parent. Stateless; the whole grid is built anew
// on every run.
class CategoryEscalationMatrixCalculator
{
public:
    // More levels than this from the server are not shown: the grid holds
    // two cells per level for every row.
    static constexpr int maxEscalationLevels = 100;

    // An empty grid (logged) for settings without the root category, or for
    // settings or a tree that cannot be read.
    GridDataModel calculate(const CategoryEscalationMatrixCalculatorArgs &args) const;
};
