#include "core/BehaviorSubject.h"
#include "core/DataState.h"
#include "core/MyStreamController.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "core/ReactiveHashSet.h"
#include "core/ReactiveList.h"
#include "core/ReactiveProperty.h"
#include "core/StatefulListManager.h"
#include "core/StatefulReactiveHashset.h"
#include "core/SubscriptionDisposables.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(ReactiveContainers, Smoke)
{
    MyValueNotifier<int> n(1);
    int calls = 0;
    n.addListener([&] { ++calls; });
    n.setValue(2);
    EXPECT_EQ(calls, 1);

    MyStreamController<int> c;
    QList<int> got;
    auto sub = c.stream().listen([&](const int &v) { got.append(v); });
    c.add(1);
    c.add(2);
    EXPECT_TRUE(got.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), 2, 1000);
    EXPECT_EQ(got, (QList<int>{1, 2}));

    ReactiveProperty<QString> p(QStringLiteral("a"));
    ReactiveList<int> l;
    ReactiveHashSet<int> hs;
    StatefulListManager<int> slm;
    slm.set({3, 1, 2});
    EXPECT_EQ(slm.visibleItems(), (QList<int>{1, 2, 3}));
    StatefulReactiveHashset<int> srh;
    EXPECT_TRUE(srh.add(1));
    NetworkResponse<void> r(true);
    NetworkResponse<int> r2(false, 408);
}
