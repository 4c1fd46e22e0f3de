#include "screens/reports/CompactNumberFormat.h"
#include "screens/reports/NotificationReportsVM.h"

#include <gtest/gtest.h>

namespace {

TEST(CompactNumberFormatTest, CountsReadInTheShortFormOfEachLanguage)
{
    struct Case
    {
        qint64 value;
        const char *english;
        const char *spanish;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1K", "1 mil"},
        {1234, "1.2K", "1,2 mil"},
        {1999, "1.9K", "1,9 mil"},
        {12345, "12K", "12 mil"},
        {999999, "999K", "999 mil"},
        {1500000, "1.5M", "1,5 M"},
        {1500000000, "1.5B", "1500 M"},
        {-2500, "-2.5K", "-2,5 mil"},
    };
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    for (const Case &c : cases) {
        EXPECT_EQ(CompactNumberFormat::format(c.value, en).toStdString(), c.english) << c.value;
        EXPECT_EQ(CompactNumberFormat::format(c.value, es).toStdString(), c.spanish) << c.value;
    }
}

TEST(NotificationReportsDataTest, SlicesKeepTheServersOrderAndTheirColoursFollowPosition)
{
    std::vector<CategoryCountDto> records;
    for (int i = 0; i < 12; ++i)
        records.push_back({.categoryId = i == 1 ? "custom-x" : "nursecall", .count = i == 1 ? 0 : 3});
    const CountByCategoryReportData data = NotificationReportsVM::cleanReportData(records, nullptr);
    ASSERT_EQ(data.slices.size(), 12);
    EXPECT_EQ(data.total, 33);
    EXPECT_EQ(data.slices[0].color, data.slices[11].color);
    EXPECT_EQ(data.slices[0].color, QColor::fromRgba(0xff2196f3));
    EXPECT_NE(data.slices[0].color, data.slices[1].color);
    EXPECT_EQ(data.slices[1].count, 0);
}

} // namespace
