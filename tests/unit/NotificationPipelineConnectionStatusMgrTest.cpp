/*
 * Feeds a NotificationPipelineConnectionStatusMgr lists of service updates through a stream and
 * checks what comes out: the status value with its lost services and effective changes, and the
 * alarm raised when an outage lasts ten seconds. Reports and alarms travel through queued calls
 * and time stands on a manual clock, so report() and advance() flush the queue before a test looks
 * at values or alarms. The last two tests need no manager: they check the reload decision and the
 * JSON form of the status value itself.
 */
#include "pipeline/NotificationPipelineConnectionStatusMgr.h"

#include "support/EventLoopFlush.h"
#include "support/ManualTimer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using S = SystemServiceType;
using U = InternalSystemServiceUpdateType;

// A status manager fed reports by the test, its alarm on a manual clock.
class NotificationPipelineConnectionStatusMgrTest : public ::testing::Test
{
protected:
    NotificationPipelineConnectionStatusMgrTest()
    {
        auto timer = std::make_unique<testsupport::ManualTimer>(clock);
        alarmTimer = timer.get();
        // The manager takes ownership of the timer, so the raw pointer is taken before the move
        // and is good for as long as mgr lives.
        mgr = std::make_unique<NotificationPipelineConnectionStatusMgr>(reports.stream(), std::move(timer));
        // Copies the whole status at each notification, so values is the history and its size
        // counts the notifications, including those that repeat an equal status.
        mgr->status.addListener([this] { values.push_back(mgr->status.value()); });
        alarmSubscription = mgr->onGenerateDisconnectAlarm().listen([this](const std::monostate &) { ++alarms; });
    }

    // The stream delivers later, not inside add(), so the flush is what makes the manager handle
    // the report before the next line of the test. The return type is void because ASSERT_TRUE
    // returns from the function it stands in.
    void report(ServiceConnectionUpdates updates)
    {
        reports.add(std::move(updates));
        ASSERT_TRUE(testsupport::flushQueuedCalls());
    }
    void advance(std::chrono::milliseconds step)
    {
        alarmTimer->advance(step);
        ASSERT_TRUE(testsupport::flushQueuedCalls());
    }
    const SystemConnectionStatusData &last() const { return values.back(); }

    MyStreamController<ServiceConnectionUpdates> reports;
    std::shared_ptr<testsupport::ManualClock> clock = std::make_shared<testsupport::ManualClock>();
    testsupport::ManualTimer *alarmTimer = nullptr;
    std::unique_ptr<NotificationPipelineConnectionStatusMgr> mgr;
    std::vector<SystemConnectionStatusData> values;
    StreamSubscription alarmSubscription;
    int alarms = 0;
};

struct ReportCase
{
    const char *name;
    QList<ServiceConnectionUpdates> earlier;
    ServiceConnectionUpdates report;
    QList<S> disconnected;
    // A repeated loss or a first connect is left out here, while a start is kept even if the
    // service was not down.
    ServiceConnectionUpdates changes;
};

class ReportTable : public NotificationPipelineConnectionStatusMgrTest, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(ReportTable, EveryReportPublishesTheSetAndOnlyTheChangesThatAlteredSomething)
{
    const ReportCase &c = GetParam();
    for (const auto &earlier : c.earlier)
        report(earlier);
    const std::size_t before = values.size();
    report(c.report);
    ASSERT_EQ(values.size(), before + 1) << "every report notifies, also one that changed nothing";
    EXPECT_EQ(last().disconnectedServices, c.disconnected);
    EXPECT_EQ(last().updatedServices, c.changes);
}

