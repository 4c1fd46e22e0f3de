/*
 * Checks the patch path of a repository: patchHeld edits the instance that a state notifier
 * already holds and publishes it with the change the callback returns. A patch fails, and
 * publishes nothing, when the state holds no data, when the callback returns no change, or after
 * the notifier is disposed.
 */
#include "core/PatchedData.h"
#include "repositories/RepoBase.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

using Counts = PatchedData<QHash<QString, int>, QString>;
using State = DataState<Counts>;

// A repository that patches its held data, with no topics of its own.
class PatchingRepo : public RepoBase
{
public:
    MyValueNotifier<State> countsState{State::loading()};

    // Counts one more for the key; nothing is published for an empty key.
    bool count(const QString &key)
    {
        return patchHeld(countsState, [&](QHash<QString, int> &counts) -> std::optional<QString> {
            if (key.isEmpty())
                return std::nullopt;
            ++counts[key];
            return key;
        });
    }
};

TEST(RepoBasePatchTest, APatchChangesTheHeldInstanceAndPublishesItWithTheChange)
{
    PatchingRepo repo;
    int published = 0;
    repo.countsState.addListener([&] { ++published; });
    EXPECT_FALSE(repo.count("a")) << "nothing held yet";
    EXPECT_EQ(published, 0);

    repo.countsState.setValue(State::withData(Counts(QHash<QString, int>{{"a", 1}})));
    // This copy keeps a handle on the same instance, so the comparison of addresses below can tell
    // an edit in place from a copy.
    const Counts loaded = *repo.countsState.value().data();
    ASSERT_TRUE(repo.count("a"));
    ASSERT_TRUE(repo.count("b"));
    EXPECT_FALSE(repo.count("")) << "a patch without a change publishes nothing";
    // One for the value set by hand and one for each of the two patches, a and b.
    EXPECT_EQ(published, 3);

    const Counts &now = *repo.countsState.value().data();
    EXPECT_EQ(&now.instance(), &loaded.instance()) << "changed in place, not copied";
    EXPECT_EQ(now.instance().value("a"), 2);
    EXPECT_EQ(now.change(), std::optional<QString>("b"));
    EXPECT_EQ(now.revision(), 2u);
    EXPECT_TRUE(now.follows(loaded.instanceSerial(), 1));

    repo.countsState.dispose();
    EXPECT_FALSE(repo.count("a")) << "nothing after dispose";
}

} // namespace
