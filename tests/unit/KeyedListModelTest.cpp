/*
 * Checks that a list model turns one snapshot into the next with the fewest steps the tables
 * expect, and that views read long texts cut to a bound. A small model of beds supplies the key
 * and the roles, and a probe attached to it records the signals as text and reads the rows back.
 * Tests write snapshots in a short notation, hand them to setItems, and compare the recorded steps
 * and the final rows. Further tests cover a snapshot handed over during another, random data and
 * the text bound.
 */
#include "screens/common/KeyedListModel.h"
#include "screens/common/ListText.h"
#include "support/ModelProbe.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::ModelProbe;

namespace {

struct Bed
{
    QString id;
    QString name;
    int level = 0;
};

// The smallest concrete model: the id is the key by which rows of two snapshots are matched, so a
// bed with the same id is moved or changed, and one with a new id is inserted.
class BedListModel : public KeyedListModel<Bed>
{
public:
    // Custom roles begin above Qt::UserRole to stay clear of the roles Qt defines.
    enum Role { idRole = Qt::UserRole + 1, nameRole, levelRole };

    QHash<int, QByteArray> roleNames() const override
    {
        return {{idRole, "id"}, {nameRole, "name"}, {levelRole, "level"}};
    }

protected:
    QString itemKey(const Bed &bed) const override { return bed.id; }
    QVariant itemData(const Bed &bed, int role) const override
    {
        switch (role) {
        case idRole:
            return bed.id;
        case nameRole:
            return bed.name;
        case levelRole:
            return bed.level;
        default:
            return {};
        }
    }
};

// "a" is the bed a named "a" at level 0; "a:x" names it x; "a:x:2" puts it at level 2.
QList<Bed> beds(const QStringList &items)
{
    QList<Bed> out;
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // value() returns its default where a part is missing, so "a" gives {a, a, 0} and "a:x"
        // gives {a, x, 0}.
        out.append(Bed{parts.at(0), parts.value(1, parts.at(0)), parts.value(2, QStringLiteral("0")).toInt()});
    }
    return out;
}

// Writes beds in the form the probe uses for rows, "id:name:level", so both sides compare as text.
QStringList rowsOf(const QList<Bed> &list)
{
    QStringList out;
    for (const Bed &bed : list)
        out << QStringLiteral("%1:%2:%3").arg(bed.id, bed.name).arg(bed.level);
    return out;
}

// The order has to match the order of the parts in rowsOf.
const QByteArrayList allRoles{"id", "name", "level"};

// One step between two snapshots and the signals it must cause. Ranges are first..last. The target
// of a move is a row number from before the move, as in QAbstractItemModel::beginMoveRows, so
// "move 0..0 before 2" swaps two rows.
struct Transition
{
    const char *name;
    QStringList before;
    QStringList after;
    QStringList signalsSent;
};

// GoogleTest finds this overload by its name and argument type, and prints the case name in place
// of the raw bytes.
void PrintTo(const Transition &t, std::ostream *os)
{
    *os << t.name;
}

class KeyedSnapshots : public ::testing::TestWithParam<Transition>
{
};

TEST_P(KeyedSnapshots, TellTheViewsOnlyWhatChanged)
{
    const Transition &t = GetParam();
    BedListModel model;
    ModelProbe probe(&model);
    model.setItems(beds(t.before));
    // Throws away the signals of the first fill, so that the comparison below sees the second
    // snapshot alone.
    probe.takeSignals();
    // Created after the first fill for the same reason.
    QSignalSpy counted(&model, &KeyedListModelBase::countChanged);

    model.setItems(beds(t.after));

    EXPECT_EQ(probe.takeSignals(), t.signalsSent);
    EXPECT_EQ(probe.rows(allRoles), rowsOf(beds(t.after)));
    // The count is announced once per snapshot and by net size: "removeInTwoPlaces" sends two
    // removals but one countChanged, and "replaceAll" removes and inserts two rows without any.
    EXPECT_EQ(counted.count(), t.before.size() == t.after.size() ? 0 : 1);
    EXPECT_EQ(model.property("count").toInt(), t.after.size());
}

using L = QStringList;