// Example: with topology and nats lost, a start of topology leaves {nats} and one change; a second
// loss of mqtt leaves {mqtt} and no change. An unknown service is skipped by itself, the rest of
// its report still counts.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportTable,
    ::testing::Values(
        ReportCase{"lossIsAChange", {}, {{S::mqtt, U::disconnected}}, {S::mqtt}, {{S::mqtt, U::disconnected}}},
        ReportCase{"secondLossIsNone", {{{S::mqtt, U::disconnected}}}, {{S::mqtt, U::disconnected}}, {S::mqtt}, {}},
        ReportCase{"firstConnectChangesNothing", {}, {{S::mqtt, U::connected}}, {}, {}},
        ReportCase{"connectedOfAServiceThatWasUp", {}, {{S::usermanagement, U::connected}}, {}, {}},
        ReportCase{"reconnectAfterLoss",
                   {{{S::notificationservice, U::disconnected}}},
                   {{S::notificationservice, U::connected}},
                   {},
                   {{S::notificationservice, U::connected}}},
        ReportCase{"startedIsAlwaysAChange", {}, {{S::topology, U::started}}, {}, {{S::topology, U::started}}},
        ReportCase{"startedBringsBack",
                   {{{S::topology, U::disconnected}, {S::nats, U::disconnected}}},
                   {{S::topology, U::started}},
                   {S::nats},
                   {{S::topology, U::started}}},
        ReportCase{"unknownServiceSkipped",
                   {},
                   {{S::swaggerGeneratedUnknown, U::disconnected}, {S::resource, U::disconnected}},
                   {S::resource},
                   {{S::resource, U::disconnected}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NotificationPipelineConnectionStatusMgrTest, AnOutageRaisesOneAlarmAfterTenSecondsAndARecoveryRearmsIt)
{
    report({{S::mqtt, U::disconnected}});
    EXPECT_EQ(alarmTimer->lastDelay(), 10000ms);
    advance(9999ms);
    EXPECT_EQ(alarms, 0);
    advance(1ms);
    EXPECT_EQ(alarms, 1);
    // Still down, more reports: no second alarm for the same outage.
    report({{S::topology, U::disconnected}});
    advance(60s);
    EXPECT_EQ(alarms, 1);

    report({{S::mqtt, U::connected}, {S::topology, U::connected}});
    EXPECT_TRUE(last().disconnectedServices.isEmpty());
    report({{S::mqtt, U::disconnected}});
    advance(10s);
    EXPECT_EQ(alarms, 2) << "a new outage after full recovery";
}

TEST_F(NotificationPipelineConnectionStatusMgrTest, ARecoveryWithinTenSecondsRaisesNoAlarm)
{
    report({{S::notificationservice, U::disconnected}});
    advance(5s);
    report({{S::notificationservice, U::connected}});
    EXPECT_FALSE(alarmTimer->isActive());
    advance(30s);
    EXPECT_EQ(alarms, 0);
    // A service still down keeps the first timer; the set empties only when all are back.
    report({{S::nats, U::disconnected}});
    advance(4s);
    // nats was lost at 0 s and resource at 4 s, so the set does not empty when nats returns. The
    // alarm comes at 4 + 6 = 10 s from the first loss; a timer started anew at 4 s would be due at
    // 14 s.
    report({{S::resource, U::disconnected}, {S::nats, U::connected}});
    advance(6s);
    EXPECT_EQ(alarms, 1);
}

TEST_F(NotificationPipelineConnectionStatusMgrTest, DisposeCancelsTheAlarmAndIgnoresLaterReports)
{
    // The ten seconds are running when dispose() comes. The timer object has to outlive that call,
    // because the test still queries and advances it.
    report({{S::mqtt, U::disconnected}});
    mgr->dispose();
    EXPECT_FALSE(alarmTimer->isActive());
    const std::size_t before = values.size();
    report({{S::mqtt, U::connected}});
    advance(20s);
    EXPECT_EQ(values.size(), before);
    EXPECT_EQ(alarms, 0);
    mgr->dispose();
}

// A connected mqtt asks for a reload even with an empty list of services. A start does so if its
// service is in the list, and a loss or a plain reconnect of another service does not.
TEST(SystemConnectionStatusDataTest, OnlyABrokerReconnectOrARelevantStartCallsForAReload)
{
    const auto value = [](ServiceConnectionUpdates changes) {
        return SystemConnectionStatusData{{}, std::move(changes)};
    };
    EXPECT_TRUE(value({{S::mqtt, U::connected}}).shouldRefreshDataFor({}));
    EXPECT_FALSE(value({{S::topology, U::started}}).shouldRefreshDataFor({}));
    EXPECT_TRUE(value({{S::topology, U::started}}).shouldRefreshDataFor({S::topology}));
    EXPECT_FALSE(value({{S::topology, U::connected}}).shouldRefreshDataFor({S::topology}));
    EXPECT_FALSE(value({{S::mqtt, U::disconnected}, {S::topology, U::disconnected}}).shouldRefreshDataFor({S::topology}));
    EXPECT_FALSE(value({{S::patientmanagement, U::started}}).shouldRefreshDataFor({S::topology}));
}

TEST(SystemConnectionStatusDataTest, JsonNamesTheServicesAndChanges)
{
    const SystemConnectionStatusData value{{S::mqtt, S::notificationservice},
                                           {{S::notificationservice, U::disconnected}, {S::topology, U::started}}};
    EXPECT_EQ(value.toJson().dump(),
              R"({"disconnectedServices":["mqtt","notificationservice"],"updatedServices":[)"
              R"({"serviceType":"notificationservice","update":"disconnected"},{"serviceType":"topology","update":"started"}]})");
    EXPECT_TRUE(SystemConnectionStatusData{}.isEmpty());
    EXPECT_FALSE(value.isEmpty());
}

} // namespace
