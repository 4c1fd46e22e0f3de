/*
 * Pins down how the reactive building blocks tell their listeners of a change. MyValueNotifier and
 * ReactiveHashSet call listeners inside the write, so results are checked right away;
 * MyStreamController, ReactiveProperty and ReactiveList queue their events, so those tests run
 * flushQueuedCalls() first. The last two also give a new listener the current value before later
 * ones. Much of the rest is about endings: what still arrives after a cancel, a close, a dispose
 * or the destruction of the source, the context or the owner.
 */
#include "core/DataState.h"
#include "core/MyStreamController.h"
#include "core/MyValueNotifier.h"
#include "core/ReactiveHashSet.h"
#include "core/ReactiveList.h"
#include "core/ReactiveProperty.h"
#include "core/SubscriptionDisposables.h"
#include "support/EventLoopFlush.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

using testsupport::flushQueuedCalls;

// ---- MyValueNotifier: synchronous ----

TEST(MyValueNotifier, NotifiesSynchronouslyInOrderOnlyForADifferentValue)
{
    MyValueNotifier<QString> notifier(QStringLiteral("a"));
    QStringList heard;
    notifier.addListener([&] { heard << QStringLiteral("1:") + notifier.value(); });
    notifier.addListener([&] { heard << QStringLiteral("2:") + notifier.value(); });

    notifier.setValue(QStringLiteral("a"));
    EXPECT_TRUE(heard.isEmpty());
    notifier.setValue(QStringLiteral("b"));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("1:b"), QStringLiteral("2:b")}));
}

// With the second argument true, an equal value still notifies, but the stored list is not
// replaced: the new list has its own buffer, so an unchanged data pointer shows that the old one
// stayed.
TEST(MyValueNotifier, AlwaysNotifyNotifiesForAnEqualValueAndKeepsTheCurrentOne)
{
    MyValueNotifier<QList<int>> notifier(QList<int>{1, 2}, true);
    const int *storage = notifier.value().constData();
    int calls = 0;
    notifier.addListener([&] { ++calls; });
    notifier.setValue(QList<int>{1, 2});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(notifier.value().constData(), storage);
}

// DataState equality goes by the state object, not its fields: two withData(1) results differ from
// the stored one and notify twice, while writing back the notifier's own value is equal and stays
// silent.
TEST(MyValueNotifier, EveryNewDataStateNotifiesEvenWithEqualFields)
{
    MyValueNotifier<DataState<int>> notifier(DataState<int>::withData(1));
    int calls = 0;
    notifier.addListener([&] { ++calls; });
    notifier.setValue(DataState<int>::withData(1));
    notifier.setValue(DataState<int>::withData(1));
    EXPECT_EQ(calls, 2);
    notifier.setValue(notifier.value()); // the same state object
    EXPECT_EQ(calls, 2);
}

// The listener is still registered and 2 differs from 1, so the silence and the kept value can
// come only from dispose().
TEST(MyValueNotifier, AfterDisposeWritesAreIgnoredAndDisposeTwiceIsHarmless)
{
    MyValueNotifier<int> notifier(1, true);
    int calls = 0;
    notifier.addListener([&] { ++calls; });
    notifier.dispose();
    notifier.dispose();
    notifier.setValue(2);
    EXPECT_EQ(notifier.value(), 1);
    EXPECT_EQ(calls, 0);
}

TEST(MyValueNotifier, ListenersMayRemoveOthersOrDestroyTheNotifierWhileNotified)
{
    auto notifier = std::make_unique<MyValueNotifier<int>>(0);
    QStringList heard;
    MyValueNotifier<int>::ListenerId second = 0;
    notifier->addListener([&] {
        heard << QStringLiteral("first");
        // Removes the second listener during the same pass, before its turn, so it is not called.
        // In the next pass the same id is removed again, which has to be harmless.
        notifier->removeListener(second);
    });
    second = notifier->addListener([&] { heard << QStringLiteral("second"); });
    notifier->setValue(1);
    EXPECT_EQ(heard, QStringList{QStringLiteral("first")});

    heard.clear();
    notifier->addListener([&] {
        heard << QStringLiteral("destroyer");
        // From here on the notifier is gone in the middle of its own setValue(), which has to stop
        // without calling the next listener.
        notifier.reset();
    });
    notifier->addListener([&] { heard << QStringLiteral("after"); });
    notifier->setValue(2);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("first"), QStringLiteral("destroyer")}));
}

TEST(MyValueNotifier, ContextListenerStopsWithItsContext)
{
    MyValueNotifier<int> notifier(0);
    auto context = std::make_unique<QObject>();
    int calls = 0;
    notifier.addListener(context.get(), [&] { ++calls; });
    notifier.setValue(1);
    context.reset();
    notifier.setValue(2);
    EXPECT_EQ(calls, 1);
}

// ---- MyStreamController: asynchronous broadcast ----

