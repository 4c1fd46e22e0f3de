/*
 * Checks how the view model turns the repository's notifications into a count with a loading and
 * an error state. View model and repository are the program's own, while a scoped back end
 * supplies the answers. These arrive later, so the tests wait for a condition instead of reading a
 * result at once. Services live in the process-wide ServiceLocator, which is emptied before and
 * after each test. Each test calls dispose() itself, which gives back the view model's hold on the
 * shared repository.
 */
#include "core/ResourceMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/UserNotificationsRepo.h"
#include "screens/mainshell/MainAppNavigationShellVM.h"
#include "support/ScopedNotificationBackend.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

// A fresh service locator for the life of a test.
struct FreshLocator
{
    FreshLocator() { ServiceLocator::reset(); }
    ~FreshLocator() { ServiceLocator::reset(); }
};

// The view model over the real repository, which loads from the fake back end.
class MainAppNavigationShellVMTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(notifications.isReady()); }

    // Members are built in this order and destroyed in reverse, so the locator is reset before the
    // back end is built and again after it is gone. The other order would wipe anything the back
    // end had put there.
    FreshLocator locator;
    testsupport::ScopedNotificationBackend notifications;
};

TEST_F(MainAppNavigationShellVMTest, CountsTheNotificationsAwaitingAResponse)
{
    // Only the first list counts: three ids there and two in the second make 3, not 5.
    notifications.answerList({"a1", "a2", "a3"}, {"b1", "b2"}, 200);
    MainAppNavigationShellVM vm;
    EXPECT_TRUE(vm.qmlCountState().isLoading());

    ASSERT_TRUE(waitFor([&] { return !vm.qmlCountState().isLoading(); }));
    EXPECT_FALSE(vm.qmlCountState().hasError());
    EXPECT_EQ(vm.count(), 3);

    // A refresh keeps the count held until the new one.
    notifications.answerList({});
    // This is the instance the view model uses, with one more holder, so it needs its own
    // release().
    auto repo = UserNotificationsRepo::acquire();
    repo->queueNotificationRefresh();
    // Read before the new answer can arrive: the old 3 still stands and no loading is shown.
    EXPECT_FALSE(vm.qmlCountState().isLoading());
    EXPECT_EQ(vm.count(), 3);
    EXPECT_TRUE(waitFor([&] { return vm.count() == 0; }));
    repo->release();
    vm.dispose();
}

TEST_F(MainAppNavigationShellVMTest, AFailedLoadIsAnErrorWithoutStatusCode)
{
    notifications.answerListFailure(500);
    MainAppNavigationShellVM vm;
    ASSERT_TRUE(waitFor([&] { return vm.qmlCountState().hasError(); }));
    EXPECT_FALSE(vm.qmlCountState().isLoading());
    // The back end's 500 is not passed on; the state reports 0.
    EXPECT_EQ(vm.countState.value().statusCode(), 0);
    EXPECT_FALSE(vm.countState.value().hasData());
    vm.dispose();
}

// Before the server's services are known the load fails at once; the badge
// must say so rather than spin.
TEST(MainAppNavigationShellVMWithoutServerTest, AnUnreachableServiceIsAnErrorNotEndlessProgress)
{
    FreshLocator locator;
    ServiceLocator::registerLazySingleton<NotificationServiceMgr>([] { return std::make_shared<NotificationServiceMgr>(); });
    MainAppNavigationShellVM vm;
    // Checked without waiting, because the error must be there as soon as the constructor returns.
    EXPECT_TRUE(vm.qmlCountState().hasError());
    EXPECT_FALSE(vm.qmlCountState().isLoading());
    vm.dispose();
}

TEST_F(MainAppNavigationShellVMTest, DisposeStopsListeningAndReleasesTheRepository)
{
    MainAppNavigationShellVM vm;
    ASSERT_TRUE(waitFor([&] { return !vm.qmlCountState().isLoading(); }));
    auto repo = UserNotificationsRepo::acquire();
    // One hold belongs to the view model, the other to this test.
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("UserNotificationsRepo")), 2);

    vm.dispose();
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("UserNotificationsRepo")), 1);
    // Attached after dispose(), so it counts only changes that come later.
    QSignalSpy changes(&vm, &MainAppNavigationShellVM::countChanged);
    repo->queueNotificationRefresh();
    ASSERT_TRUE(waitFor([&] { return repo->notificationsState.value().hasData(); }));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(vm.qmlCountState().isLoading());

    // The last holder's release disposes the repository.
    repo->release();
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("UserNotificationsRepo")), 0);
    EXPECT_TRUE(repo->notificationsState.isDisposed());
}

} // namespace
