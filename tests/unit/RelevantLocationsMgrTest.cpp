/*
 * Checks how the set of relevant locations is kept up from published notification lists. Lists
 * plays the owner: it edits one shared instance, then publishes a handle that carries the change
 * just made. The tests pass each handle on at once to exercise single changes, or skip some to
 * force a full read. A handle passed on late shows the lists as they are now, not as they were
 * when it was published.
 */
#include "pipeline/RelevantLocationsMgr.h"
#include "pipeline/UserNotificationsData.h"

#include <gtest/gtest.h>

namespace {

// A notification with a current location counts there and not at its locationId, so n3 below, made
// with b and c, adds c to the set.
ActiveNotificationItemModel item(const QString &id, const QString &location,
                                 std::optional<QString> current = std::nullopt)
{
    return ActiveNotificationItemModel({.id = id, .locationId = location, .currentLocationId = std::move(current)});
}

// The owner's side: one instance, changed in place and published with its change.
class Lists
{
public:
    Lists()
    {
        UserNotificationLists lists;
        lists.activeNotifications.insert("n1", item("n1", "a"));
        lists.activeNotifications.insert("n2", item("n2", "a"));
        lists.acceptedNotifications.insert("n3", item("n3", "b", QStringLiteral("c")));
        published = UserNotificationsData(std::move(lists));
    }

    UserNotificationsData add(const QString &id, const QString &location)
    {
        ActiveNotificationItemModel added = item(id, location);
        // Copies handed out earlier share this instance, so they see the new item even before the
        // change is published.
        published.editInstance().activeNotifications.insert(id, added);
        return publish({.removed = {}, .added = {added}});
    }
    UserNotificationsData remove(const QString &id)
    {
        UserNotificationLists &lists = published.editInstance();
        // The id must be in one of the two lists, because old is dereferenced below.
        std::optional<ActiveNotificationItemModel> old = lists.activeNotifications.take(id);
        if (!old)
            old = lists.acceptedNotifications.take(id);
        return publish({.removed = {*old}, .added = {}});
    }
    UserNotificationsData publish(UserNotificationsChange change)
    {
        // The result replaces the handle held here, so that the next publication builds on this
        // one and the revisions run on without a gap.
        published = UserNotificationsData(published.next(std::move(change)));
        return published;
    }

    UserNotificationsData published;
};

class RelevantLocationsMgrTest : public ::testing::Test
{
protected:
    QSet<QString> locations() const { return mgr.relevantLocations.value(); }

    RelevantLocationsMgr mgr;
    Lists lists;
};

TEST_F(RelevantLocationsMgrTest, FollowsEachPublishedChangeAndKeepsALocationWhileAnyNotificationIsThere)
{
    int published = 0;
    mgr.relevantLocations.addListener([&] { ++published; });
    mgr.setUserNotifications(lists.published);
    EXPECT_EQ(locations(), (QSet<QString>{"a", "c"})) << "the current location before the location";
    EXPECT_EQ(published, 1);

    mgr.setUserNotifications(lists.add("n4", "d"));
    EXPECT_EQ(locations(), (QSet<QString>{"a", "c", "d"}));
    mgr.setUserNotifications(lists.remove("n1"));
    EXPECT_EQ(locations(), (QSet<QString>{"a", "c", "d"})) << "n2 is still at a";
    EXPECT_EQ(published, 2) << "an unchanged set is not published";
    // With n2 gone nobody is left at a, and with n3 gone nobody at c. Both steps change the set,
    // which takes the count from 2 to 4.
    mgr.setUserNotifications(lists.remove("n2"));
    mgr.setUserNotifications(lists.remove("n3"));
    EXPECT_EQ(locations(), QSet<QString>{"d"});
    EXPECT_EQ(published, 4);
}

TEST_F(RelevantLocationsMgrTest, APublicationThatDoesNotFollowTheLastSeenReadsTheListsWhole)
{
    mgr.setUserNotifications(lists.published);
    // Seen: none of these two.
    lists.add("n4", "d");
    // This change names just n1. Applied alone to the set seen last, it would miss d.
    const UserNotificationsData later = lists.remove("n1");
    mgr.setUserNotifications(later);
    EXPECT_EQ(locations(), (QSet<QString>{"a", "c", "d"}));

    // Emptied at the end of a session: the next change of the old lists does
    // not count down what is no longer counted.
    mgr.clear();
    mgr.setUserNotifications(lists.remove("n2"));
    EXPECT_EQ(locations(), (QSet<QString>{"c", "d"}));

    // A new instance (a load) is read whole.
    UserNotificationLists loaded;
    loaded.activeNotifications.insert("m1", item("m1", "x"));
    mgr.setUserNotifications(UserNotificationsData(std::move(loaded)));
    EXPECT_EQ(locations(), QSet<QString>{"x"});
}

TEST(UserNotificationsDataTest, PublishedCopiesShareTheInstanceAndCarryTheirOwnChange)
{
    Lists lists;
    const UserNotificationsData first = lists.published;
    const UserNotificationsData second = lists.add("n4", "d");
    EXPECT_EQ(&first.activeNotifications(), &second.activeNotifications()) << "no copy of the lists";
    EXPECT_TRUE(first.activeNotifications().contains("n4"));
    EXPECT_FALSE(first.change().has_value());
    ASSERT_TRUE(second.change().has_value());
    EXPECT_EQ(second.change()->added.size(), 1);
    EXPECT_TRUE(second.follows(first.instanceSerial(), first.revision()));
    // A handle does not follow its own revision, so a publication seen twice is not taken for the
    // next change.
    EXPECT_FALSE(second.follows(first.instanceSerial(), second.revision()));
    EXPECT_NE(UserNotificationsData().instanceSerial(), first.instanceSerial());
}

} // namespace