TEST(MyStreamController, DeliversLaterInOrderToEveryListener)
{
    MyStreamController<int> controller;
    QList<int> a, b;
    auto subA = controller.stream().listen([&](const int &v) { a << v; });
    auto subB = controller.stream().listen([&](const int &v) { b << v; });
    controller.add(1);
    controller.add(2);
    controller.add(3);
    EXPECT_TRUE(a.isEmpty()) << "delivery must not be synchronous";
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_EQ(a, (QList<int>{1, 2, 3}));
    EXPECT_EQ(b, (QList<int>{1, 2, 3}));
}

TEST(MyStreamController, ListenerGetsOnlyEventsAddedAfterItSubscribed)
{
    MyStreamController<int> controller;
    controller.add(1); // nobody listens: lost
    QList<int> got;
    auto sub = controller.stream().listen([&](const int &v) { got << v; });
    // Both events are flushed after the subscription exists, yet 1 is not delivered: what counts
    // is who listened at the time of add().
    controller.add(2);
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_EQ(got, QList<int>{2});
}

TEST(MyStreamController, CloseDeliversPendingEventsThenTheEndAndIgnoresLaterAdds)
{
    MyStreamController<int> controller;
    QStringList got;
    auto sub = controller.stream().listen([&](const int &v) { got << QString::number(v); },
                                          [&] { got << QStringLiteral("done"); });
    controller.add(1);
    controller.close();
    // The second close adds no second end. Event 1 was queued before the close and still comes
    // first, while 2 is dropped.
    controller.close();
    controller.add(2);
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_EQ(got, (QStringList{QStringLiteral("1"), QStringLiteral("done")}));
    EXPECT_FALSE(sub.isActive());
}

TEST(MyStreamController, CancelledSubscriptionReceivesNothingAlreadyQueued)
{
    MyStreamController<int> controller;
    QList<int> got;
    auto sub = controller.stream().listen([&](const int &v) { got << v; });
    controller.add(1);
    // cancel() also covers what is queued: 1 was added while the subscription was live and is
    // still not delivered.
    sub.cancel();
    controller.add(2);
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_TRUE(got.isEmpty());
    EXPECT_FALSE(controller.hasListener());
}

TEST(MyStreamController, DestroyedWhileEventsAreQueuedDeliversNothing)
{
    auto controller = std::make_unique<MyStreamController<int>>();
    QList<int> got;
    bool done = false;
    auto sub = controller->stream().listen([&](const int &v) { got << v; }, [&] { done = true; });
    controller->add(1);
    // Unlike close(), destruction drops the queued event and sends no end either.
    controller.reset();
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_TRUE(got.isEmpty());
    EXPECT_FALSE(done);
    sub.cancel(); // harmless after the controller is gone
}

TEST(MyStreamController, ListenerDestroyingTheControllerStopsTheRestOfThatDelivery)
{
    auto controller = std::make_unique<MyStreamController<int>>();
    QStringList got;
    auto first = controller->stream().listen([&](const int &) {
        got << QStringLiteral("first");
        // The event was meant for both listeners, but the first destroys the controller while it
        // is being delivered, so the second does not hear it.
        controller.reset();
    });
    auto second = controller->stream().listen([&](const int &) { got << QStringLiteral("second"); });
    controller->add(1);
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_EQ(got, QStringList{QStringLiteral("first")});
}

TEST(MyStreamController, ContextListenerStopsWithItsContext)
{
    MyStreamController<int> controller;
    auto context = std::make_unique<QObject>();
    QList<int> got;
    auto sub = controller.stream().listen(context.get(), [&](const int &v) { got << v; });
    controller.add(1);
    context.reset();
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_TRUE(got.isEmpty());
}

// ---- ReactiveProperty and ReactiveList: replaying streams ----

