// Cost of one publication to a keyed list model of n rows, as a list screen
// gets it from its repository: one row changed, one row added at the front,
// and the whole list shuffled (the most moves). The plan is O(n log n); a
// shuffle also pays one storage shift per move.
#include "screens/common/KeyedListModel.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

struct Row
{
    QString id;
    QString title;
    int priority = 0;
};

class RowModel : public KeyedListModel<Row>
{
public:
    enum Role { titleRole = Qt::UserRole + 1, priorityRole };
    QHash<int, QByteArray> roleNames() const override { return {{titleRole, "title"}, {priorityRole, "priority"}}; }

protected:
    QString itemKey(const Row &row) const override { return row.id; }
    QVariant itemData(const Row &row, int role) const override
    {
        return role == titleRole ? QVariant(row.title) : role == priorityRole ? QVariant(row.priority) : QVariant();
    }
};

QList<Row> rows(int n)
{
    QList<Row> out;
    for (int i = 0; i < n; ++i)
        out.append(Row{QStringLiteral("n%1").arg(i), QStringLiteral("Nurse call, room %1").arg(i), i % 8});
    return out;
}

// Alternates between two snapshots, so every iteration applies a change.
void run(benchmark::State &state, const QList<Row> &a, const QList<Row> &b)
{
    RowModel model;
    model.setItems(a);
    bool toB = true;
    for (auto _ : state) {
        model.setItems(toB ? b : a);
        toB = !toB;
    }
    state.SetComplexityN(state.range(0));
}

void oneChanged(benchmark::State &state)
{
    const QList<Row> a = rows(int(state.range(0)));
    QList<Row> b = a;
    b[b.size() / 2].priority += 1;
    run(state, a, b);
}

void oneAddedAtFront(benchmark::State &state)
{
    const QList<Row> a = rows(int(state.range(0)));
    QList<Row> b = a;
    b.prepend(Row{QStringLiteral("new"), QStringLiteral("New call"), 7});
    run(state, a, b);
}

void shuffled(benchmark::State &state)
{
    const QList<Row> a = rows(int(state.range(0)));
    QList<Row> b = a;
    QRandomGenerator random(7);
    std::shuffle(b.begin(), b.end(), random);
    run(state, a, b);
}

BENCHMARK(oneChanged)->RangeMultiplier(4)->Range(256, 4096)->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK(oneAddedAtFront)->RangeMultiplier(4)->Range(256, 4096)->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK(shuffled)->RangeMultiplier(4)->Range(256, 4096)->Complexity()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