// Signals come in the order remove, move, insert, change, and each step counts rows as the
// previous one left them. In "removeMoveInsertChange", a b c d loses row 1 (a c d), row 2 moves to
// the front (d a c), e goes in at 1 (d e a c), and row 3 gets its new name. "reverse" goes a b d
// c, then a d c b, then d c b a. In "duplicateKeyDropped" the remaining "a" matches the first row,
// so the second row is removed and the first renamed.
INSTANTIATE_TEST_SUITE_P(
    Transitions, KeyedSnapshots,
    ::testing::Values(
        Transition{"firstFill", {}, L{"a", "b", "c"}, L{"insert 0..2"}},
        Transition{"emptied", L{"a", "b", "c"}, {}, L{"remove 0..2"}},
        Transition{"sameAgain", L{"a", "b"}, L{"a", "b"}, {}},
        Transition{"insertAtFront", L{"b", "c"}, L{"a", "b", "c"}, L{"insert 0..0"}},
        Transition{"insertInTheMiddle", L{"a", "d"}, L{"a", "b", "c", "d"}, L{"insert 1..2"}},
        Transition{"insertAtEnd", L{"a", "b"}, L{"a", "b", "c"}, L{"insert 2..2"}},
        Transition{"insertInTwoPlaces", L{"a", "c", "e"}, L{"a", "b", "c", "d", "e"}, L{"insert 1..1", "insert 3..3"}},
        // From the end, so the first removal does not renumber the second.
        Transition{"removeInTwoPlaces", L{"a", "b", "c", "d", "e"}, L{"a", "c", "e"}, L{"remove 3..3", "remove 1..1"}},
        Transition{"removeFirstAndLast", L{"a", "b", "c"}, L{"b"}, L{"remove 2..2", "remove 0..0"}},
        Transition{"replaceAll", L{"a", "b"}, L{"c", "d"}, L{"remove 0..1", "insert 0..1"}},
        Transition{"moveLastToFront", L{"a", "b", "c", "d"}, L{"d", "a", "b", "c"}, L{"move 3..3 before 0"}},
        Transition{"moveFirstDown", L{"a", "b", "c", "d"}, L{"b", "c", "a", "d"}, L{"move 0..0 before 3"}},
        Transition{"swap", L{"a", "b"}, L{"b", "a"}, L{"move 0..0 before 2"}},
        Transition{"blockMovesAsOne", L{"a", "b", "c", "d", "e"}, L{"d", "e", "a", "b", "c"}, L{"move 3..4 before 0"}},
        Transition{"reverse", L{"a", "b", "c", "d"}, L{"d", "c", "b", "a"},
                   L{"move 2..2 before 4", "move 1..1 before 4", "move 0..0 before 4"}},
        Transition{"changeOneRole", L{"a", "b", "c"}, L{"a", "b:B", "c"}, L{"change 1..1 name"}},
        Transition{"changeTwoRoles", L{"a", "b"}, L{"a", "b:B:3"}, L{"change 1..1 name,level"}},
        Transition{"neighboursChangeTogether", L{"a", "b", "c"}, L{"a:x", "b:y", "c"}, L{"change 0..1 name"}},
        Transition{"neighboursChangeApart", L{"a", "b"}, L{"a:x", "b:b:1"}, L{"change 0..0 name", "change 1..1 level"}},
        Transition{"moveThenChange", L{"a", "b"}, L{"b", "a:x"}, L{"move 0..0 before 2", "change 1..1 name"}},
        Transition{"removeMoveInsertChange", L{"a", "b", "c", "d"}, L{"d", "e", "a", "c:x"},
                   L{"remove 1..1", "move 2..2 before 0", "insert 1..1", "change 3..3 name"}},
        // A key given twice is two rows; the n-th of the key matches the n-th row of it.
        Transition{"duplicateKeyAdded", L{"a", "b"}, L{"a", "b", "a:again"}, L{"insert 2..2"}},
        Transition{"duplicateKeyDropped", L{"a:first", "a:second"}, L{"a:second"},
                   L{"remove 1..1", "change 0..0 name"}},
        Transition{"duplicateKeysKeepTheirOrder", L{"a:x", "b", "a:y"}, L{"b", "a:x", "a:y"}, L{"move 0..0 before 2"}}),
    [](const ::testing::TestParamInfo<Transition> &info) { return std::string(info.param.name); });

// A slot of a view that hands over the next snapshot while one is applied:
// the second follows the first, and every step stays consistent.
TEST(KeyedListModel, SnapshotHandedOverDuringAnotherFollowsIt)
{
    BedListModel model;
    ModelProbe probe(&model);
    bool handedOver = false;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] {
        // Limits the handover to the first insertion. The second snapshot inserts a row as well,
        // and without the flag that would hand over yet another.
        if (!std::exchange(handedOver, true))
            model.setItems(beds({"b", "c"}));
    });
    model.setItems(beds({"a", "b"}));
    // The first snapshot is finished before the second begins: a b, then b, then b c. Both are
    // applied when the outer setItems returns, since no event loop runs before this check.
    EXPECT_EQ(probe.takeSignals(), (L{"insert 0..1", "remove 0..0", "insert 1..1"}));
    EXPECT_EQ(probe.rows(allRoles), rowsOf(beds({"b", "c"})));
}

