/*
 * Drives two view models of profile p1 against a fake HTTP backend: one edits the profile's roles,
 * the other the delay of an escalation level. A role change is awaited and then shows in the view
 * model's state, so the tests poll for it. The delay model takes its stored seconds when built and
 * is closed by its destruction, so each case keeps it in a scope of its own and counts requests
 * afterwards.
 */
#include "integration/ProfileP1Session.h"

#include "app/routing/NavigationMgr.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "screens/profiles/NotificationDelayConfigVM.h"
#include "screens/profiles/NotificationProfileAbstractRolesVM.h"
#include "support/AwaitTask.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::resultOf;
using testsupport::waitFor;

namespace {

class RolesAndDelayVMTest : public testsupport::ProfileP1Session {};

TEST_F(RolesAndDelayVMTest, RolesSortInPlainTextOrderAndAddAndRemoveWithEncodedNames)
{
    NotificationProfileAbstractRolesVM roles;
    roles.setProfileId(QStringLiteral("p1"));
    ASSERT_TRUE(waitFor([&] { return roles.dataState().hasData(); }));
    EXPECT_EQ(roles.roles(), (QStringList{"Nurse", "Physician", "charge"}));

    // The slash in the name must travel as %2F, or it would split the role into two path segments
    // and miss this answer.
    app.backend.on("PUT", "/config/profiles/p1/roles/Night%20%2F%20Day", FakeAnswer::statusOnly(200));
    EXPECT_TRUE(resultOf(roles.addRole(QStringLiteral("Night / Day"))).success);
    // The repository appends the role without a reload.
    EXPECT_TRUE(waitFor([&] { return roles.roles() == QStringList{"Night / Day", "Nurse", "Physician", "charge"}; }));
    EXPECT_EQ(sent("GET", profilePath), 1);

    app.backend.on("DELETE", "/config/profiles/p1/roles/charge", FakeAnswer::text("in use", 409));
    EXPECT_FALSE(resultOf(roles.deleteRole(QStringLiteral("charge"))).success);
    // A conflict reloads the profile as the server has it.
    EXPECT_TRUE(waitFor([&] { return sent("GET", profilePath) == 2; }));
    roles.dispose();
}

// The state expected on opening, an edit (empty for none) and the query expected on closing, where
// nullopt means no request.
struct DelayCase
{
    const char *name;
    int openedWith;
    bool enabled;
    int value;
    EscalationDelayUnitType unit;
    std::function<void(NotificationDelayConfigVM &)> edit;
    std::optional<QByteArray> sentQuery;
};

TEST_F(RolesAndDelayVMTest, TheDelayDialogOpensFromTheStoredDelayAndSendsAChangeOnceWhenClosed)
{
    using U = EscalationDelayUnitType;
    const QByteArray levelPath = "/config/profiles/p1/category/14/level/1";
    app.backend.on("PUT", levelPath, FakeAnswer::statusOnly(200));
    // Delays are stored in seconds and shown in minutes when they divide evenly: 120 opens as 2
    // minutes, 90 stays 90 seconds. Changing just the unit then sends 90 * 60 = 5400.
    const std::vector<DelayCase> cases = {
        {"wholeMinutes", 120, true, 2, U::minutes, {}, std::nullopt},
        {"seconds", 90, true, 90, U::seconds, {}, std::nullopt},
        {"none", 0, false, 0, U::seconds, {}, std::nullopt},
        {"switchedOff", 300, true, 5, U::minutes, [](auto &vm) { vm.setEnableDelay(false); }, "delayInSeconds=0"},
        {"offAndOnAgain", 300, true, 5, U::minutes, [](auto &vm) { vm.setEnableDelay(false); vm.setEnableDelay(true); },
         std::nullopt},
        {"fiveMinutes", 0, false, 0, U::seconds,
         [](auto &vm) {
             vm.setEnableDelay(true);
             vm.setDelayValue(5);
             vm.setDelayUnitText(QStringLiteral("Minutes"));
         },
         "delayInSeconds=300"},
        {"unitChangeKeepsTheNumber", 90, true, 90, U::seconds,
         [](auto &vm) { vm.setDelayUnit(EscalationDelayUnitType::minutes); }, "delayInSeconds=5400"},
    };
    for (const DelayCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are counted per case, so those of the case before must go.
        app.backend.clearRequests();
        {
            NotificationDelayConfigVM vm({QStringLiteral("p1"), QStringLiteral("14"), 1, c.openedWith});
            EXPECT_EQ(vm.delay.value(), (NotificationDelayState{c.enabled, c.value, c.unit}));
            if (c.edit)
                c.edit(vm);
        }
        if (c.sentQuery) {
            ASSERT_TRUE(waitFor([&] { return sent("PUT", levelPath) == 1; }));
            EXPECT_EQ(app.backend.requestsTo("PUT", levelPath).front().query, *c.sentQuery);
        } else {
            // An absent request cannot be waited for, so the test gives a stray one 50 ms to
            // arrive.
            QTest::qWait(50);
            EXPECT_EQ(sent("PUT", levelPath), 0);
        }
    }
}

} // namespace