TEST(ReactiveProperty, NewListenerGetsCurrentValueFirstThenOnlyDifferentValues)
{
    ReactiveProperty<QString> property(QStringLiteral("a"));
    property.setValue(QStringLiteral("b"));
    EXPECT_EQ(property.value(), QStringLiteral("b")) << "the getter changes at once";
    QStringList got;
    auto sub = property.stream().listen([&](const QString &v) { got << v; });
    // The stream starts with b, the value at the time of listening, and not with the first a.
    // Setting b again adds nothing, so c comes next.
    property.setValue(QStringLiteral("b"));
    property.setValue(QStringLiteral("c"));
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_EQ(got, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(ReactiveProperty, AfterDisposeSetIsIgnoredAndGetterKeepsLastValue)
{
    ReactiveProperty<int> property(1);
    QStringList got;
    auto sub = property.stream().listen([&](const int &v) { got << QString::number(v); },
                                        [&] { got << QStringLiteral("done"); });
    // Disposing ends the stream but keeps what was queued: the replayed 1 arrives first and then
    // the end.
    property.dispose();
    property.setValue(2);
    EXPECT_EQ(property.value(), 1);
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_EQ(got, (QStringList{QStringLiteral("1"), QStringLiteral("done")}));
}

TEST(ReactiveList, PublishesAfterAddAndAfterARemovalThatRemovedSomething)
{
    ReactiveList<int> list;
    QList<QList<int>> got;
    auto sub = list.stream().listen([&](const QList<int> &v) { got << v; });
    list.add(1);
    list.add(2);
    list.add(1);
    // 7 is not in the list, so nothing is published. Removing 1 takes out the first of the two and
    // leaves {2, 1}.
    list.remove(7);
    list.remove(1);
    EXPECT_EQ(list.value(), (QList<int>{2, 1}));
    ASSERT_TRUE(flushQueuedCalls());
    // Each entry after the first is the list as it was after one change, although delivery happens
    // when the changes are done; the leading empty list is the replay for the new listener.
    const QList<QList<int>> expected{{}, {1}, {1, 2}, {1, 2, 1}, {2, 1}};
    EXPECT_EQ(got, expected);
}

TEST(ReactiveList, LateListenerGetsTheCurrentList)
{
    ReactiveList<QString> list;
    list.add(QStringLiteral("x"));
    QList<QStringList> got;
    auto sub = list.stream().listen([&](const QStringList &v) { got << v; });
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_EQ(got, QList<QStringList>{QStringList{QStringLiteral("x")}});
}

// ---- ReactiveHashSet: synchronous, always-notify ----

TEST(ReactiveHashSet, AddAndRemoveReportChangesAndNotifyOnlyThen)
{
    ReactiveHashSet<int> set;
    int calls = 0;
    set.notifier().addListener([&] { ++calls; });
    EXPECT_TRUE(set.add(1));
    EXPECT_FALSE(set.add(1));
    EXPECT_FALSE(set.remove(2));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(set.remove(1));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(set.values().isEmpty());
}

// The calls add up to 5: one for removeWhere without a match, two for the two set() calls, one for
// removeWhere leaving {1} and one for the clear of a filled set.
TEST(ReactiveHashSet, ClearSetAndRemoveWhere)
{
    ReactiveHashSet<int> set;
    int calls = 0;
    set.notifier().addListener([&] { ++calls; });
    set.clear(); // empty: nothing
    EXPECT_EQ(calls, 0);
    set.removeWhere([](const int &) { return false; }); // always notifies
    EXPECT_EQ(calls, 1);
    set.set(QSet<int>{1, 2, 3});
    set.set(set.values()); // the same set again still notifies
    EXPECT_EQ(calls, 3);
    set.removeWhere([](const int &v) { return v > 1; });
    EXPECT_EQ(set.values(), QSet<int>{1});
    const QSet<int> held = set.notifier().value();
    set.clear();
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(set.notifier().value().isEmpty());
    EXPECT_EQ(held, QSet<int>{1}) << "a holder of the previous set keeps its elements";
}

TEST(ReactiveHashSet, AfterDisposeChangesStillHappenButNobodyIsNotified)
{
    ReactiveHashSet<int> set;
    int calls = 0;
    set.notifier().addListener([&] { ++calls; });
    set.dispose();
    set.dispose();
    // Unlike MyValueNotifier, the set still takes changes after dispose, and add() still returns
    // whether the element was new.
    EXPECT_TRUE(set.add(1));
    EXPECT_FALSE(set.add(1));
    EXPECT_EQ(set.values(), QSet<int>{1});
    EXPECT_EQ(calls, 0);
}

// ---- SubscriptionDisposables ----

class Owner : public SubscriptionDisposables
{
public:
    explicit Owner(const Stream<int> &stream, QList<int> &got)
    {
        // The lambda keeps a reference, so got has to outlive the subscription; the tests declare
        // it before the owner.
        subscriptions.add(stream.listen([&got](const int &v) { got << v; }));
    }
    void listenAgain(const Stream<int> &stream, QList<int> &got)
    {
        // Times ten, so that a value from this later subscription can be told from one of the
        // first.
        subscriptions.add(stream.listen([&got](const int &v) { got << v * 10; }));
    }
};

TEST(SubscriptionDisposables, DisposeCancelsEverySubscriptionIncludingQueuedEvents)
{
    MyStreamController<int> controller;
    QList<int> got;
    Owner owner(controller.stream(), got);
    controller.add(1);
    owner.dispose();
    owner.listenAgain(controller.stream(), got); // after dispose: cancelled at once
    controller.add(2);
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_TRUE(got.isEmpty());
    EXPECT_FALSE(controller.hasListener());
}

TEST(SubscriptionDisposables, DestroyingTheOwnerCancelsItsSubscriptions)
{
    MyStreamController<int> controller;
    QList<int> got;
    auto owner = std::make_unique<Owner>(controller.stream(), got);
    controller.add(1);
    // No dispose() call here: destruction alone has to cancel, including the event already queued.
    owner.reset();
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_TRUE(got.isEmpty());
}
