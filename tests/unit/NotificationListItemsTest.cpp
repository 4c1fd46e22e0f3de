/*
 * Covers the rows of the active notification list, from incoming JSON to the published list:
 * conversion into ActiveNotificationItemModel, the order and equality of these models, and what
 * NotificationListModel logs for a row without a readable state. The conversion tests change a few
 * fields of a sample object, parse it and check the resulting model. The last test registers its
 * own logger and keeps one list model across several publications, because the logging depends on
 * what was in the list before.
 */
#include "pipeline/ActiveNotificationItemModel.h"
#include "repositories/NotificationConverter.h"
#include "screens/activenotifications/NotificationListModel.h"
#include "core/ServiceLocator.h"
#include "support/RecordingLogger.h"
#include "support/UserNotificationsAnswer.h"

#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// All rows share one hour, so the minute alone sets their age. It must lie from 0 to 59, since
// QTime is invalid beyond that.
ActiveNotificationItemModel item(const QString &id, ItemModelType type, qint64 priority, int minute)
{
    return ActiveNotificationItemModel({
        .itemType = type,
        .id = id,
        .time = QDateTime(QDate(2024, 3, 5), QTime(8, minute), QTimeZone::utc()),
        .priority = priority,
    });
}

QStringList sortedIds(std::vector<ActiveNotificationItemModel> items)
{
    // Rows that compare equal keep the order they were given in.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return a.compareTo(b) < 0; });
    QStringList ids;
    for (const auto &i : items)
        ids << i.id;
    return ids;
}

TEST(NotificationListItemsTest, ListsByKindThenHigherPriorityThenNewerTime)
{
    const auto active = ItemModelType::activeNotification;
    const auto accepted = ItemModelType::acceptedNotification;
    // The kind decides first: accepted-p9 comes after old-p2 despite its higher priority. Among
    // the active rows 5 precedes 2, and of the two with 2 the one from minute 30 precedes the one
    // from minute 1.
    EXPECT_EQ(sortedIds({
                  item("old-p2", active, 2, 1),
                  item("accepted-p9", accepted, 9, 59),
                  item("new-p2", active, 2, 30),
                  item("oldest-p5", active, 5, 0),
                  item("accepted-p1", accepted, 1, 10),
              }),
              QStringList({"oldest-p5", "new-p2", "old-p2", "accepted-p9", "accepted-p1"}));
    // The ids differ and the result is still 0: the id takes no part in the order.
    EXPECT_EQ(item("x", active, 3, 3).compareTo(item("y", active, 3, 3)), 0);
}

TEST(NotificationListItemsTest, CopyWithMakesTheAcceptedTwinAndEqualityTakesEveryField)
{
    const ActiveNotificationItemModel a = item("n1", ItemModelType::activeNotification, 4, 5);
    const ActiveNotificationItemModel accepted = a.copyWith();
    EXPECT_EQ(accepted.itemType, ItemModelType::acceptedNotification);
    EXPECT_FALSE(accepted == a);
    // Setting the type back gives an equal model, so copyWith() without arguments changed nothing
    // else that equality sees.
    ActiveNotificationItemModel back = accepted;
    back.itemType = ItemModelType::activeNotification;
    EXPECT_TRUE(back == a);

    back.patientName = QStringLiteral("Jane Doe");
    EXPECT_FALSE(back == a);
    // Starting again from a leaves showLocationDetails as the only difference.
    back = a;
    back.showLocationDetails = false;
    EXPECT_FALSE(back == a);
}

TEST(NotificationListItemsTest, AListEntryConvertsFieldByField)
{
    nlohmann::ordered_json json = testsupport::notificationListItem(QStringLiteral("n7"), 8, 42);
    // Type 2 reads as patientalarm and locType 3 as unit. The current location differs from
    // room-301, so mixing up the two locations would fail the comparison.
    json["type"] = 2;
    json["locType"] = 3;
    json["currentLocId"] = "room-303";
    json["patientName"] = "Jane Doe";
    const auto dto = NotificationListItemDto::fromJson(json);
    ASSERT_TRUE(dto.ok());

    // The first flag picks the accepted kind, the second switches the location details; left out,
    // as further down, the second one counts as true.
    const ActiveNotificationItemModel model =
        NotificationConverter::listItemDtoToActiveItemModel(dto.value(), true, false);
    const ActiveNotificationItemModel expected({
        .itemType = ItemModelType::acceptedNotification,
        .id = "n7",
        .notificationType = NotificationType::patientalarm,
        .categoryId = "14",
        .title = "Nurse call n7",
        .time = QDateTime(QDate(2024, 3, 5), QTime(8, 42), QTimeZone::utc()),
        .priority = 8,
        .locationId = "room-301",
        .locationName = "Room 301",
        .locationType = LocationType::unit,
        .currentLocationId = "room-303",
        // Absent: pending.
        .activeState = NotificationActiveState::pending,
        .patientName = "Jane Doe",
        .showLocationDetails = false,
    });
    EXPECT_TRUE(model == expected);

    const auto active = NotificationConverter::listItemDtoToActiveItemModel(dto.value(), false);
    EXPECT_EQ(active.itemType, ItemModelType::activeNotification);
    EXPECT_TRUE(active.showLocationDetails);
}

