// Time to build the escalation grid of a profile of 300 categories and 5
// levels with every category expanded (every row shown), as the profile
// screen does on each change of its inputs. Prints the median and the worst
// run beside the goal; fails only when it cannot measure.
#include "MatrixBenchProfile.h"
#include "core/CategoryHelper.h"
#include "screens/profiles/CategoryEscalationMatrixCalculator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>


namespace {

constexpr double goalMs = 5.0;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
    }

    const matrixbench::Profile data = matrixbench::profile();
    const int count = data.categoryCount;
    QSet<QString> expanded{QStringLiteral("0")};
    for (const std::string &gid : data.groupIds)
        expanded.insert(QString::fromStdString(gid));
    const auto root = CategoryStructImmutableTreeNode::fromJson(data.tree).value();
    const NotificationProfileSettingsDto profile{.id = "bench", .name = "Bench", .numberOfEscalationLevels = 5,
                                                 .categorySettings = WireJsonObject(data.categorySettings),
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
