/*
 * Follows notification updates from their wire records to the rows of a history list. The helpers
 * build an update and wrap it with its location level; UpdateHistoryViewMgr filters these entries
 * by level and lists them or folds them into a summary, and StatusUpdateListModel supplies the
 * text of a row. Some tests call StatusUpdateConverter directly to see one conversion and its log
 * lines. The expected texts depend on the installed strings and the log checks on the registered
 * logger, so the fixture sets up both.
 */
#include "core/AppStrings.h"
#include "core/ServiceLocator.h"
#include "screens/notificationhistory/StatusUpdateConverter.h"
#include "screens/notificationhistory/StatusUpdateListModel.h"
#include "screens/notificationhistory/UpdateHistoryViewMgr.h"
#include "support/RecordingLogger.h"
#include "support/ScopedAppStrings.h"

#include <gtest/gtest.h>

namespace {

using Level = NotificationLocationLevel;
using Status = HistoryNotificationStatus;

WireDateTime at(int second)
{
    // The sum is still an int, which 1'772'000'000 plus a small offset fits. The cast must come
    // before the multiplication, because 1.772e15 is far beyond a 32-bit int.
    return WireDateTime::utc(std::int64_t(1'772'000'000 + second) * 1'000'000);
}

MyNotificationUpdateDto update(Status status, int second, std::optional<std::string> sourceId = std::nullopt,
                               std::optional<std::string> customData = std::nullopt, std::string id = "n1_4")
{
    return MyNotificationUpdateDto{.id = std::move(id),
                                   .status = status,
                                   .time = at(second),
                                   .source = StatusUpdateSource::user,
                                   .sourceId = std::move(sourceId),
                                   .customData = std::move(customData)};
}

HistoryUpdateStatusDto entry(MyNotificationUpdateDto u, Level level = Level::all)
{
    return HistoryUpdateStatusDto{.locationLevel = level, .update = std::move(u)};
}

// Names go into the JSON unescaped, so they must hold no quotes or backslashes. The level counts
// from zero while the rows count from one: sendingTo({"A", "C"}, 1) is shown as "Level 2".
std::string sendingTo(std::initializer_list<const char *> names, int level = 0)
{
    std::string list;
    for (const char *name : names)
        list += std::string(list.empty() ? "" : ",") + "\"" + name + "\"";
    return "{\"recipients\":[" + list + "],\"escalationLevel\":" + std::to_string(level) + "}";
}

class HistoryModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
    }
    void TearDown() override { ServiceLocator::reset(); }

    // A state without data gives an empty list too, so a test that must tell loading from empty
    // has to read the state itself.
    QList<StatusUpdateItemModel> shown() const { return mgr.displayedList.state().data().value_or(QList<StatusUpdateItemModel>()); }
    // Turns each row into one line to compare. A summary row gets its recipients appended, as in
    // "Level 1 | A Viewed | B Sending", and a user update gets the source that its text leaves
    // out: "Completed by" plus "A".
    QStringList texts() const
    {
        QStringList out;
        for (const auto &item : shown()) {
            QString line = StatusUpdateListModel::textOf(item);
            if (const auto *summary = item.as<RecipientDeliverySummaryModel>()) {
                for (const auto &r : summary->recipients)
                    line += QStringLiteral(" | ") + r.recipient + QLatin1Char(' ')
                            + StatusUpdateListModel::recipientStatusText(r.status);
            } else if (item.as<SimpleUserUpdateModel>()) {
                line += QLatin1Char(' ') + item.sourceId.value_or(QString());
            }
            out << line;
        }
        return out;
    }

    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    // Declared before mgr, so the strings are in place when mgr is built and are destroyed after
    // it.
    testsupport::ScopedAppStrings english{AppStrings::english()};
    UpdateHistoryViewMgr mgr;
};

TEST_F(HistoryModels, EveryStatusBecomesItsKindAndUnknownOnesFailWithTheirLogLine)
{
    struct Case
    {
        Status status;
        StatusUpdateViewType viewType;
        std::optional<std::string> customData;
    };
    const Case cases[] = {
        {Status::new_, StatusUpdateViewType::simpleUpdate, {}},
        {Status::delayed, StatusUpdateViewType::delayed, R"({"delayInSeconds":90})"},
        {Status::sending, StatusUpdateViewType::sending, sendingTo({"A"})},
        {Status::undeliverable, StatusUpdateViewType::undeliverable, R"({"reason":1,"resultingUndeliveredNotificationId":"u"})"},
        {Status::delivered, StatusUpdateViewType::simpleUserUpdate, {}},
        {Status::reset, StatusUpdateViewType::simpleUserUpdate, {}},
        {Status::reminder, StatusUpdateViewType::simpleUpdate, {}},
    };
    for (const Case &c : cases) {
        const auto item = StatusUpdateConverter::convert(update(c.status, 1, "A", c.customData), Level::unit);
        ASSERT_TRUE(item) << toString(c.status);
        EXPECT_EQ(item->viewType(), c.viewType) << toString(c.status);
        EXPECT_EQ(item->locationLevel, Level::unit);
    }
    EXPECT_FALSE(StatusUpdateConverter::convert(update(Status::swaggerGeneratedUnknown, 1), Level::all));
    EXPECT_FALSE(StatusUpdateConverter::convert(update(Status::sending, 1), Level::all));
    EXPECT_FALSE(StatusUpdateConverter::convert(update(Status::delayed, 1, {}, "[1]"), Level::all));
    // The counts cover every conversion in this test, the successful ones included. The sending
    // update without custom data gives the one plain record; "[1]" is valid JSON but no object,
    // and its 3 bytes appear as the size.
    ASSERT_EQ(logger->records.size(), 1);
    EXPECT_EQ(logger->records[0].message, QStringLiteral("Sending update has no custom data."));
    ASSERT_EQ(logger->errors.size(), 2);
    EXPECT_EQ(logger->errors[1].message,
              QStringLiteral("Error fully converting status update of {id}. Custom data: {size} bytes"));
    EXPECT_EQ(logger->errors[1].messageArgs, (QStringList{QStringLiteral("n1_4"), QStringLiteral("3")}));
    EXPECT_TRUE(logger->errors[1].error.startsWith(QStringLiteral("Unknown status: NotificationStatus.delayed, custom data: ")))
        << logger->errors[1].error.toStdString();
}

TEST_F(HistoryModels, AUserUpdateWithoutSourceShowsAnEmptyChipAndLogs)
{
    const auto item = StatusUpdateConverter::convert(update(Status::viewed, 1), Level::all);
    ASSERT_TRUE(item);
    // An optional without a value would not equal QString(), so the source has to be present and
    // empty, not missing.
    EXPECT_EQ(item->sourceId, QString());
    ASSERT_EQ(logger->records.size(), 1);
    EXPECT_EQ(logger->records[0].messageArgs, QStringList{QStringLiteral("SimpleUserUpdateType.viewed")});
}

TEST_F(HistoryModels, DelaysReadInMinutesOnlyWhenWhole)
{
    const std::pair<const char *, const char *> cases[] = {
        {R"({"delayInSeconds":120})", "Configured delay of 2 minutes"},
        {R"({"delayInSeconds":90})", "Configured delay of 90 seconds"},
        {R"({"delayInSeconds":60})", "Configured delay of 1 minute"},
    };
    // 120 and 60 divide by 60 and read as 2 minutes and 1 minute, the latter in the singular; 90
    // does not, so it stays in seconds.
    for (const auto &[data, text] : cases) {
        const auto item = StatusUpdateConverter::convert(update(Status::delayed, 1, {}, data), Level::all);
        ASSERT_TRUE(item);
        EXPECT_EQ(StatusUpdateListModel::textOf(*item), QString::fromUtf8(text));
    }
    testsupport::ScopedAppStrings spanish{AppStrings::spanish()};
    const auto item = StatusUpdateConverter::convert(update(Status::delayed, 1, {}, R"({"delayInSeconds":60})"), Level::all);
    EXPECT_EQ(StatusUpdateListModel::textOf(*item), QStringLiteral("Retraso configurado de 1 minuto"));
}

TEST_F(HistoryModels, ASummaryFoldsUserUpdatesIntoTheLatestSendingThatNamesThem)
{
    // Recipients come out sorted and without repeats: B, A, A becomes A, B. A's updates at 11 and
    // 12 belong to the sending at 10; the sending at 20 names A again, so the acceptance at 21
    // counts there. The acceptance by Nobody has no sending to join and drops out of the summary,
    // while the completion stays a row of its own. Created is listed before the sending of the
    // same second, although it was given after it.
    mgr.setUpdates({
        entry(update(Status::sending, 10, {}, sendingTo({"B", "A", "A"}))),
        entry(update(Status::new_, 10)),
        entry(update(Status::delivered, 11, "A")),
        entry(update(Status::viewed, 12, "A")),
        entry(update(Status::sending, 20, {}, sendingTo({"A", "C"}, 1))),
        entry(update(Status::accepted, 21, "A")),
        entry(update(Status::accepted, 22, "Nobody")),
        entry(update(Status::completed, 23, "A")),
        entry(update(Status::sending, 30, {}, sendingTo({}, 2))),
    });
    EXPECT_EQ(texts(), (QStringList{
                           QStringLiteral("Created"),
                           QStringLiteral("Level 1 | A Viewed | B Sending"),
                           QStringLiteral("Level 2 | A Accepted | C Sending"),
                           QStringLiteral("Completed by A"),
                           QStringLiteral("Level 3"),
                       }));

    // The full view shows every update, the unmatched acceptance included.
    mgr.switchToViewType(HistoryViewType::full);
    EXPECT_EQ(shown().size(), 9);
    EXPECT_TRUE(texts().contains(QStringLiteral("Accepted by Nobody")));
}

TEST_F(HistoryModels, TheLastUserUpdateDecidesEvenWhenItIsALesserStatus)
{
    // Both user updates belong to the one sending; the one at 12 replaces the one at 11, with no
    // ranking of viewed over delivered.
    mgr.setUpdates({entry(update(Status::sending, 10, {}, sendingTo({"A"}))), entry(update(Status::viewed, 11, "A")),
                    entry(update(Status::delivered, 12, "A"))});
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Level 1 | A Delivered")});
}

TEST_F(HistoryModels, TheShownLevelKeepsItsOwnAndTheWholeNotificationsUpdates)
{
    mgr.setUpdates({entry(update(Status::new_, 1)), entry(update(Status::escalatedtimed, 2), Level::unit),
                    entry(update(Status::expired, 3), Level::room)});
    mgr.switchToViewType(HistoryViewType::full);
    // Updates marked Level::all pass the filter next to those of the chosen level; the room's
    // update does not. The filter must survive the switch to the summary.
    mgr.setLocationLevel(Level::unit);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Created"), QStringLiteral("Timed escalation")}));
    mgr.switchToViewType(HistoryViewType::summary);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Created"), QStringLiteral("Timed escalation")}));
}

TEST_F(HistoryModels, LiveUpdatesJoinOnceAndUnreadableEntriesAreSkipped)
{
    EXPECT_TRUE(mgr.displayedList.state().isLoading());
    // The sending update has no custom data and cannot be converted, so two of the three entries
    // remain.
    mgr.setUpdates({entry(update(Status::new_, 1)), entry(update(Status::sending, 2)),
                    entry(update(Status::ended, 3))});
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Created"), QStringLiteral("The notification has ended at the source")}));

    mgr.switchToViewType(HistoryViewType::full);
    mgr.addUpdate(update(Status::reset, 4, "A"), Level::all);
    // The same update again is dropped. The next one differs only in its source and is kept
    // although id, status and time are equal, so the list goes from two rows to four.
    mgr.addUpdate(update(Status::reset, 4, "A"), Level::all);
    mgr.addUpdate(update(Status::reset, 4, "B"), Level::all);
    EXPECT_EQ(shown().size(), 4);
}

TEST_F(HistoryModels, AnEmptyHistoryIsAnEmptyListNotProgress)
{
    mgr.setUpdates({});
    ASSERT_TRUE(mgr.displayedList.state().hasData());
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
