/*
 * Takes three value models through conversion from their DTOs, comparison and copying, and
 * converts the two settings models back as well. Announcements are checked by sorting with
 * compareTo, while the settings tests compare whole models, so a field that is swapped or lost on
 * the way makes them fail. The tests share no state.
 */
#include "repositories/PublicAnnouncementItemModel.h"
#include "repositories/SystemSettingsDataModel.h"
#include "repositories/UserManagementSettingsDataModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Id, category and message are fixed, so two items differ in time and title alone. The parse
// result is dereferenced at once, so time must be text that WireDateTime::parse accepts.
PublicAnnouncementItemModel at(const char *time, const char *title)
{
    return PublicAnnouncementItemModel::fromDto(PublicAnnouncementItemDto{
        .id = "a", .categoryId = "29", .title = title, .message = "m", .time = *WireDateTime::parse(time)});
}

TEST(PublicAnnouncementItemModelTest, OrdersByTimeEarlierFirstAndKeepsAllButTheId)
{
    std::vector<PublicAnnouncementItemModel> items = {at("2026-03-05T10:00:00Z", "ten"),
                                                      at("2026-03-05T10:05:00Z", "five past"),
                                                      at("2026-03-05T09:55:00Z", "five to")};
    // A strict "less than 0" keeps the ordering valid for std::sort: two equal times give 0, and
    // neither counts as earlier.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.compareTo(b) < 0; });
    EXPECT_EQ(items[0].title, QStringLiteral("five to"));
    EXPECT_EQ(items[1].title, QStringLiteral("ten"));
    EXPECT_EQ(items[2].title, QStringLiteral("five past"));
    EXPECT_EQ(items[0].compareTo(items[0]), 0);
    EXPECT_EQ(items[0].categoryId, QStringLiteral("29"));
    EXPECT_EQ(items[0].message, QStringLiteral("m"));
}

TEST(SettingsDataModelTest, SystemSettingsReadTheServersSpellingAndWriteTheUpdatesOne)
{
    // The key ends in "Periond" when read but in "Period" when written below, so the two DTOs must
    // keep their separate spellings.
    const auto read = NotificationSystemSettingsResponseDto::fromJsonText(
        R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})");
    ASSERT_TRUE(read);
    const auto model = SystemSettingsDataModel::fromDto(read.value());
    ASSERT_TRUE(model);
    EXPECT_EQ(*model, (SystemSettingsDataModel{24, 5, 10}));
    EXPECT_EQ(SystemSettingsDataModel::fromDto(std::nullopt), std::nullopt);
    EXPECT_EQ(model->toDto().toJson(),
              nlohmann::ordered_json::parse(
                  R"({"notificationTtl":24,"notDeliveredEscalationTimePeriod":5,"maxRestartTimeForRecovery":10})"));

    EXPECT_EQ(model->copyWith(), *model);
    // Fields left out of the braces keep the model's value: 24 and 10 stay while 5 becomes 7.
    EXPECT_EQ(model->copyWith({.notDeliveredEscalationTimePeriod = 7}), (SystemSettingsDataModel{24, 7, 10}));
    EXPECT_EQ(model->copyWith({.notificationTtl = 1, .maxRestartTimeForRecovery = 2}), (SystemSettingsDataModel{1, 5, 2}));
}

TEST(SettingsDataModelTest, UserManagementSettingsCopyAndConvert)
{
    const UserManagementSettingsDataModel model =
        UserManagementSettingsDataModel::fromDto(UserManagementSettingsDto{.maxSessionDuration = 12, .maxUserSessionCount = 3});
    EXPECT_EQ(model, (UserManagementSettingsDataModel{12, 3}));
    EXPECT_EQ(model.copyWith(), model);
    EXPECT_EQ(model.copyWith({.maxUserSessionCount = 5}), (UserManagementSettingsDataModel{12, 5}));
    EXPECT_EQ(model.copyWith({.maxSessionDuration = 8}).toDto(),
              (UserManagementSettingsDto{.maxSessionDuration = 8, .maxUserSessionCount = 3}));
    // Values past the 32-bit range go through unchanged.
    const qint64 big = qint64(1) << 40;
    // 2 to the 40th is 1099511627776, whose low 32 bits are zero, so narrowing to 32 bits would
    // give 0 here.
    EXPECT_EQ(UserManagementSettingsDataModel::fromDto({.maxSessionDuration = big, .maxUserSessionCount = 1}).maxSessionDuration,
              big);
}

} // namespace
