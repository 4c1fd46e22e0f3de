/*
 * Checks that viewing a notification is reported to the server once and then remembered locally,
 * even across a restart. Marking goes through the manager's coroutine, which is run to its end
 * before results are compared. A successful response with status 0 means that the stored entry
 * answered and no request was made, so the tests read the status together with the number of
 * POSTs.
 */
#include "core/DateTimeHelper.h"
#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/ServiceLocator.h"
#include "pipeline/ViewedItemsStorage.h"
#include "pipeline/ViewedNotificationsMgr.h"
#include "support/QtPrinters.h"
#include "support/ServerBackedApp.h"

#include <QCoroTask>
#include <QDateTime>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;

namespace {

// The id is taken by value because the coroutine's frame must own it across suspension. The result
// goes out through the pointer, whose target has to live until the task ends; markViewed ensures
// that by blocking on it.
QCoro::Task<> markInto(QString id, std::optional<NetworkResponse<bool>> *out)
{
    *out = co_await ViewedNotificationsMgr::instance().ensureMarkedAsViewed(id);
}

// The program started with its notification service at the fake back end.
class ViewedNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }

    NetworkResponse<bool> markViewed(const QString &id)
    {
        std::optional<NetworkResponse<bool>> out;
        QCoro::waitFor(markInto(id, &out));
        return *out;
    }
    int reports(const QByteArray &id) const { return app.backend.count("POST", "/notifications/" + id + "/updates"); }

    testsupport::ServerBackedApp app;
};

TEST_F(ViewedNotificationsTest, ReportedOnceStoredAndStillKnownAfterARestart)
{
    app.backend.on("POST", "/notifications/n1/updates", FakeAnswer::statusOnly(200));
    const qint64 before = DateTimeHelper::getTotalMinutes(QDateTime::currentDateTime());

    const auto first = markViewed(QStringLiteral("n1"));
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.statusCode, 200);
    ASSERT_EQ(reports("n1"), 1);
    EXPECT_EQ(app.backend.requestsTo("POST", "/notifications/n1/updates").at(0).query, QByteArray("newStatus=5"));

    const auto again = markViewed(QStringLiteral("n1"));
    EXPECT_TRUE(again.success);
    EXPECT_EQ(again.statusCode, 0);
    EXPECT_EQ(again.body, std::optional<bool>(true));
    EXPECT_EQ(reports("n1"), 1);

    const auto stored = ServiceLocator::tryGet<KeyValueStore>()->table(ViewedItemsStorage::tableName)->get("n1");
    ASSERT_TRUE(stored.has_value());
    // Times are stored in whole minutes. If the minute turns during the test, the stored value is
    // one higher than the one taken at the start, so both are accepted.
    EXPECT_GE(stored->toLongLong(), before);
    EXPECT_LE(stored->toLongLong(), before + 1);

    // The back end keeps running while the program restarts, so its count still includes the first
    // report and must stay at 1.
    app.env.shutDown();
    ASSERT_TRUE(app.env.start().ok());
    EXPECT_EQ(markViewed(QStringLiteral("n1")).statusCode, 0);
    EXPECT_EQ(reports("n1"), 1);
}

TEST_F(ViewedNotificationsTest, AFailedReportIsReturnedNotStoredAndSentAgainNextTime)
{
    app.backend.on("POST", "/notifications/n2/updates", FakeAnswer::text("down", 503));
    const auto failed = markViewed(QStringLiteral("n2"));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.statusCode, 503);
    EXPECT_FALSE(QCoro::waitFor(ViewedItemsStorage::instance().isViewed(QStringLiteral("n2"))));

    app.backend.on("POST", "/notifications/n2/updates", FakeAnswer::statusOnly(204));
    EXPECT_TRUE(markViewed(QStringLiteral("n2")).success);
    // The failed attempt counts as well: one POST answered with 503 and one with 204. Had the
    // failure been stored, the second call would have sent nothing.
    EXPECT_EQ(reports("n2"), 2);
    EXPECT_TRUE(QCoro::waitFor(ViewedItemsStorage::instance().isViewed(QStringLiteral("n2"))));
}

} // namespace
