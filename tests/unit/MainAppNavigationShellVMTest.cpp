#include "screens/mainshell/MainAppNavigationShellVM.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Source = MainAppNavigationShellVM::AwaitingCountSource;

TEST(MainAppNavigationShellVMTest, TheCountFollowsTheRepositoryStates)
{
    Source source{DataState<int>::loading()};
    MainAppNavigationShellVM vm(&source);
    EXPECT_TRUE(vm.countLoading());

    source.setValue(DataState<int>::withData(3));
    EXPECT_FALSE(vm.countLoading());
    EXPECT_EQ(vm.count(), 3);

    // A refresh keeps showing the data it had.
    source.setValue(DataState<int>({.isLoading = true, .data = 2}));
    EXPECT_EQ(vm.count(), 2);
    EXPECT_FALSE(vm.countLoading());

    source.setValue(DataState<int>::withError(QStringLiteral("boom"), 503));
    EXPECT_TRUE(vm.countError());
    EXPECT_EQ(vm.countState.value().statusCode(), 0);

    // Neither loading, nor error, nor data: nothing is published.
    QSignalSpy changes(&vm, &MainAppNavigationShellVM::countChanged);
    source.setValue(DataState<int>());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(vm.countError());

    vm.dispose();
    EXPECT_FALSE(source.hasListeners());
    source.setValue(DataState<int>::withData(9));
    EXPECT_EQ(vm.count(), 0);
}

} // namespace