// Random publications of a few hundred beds: removals, insertions, moves and
// changes all at once. The tester checks each step; the rows end as published.
TEST(KeyedListModel, RandomPublicationsEndAsPublished)
{
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    QRandomGenerator random(16);
    BedListModel model;
    ModelProbe probe(&model);
    QList<Bed> current;
    // Counts up across all rounds, so the id of a removed bed does not come back and keys stay
    // unique.
    int nextId = 0;
    for (int round = 0; round < 30; ++round) {
        QList<Bed> next;
        for (const Bed &bed : std::as_const(current)) {
            // About one bed in ten goes, and about one in eight of the rest draws a new level,
            // which may equal the old one.
            if (random.bounded(10) == 0)
                continue;
            Bed kept = bed;
            if (random.bounded(8) == 0)
                kept.level = random.bounded(3);
            next.append(kept);
        }
        // Up to 39 new beds. The bound size + 1 allows a place after the last row and works for an
        // empty list.
        for (int i = random.bounded(40); i > 0; --i)
            next.insert(random.bounded(next.size() + 1), Bed{QString::number(nextId++), QStringLiteral("new"), 0});
        // Up to 19 moves; the size condition keeps bounded() from being asked for a row of an
        // empty list.
        for (int i = random.bounded(20); i > 0 && next.size() > 1; --i)
            next.move(random.bounded(next.size()), random.bounded(next.size()));
        model.setItems(next);
        ASSERT_EQ(probe.rows(allRoles), rowsOf(next)) << "round " << round;
        // A reset would also end with the right rows, but views would lose their selection and
        // scroll position.
        EXPECT_FALSE(probe.takeSignals().contains(QStringLiteral("reset")));
        current = next;
    }
}

// A megabyte of text is cut for the view to the bound with an ellipsis, the
// row's key is not, and what is at or below the bound comes whole.
TEST(KeyedListModel, ViewsReadLongTextsBoundedButTheKeyWhole)
{
    const QString megabyte = QStringLiteral("Fall risk ") + QString(1 << 20, QLatin1Char('w'));
    const QString atBound(ListText::maxLength, QLatin1Char('b'));
    BedListModel model;
    // The long text is the name in row 0 and the key in row 1, to show that the two are treated
    // differently.
    model.setItems({Bed{QStringLiteral("a"), megabyte}, Bed{megabyte, QStringLiteral("named")},
                    Bed{QStringLiteral("c"), atBound}});
    auto text = [&](int row, int role) { return model.data(model.index(row), role).toString(); };

    const QString cut = text(0, BedListModel::nameRole);
    // The ellipsis counts towards the bound, so maxLength - 1 characters of the text remain.
    EXPECT_EQ(cut.size(), ListText::maxLength);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Fall risk www")));
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_EQ(text(1, BedListModel::idRole), megabyte);
    EXPECT_EQ(text(2, BedListModel::nameRole), atBound);
    // What the model holds stays whole.
    EXPECT_EQ(model.at(0).name, megabyte);
}

TEST(KeyedListModel, TheBoundReachesTextsInListsAndMapsAndNeverSplitsASurrogatePair)
{
    const QString over(ListText::maxLength + 1, QLatin1Char('x'));
    // An emoji (a surrogate pair) across the place of the cut.
    const QString pairAcross =
        QString(ListText::maxLength - 2, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x94\x94") + QLatin1Char('z');
    // The input is maxLength + 1 units long. Keeping maxLength - 1 units before the ellipsis would
    // end on the first half of the pair, so the whole pair goes and the result is one unit shorter
    // than the bound.
    EXPECT_EQ(ListText::bounded(pairAcross), QString(ListText::maxLength - 2, QLatin1Char('x')) + QChar(0x2026));

    // Puts overlong texts in a map within a list and in a string list, beside a number and a short
    // text that must come through unchanged.
    const QVariant nested = QVariantList{QVariantMap{{QStringLiteral("recipient"), over}, {QStringLiteral("n"), 3}},
                                         QStringList{QStringLiteral("short"), over}};
    const QVariantList bounded = ListText::bounded(nested).toList();
    EXPECT_EQ(bounded.at(0).toMap().value(QStringLiteral("recipient")).toString().size(), ListText::maxLength);
    EXPECT_EQ(bounded.at(0).toMap().value(QStringLiteral("n")).toInt(), 3);
    EXPECT_EQ(bounded.at(1).toStringList().at(0), QStringLiteral("short"));
    EXPECT_EQ(bounded.at(1).toStringList().at(1).size(), ListText::maxLength);
    EXPECT_FALSE(ListText::holdsOverlong(QVariant(42)));
}

} // namespace