TEST(NotificationListItemsTest, AReceivedNotificationIsActiveAndPendingWithPriorityZeroWhenItHasNone)
{
    nlohmann::ordered_json json = testsupport::myNotification(QStringLiteral("m1"), QStringLiteral("Code blue"));
    json["name"] = "John Smith";
    json["currentLocId"] = "room-icu-1";
    auto dto = MyNotificationDto::fromJson(json);
    ASSERT_TRUE(dto.ok());
    const ActiveNotificationItemModel model = NotificationConverter::myNotificationDtoToActiveItemModel(dto.value());
    const ActiveNotificationItemModel expected({
        .itemType = ItemModelType::activeNotification,
        .id = "m1",
        .notificationType = NotificationType::simpletext,
        .categoryId = "14",
        .title = "Code blue",
        .time = QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc()),
        .priority = 5,
        .locationId = "room-302",
        .locationName = "Room 302",
        .locationType = LocationType::room,
        .currentLocationId = "room-icu-1",
        .activeState = NotificationActiveState::pending,
        .patientName = "John Smith",
        .showLocationDetails = true,
    });
    EXPECT_TRUE(model == expected);

    // An alert object without a priority still parses, and the missing number becomes 0 instead of
    // failing the conversion.
    json["alert"] = nlohmann::ordered_json::object();
    dto = MyNotificationDto::fromJson(json);
    ASSERT_TRUE(dto.ok());
    EXPECT_EQ(NotificationConverter::myNotificationDtoToActiveItemModel(dto.value()).priority, 0);
}

TEST(NotificationListItemsTest, ATimeWithoutZoneIsLocalTime)
{
    nlohmann::ordered_json json = testsupport::notificationListItem(QStringLiteral("n1"));
    // Without a Z or an offset the clock time is kept and read in the machine's own zone, so the
    // expected value is built as local time too.
    json["time"] = "2024-03-05T08:15:30.250";
    const auto dto = NotificationListItemDto::fromJson(json);
    ASSERT_TRUE(dto.ok());
    const QDateTime time = NotificationConverter::listItemDtoToActiveItemModel(dto.value(), false).time;
    EXPECT_EQ(time, QDateTime(QDate(2024, 3, 5), QTime(8, 15, 30, 250), Qt::LocalTime));
}

// A row whose state cannot be read is logged once while it stays so, not on
// every publication of the list; once gone and back, it is logged again.
TEST(NotificationListItemsTest, ARowWithoutAStateIsLoggedOnceWhileItStays)
{
    ServiceLocator::reset();
    auto logger = std::make_shared<testsupport::RecordingLogger>();
    ServiceLocator::registerSingleton<Logger>(logger);
    const auto entry = [](const QString &id, NotificationActiveState state) {
        ActiveNotificationItemModel::Fields f{.id = id, .priority = 1};
        f.activeState = state;
        return NotificationListEntry::of(ActiveNotificationItemModel(f));
    };
    // Counts over the whole test, since errors is not cleared in between: the 2 at the end means
    // one new line, not two.
    const auto logged = [&] {
        return std::count_if(logger->errors.begin(), logger->errors.end(), [](const auto &e) {
            return e.error == QStringLiteral("ActiveNotificationItemWidget: _buildIcon: model.activeState is not set");
        });
    };
    const auto unknown = NotificationActiveState::swaggerGeneratedUnknown;
    const auto pending = NotificationActiveState::pending;
    NotificationListModel model;
    // s1 stays through three publications, gains a neighbour and changes its place, yet is logged
    // once. The list without it ends that stay, so its return counts as new.
    model.setEntries({entry("s1", unknown)});
    model.setEntries({entry("s1", unknown), entry("a2", pending)});
    model.setEntries({entry("a2", pending), entry("s1", unknown)});
    EXPECT_EQ(logged(), 1);
    model.setEntries({entry("a2", pending)});
    model.setEntries({entry("a2", pending), entry("s1", unknown)});
    EXPECT_EQ(logged(), 2);
    ServiceLocator::reset();
}

} // namespace
