/*
 * Runs a NotificationProfileDetailsVM for profile p1 against the fixture's fake back end:
 * renaming, the category grid, the writes, overlapping role assignments and an extreme level
 * count. Each test waits for the loaded state before it acts, then compares the VM's state with
 * the requests the back end recorded. Answers must be registered before the call that needs them,
 * and each test ends with dispose() on its VM.
 */
#include "integration/ProfileP1Session.h"

#include "app/routing/NavigationMgr.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "screens/profiles/NotificationProfileDetailsVM.h"
#include "support/AwaitTask.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::resultOf;
using testsupport::waitFor;

namespace {

class ProfileVMTest : public testsupport::ProfileP1Session {};

TEST_F(ProfileVMTest, RenameSendsOnlyAChangedValidNameAsEntered)
{
    NotificationProfileDetailsVM vm(QStringLiteral("p1"));
    EXPECT_EQ(vm.headerState.value().name, QStringLiteral("New Profile"));
    ASSERT_TRUE(waitFor([&] { return vm.headerState.value().name == QStringLiteral("Profile p1"); }));

    // Saving the name the profile already has counts as success but sends nothing. Three spaces
    // are refused as invalidName. Both leave edit mode with the old name kept, unlike the failed
    // write at the end.
    vm.editProfileName();
    EXPECT_EQ(resultOf(vm.saveProfileName(QStringLiteral("Profile p1"))), ProfileNameChangeResult::success);
    EXPECT_FALSE(vm.headerState.value().isEditing);
    vm.editProfileName();
    EXPECT_EQ(resultOf(vm.saveProfileName(QStringLiteral("   "))), ProfileNameChangeResult::invalidName);
    EXPECT_EQ(vm.headerState.value(), (HeaderState{"Profile p1", false}));
    EXPECT_EQ(sent("POST", profilePath), 0);

    app.backend.on("POST", profilePath, FakeAnswer::statusOnly(200));
    vm.editProfileName();
    EXPECT_EQ(resultOf(vm.saveProfileName(QStringLiteral("  Night"))), ProfileNameChangeResult::success);
    EXPECT_EQ(vm.headerState.value(), (HeaderState{"  Night", false}));
    // No POST was sent before this save, so front() is its request. The two leading spaces must
    // reach the server untrimmed.
    EXPECT_EQ(app.backend.requestsTo("POST", profilePath).front().body, QByteArray(R"({"name":"  Night"})"));

    app.backend.on("POST", profilePath, FakeAnswer::statusOnly(500));
    vm.editProfileName();
    EXPECT_EQ(resultOf(vm.saveProfileName(QStringLiteral("Day"))), ProfileNameChangeResult::failed);
    EXPECT_TRUE(vm.headerState.value().isEditing);
    vm.dispose();
}

// Lists the category ids in shown order, from the first cell of every row after row 0. The cast is
// unchecked, so those cells must be CategoryHeaderItemModel objects, and gridData must already
// hold data.
QStringList rowIds(const NotificationProfileDetailsVM &vm)
{
    QStringList ids;
    const auto &grid = *vm.gridData.value().data();
    for (std::size_t r = 1; r < grid->rows.size(); ++r)
        ids << static_cast<const CategoryHeaderItemModel &>(*grid->rows[r][0]).categoryId;
    return ids;
}

TEST_F(ProfileVMTest, TheGridFollowsExpansionAndSearchWithoutRequests)
{
    NotificationProfileDetailsVM vm(QStringLiteral("p1"));
    ASSERT_TRUE(waitFor([&] { return vm.gridData.value().hasData(); }));
    EXPECT_EQ(rowIds(vm), QStringList{"0"});
    EXPECT_FALSE(vm.isExpandedMode());
    const int requests = int(app.backend.requests().size());

    vm.expandAll();
    EXPECT_EQ(rowIds(vm), (QStringList{"0", "14", "10"}));
    vm.collapseAll();
    EXPECT_EQ(rowIds(vm), QStringList{"0"});

    // Built-in categories sort by their own names: Nurse Call before Patient Alarm.
    // From the first view: the root opens and what was open stays open.
    auto &root = static_cast<CategoryHeaderItemModel &>(*(*vm.gridData.value().data())->rows[1][0]);
    vm.setCategoryToggleState(QStringLiteral("0"), root.getToggledState());
    EXPECT_TRUE(vm.isExpandedMode());
    EXPECT_EQ(rowIds(vm), (QStringList{"0", "14", "10"}));

    // The spy starts here so the toggling above is not counted. The second, equal search text must
    // not compute the grid again, hence 1 and not 2.
    QSignalSpy recomputed(&vm, &NotificationProfileDetailsVM::gridChanged);
    vm.setSearchText(QStringLiteral("nurse"));
    vm.setSearchText(QStringLiteral("nurse"));
    EXPECT_EQ(recomputed.count(), 1);
    EXPECT_EQ(rowIds(vm), QStringList{"14"});
    EXPECT_EQ(int(app.backend.requests().size()), requests);
    vm.dispose();
}

TEST_F(ProfileVMTest, WritesReachTheServerAndAFailedAssignmentIsShown)
{
    NotificationProfileDetailsVM vm(QStringLiteral("p1"));
    ASSERT_TRUE(waitFor([&] { return vm.gridData.value().hasData(); }));
    app.backend.on("PUT", "/config/profiles/p1/escalation/2", FakeAnswer::statusOnly(200));
    app.backend.on("DELETE", "/config/profiles/p1/escalation/0", FakeAnswer::statusOnly(404));
    app.backend.on("PATCH", "/config/profiles/p1/assign", FakeAnswer::text("Unknown role", 400));
    app.backend.on("PATCH", "/config/profiles/p1/category/14/reset", FakeAnswer::statusOnly(200));
    app.backend.on("DELETE", profilePath, FakeAnswer::statusOnly(200));

    EXPECT_TRUE(resultOf(vm.addEscalation(2)));
    EXPECT_FALSE(resultOf(vm.deleteEscalation(0)));
    EXPECT_TRUE(resultOf(vm.resetSettingsToParent(QStringLiteral("14"))).success);

    QSignalSpy assigning(&vm, &NotificationProfileDetailsVM::isAssigningRoleChanged);
    QCoro::waitFor(vm.assignRole(QStringLiteral("14"), 1, QStringLiteral("Nurse")));
    // One change to true and one back to false. Only the count shows that the flag was ever set,
    // since it ends as it began.
    EXPECT_EQ(assigning.count(), 2);
    EXPECT_FALSE(vm.isAssigningRole.value());
    EXPECT_EQ(app.backend.requestsTo("PATCH", "/config/profiles/p1/assign").front().body,
              QByteArray(R"({"role":"Nurse","categoryId":"14","escalationLevel":1})"));
    EXPECT_TRUE(waitFor([&] { return snackbars.size() == 1; }));

    EXPECT_TRUE(resultOf(vm.deleteProfile()).success);
    // The reload may come after deleteProfile has finished, so it is waited for. The count covers
    // the whole test: 2 means the list was fetched again.
    EXPECT_TRUE(waitFor([&] { return sent("GET", "/config/profiles") >= 2; }));
    vm.dispose();
}

TEST_F(ProfileVMTest, TheAssignmentSpinnerStaysUntilTheLastOfTwoDropsEnds)
{
    NotificationProfileDetailsVM vm(QStringLiteral("p1"));
    ASSERT_TRUE(waitFor([&] { return vm.gridData.value().hasData(); }));
    // One handler serves both assignments and tells them apart by the role in the body: Physician
    // is delayed by 1500, Nurse by 100, so the two overlap.
    app.backend.on("PATCH", "/config/profiles/p1/assign", [](const FakeRequest &request) {
        return FakeAnswer::statusOnly(200).after(request.body.contains("Physician") ? 1500 : 100);
    });
    // The VM is a parameter and not a capture: a coroutine lambda's captures live in the closure,
    // a temporary gone after this statement, while its parameters are kept in the coroutine frame.
    testsupport::RunningTask<bool> quick([](NotificationProfileDetailsVM &vm) -> QCoro::Task<bool> {
        co_await vm.assignRole(QStringLiteral("14"), 0, QStringLiteral("Nurse"));
        co_return true;
    }(vm));
    testsupport::RunningTask<bool> slow([](NotificationProfileDetailsVM &vm) -> QCoro::Task<bool> {
        co_await vm.assignRole(QStringLiteral("10"), 0, QStringLiteral("Physician"));
        co_return true;
    }(vm));
    EXPECT_TRUE(vm.isAssigningRole.value());
    ASSERT_TRUE(quick.wait());
    // On a slow machine both may have ended by now, and false would then be right.
    if (!slow.done())
        EXPECT_TRUE(vm.isAssigningRole.value()) << "one assignment still runs";
    ASSERT_TRUE(slow.wait());
    EXPECT_FALSE(vm.isAssigningRole.value());
    vm.dispose();
}

TEST_F(ProfileVMTest, AnAbsurdLevelCountIsCappedAndLoggedOnce)
{
    // The root lists its two levels only; the count alone is absurd.
    auto absurd = nlohmann::ordered_json::parse(testsupport::profileSettingsAnswer("p1").toStdString());
    absurd["numberOfEscalationLevels"] = 10'000'000;
    app.backend.on("GET", profilePath, FakeAnswer::json(QByteArray::fromStdString(absurd.dump())));
    NotificationProfileDetailsVM vm(QStringLiteral("p1"));
    ASSERT_TRUE(waitFor([&] { return vm.gridData.value().hasData(); }));
    // With the 100 that the log record below carries as its last argument, this is 2 * 100 + 3 =
    // 203 columns instead of some twenty million.
    EXPECT_EQ((*vm.gridData.value().data())->columnCount(), 2 * CategoryEscalationMatrixCalculator::maxEscalationLevels + 3);
    // Changes the grid once more, so the single record counted below shows that the warning is not
    // repeated with each computation.
    vm.setSearchText(QStringLiteral("nurse"));
    int logged = 0;
    for (const auto &record : app.env.logger->records) {
        if (record.message.contains(QStringLiteral("escalation levels"))) {
            ++logged;
            EXPECT_EQ(record.level, AppLogLevel::warning);
            EXPECT_EQ(record.messageArgs, (QStringList{"p1", "10000000", "100"}));
        }
    }
    EXPECT_EQ(logged, 1);
    vm.dispose();
}

} // namespace
