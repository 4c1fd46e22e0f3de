/*
 * Compares the app's short number format with ICU's own output, then checks how category counts
 * become report slices. ICU acts as the reference, so the expected texts follow its locale data,
 * and a few literal results pin the rounding and the Spanish form. The slice test builds its
 * records in memory and needs no server.
 */
#include "screens/reports/CompactNumberFormat.h"
#include "screens/reports/NotificationReportsVM.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>
#include <utility>

namespace {

// ICU's own short compact form of the value in the locale.
QString icuCompact(qint64 value, const char *locale)
{
    // ICU calls do nothing once the status holds a failure, so one check after the chain covers
    // both steps.
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(icu::Locale(locale))
                                        .notation(icu::number::Notation::compactShort())
                                        .formatInt(value, status)
                                        .toString(status);
    EXPECT_FALSE(U_FAILURE(status)) << u_errorName(status);
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

TEST(CompactNumberFormatTest, CountsReadAsTheLocalesShortCompactForm)
{
    const std::pair<QLocale, const char *> locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "en_US"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "es_ES"},
        // The app's own locale names.
        {QLocale(QStringLiteral("en")), "en"},
        {QLocale(QStringLiteral("es")), "es"},
    };
    // Covers values below the first unit, both sides of a rounding step, the change from thousands
    // to millions, and a negative.
    const qint64 values[] = {0, 999, 1000, 1234, 1999, 12345, 999999, 1500000, 1500000000, 10000000000LL, -2500};
    for (const auto &[locale, name] : locales) {
        for (qint64 value : values)
            EXPECT_EQ(CompactNumberFormat::format(value, locale), icuCompact(value, name)) << name << " " << value;
    }
    // Rounded to the next unit where CLDR's short form rounds.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(CompactNumberFormat::format(1999, en), QStringLiteral("2K"));
    EXPECT_EQ(CompactNumberFormat::format(999999, en), QStringLiteral("1M"));
    // Ten thousand millions in Spanish: "10 mil M", not a hundred times that.
    EXPECT_EQ(CompactNumberFormat::format(10000000000LL, QLocale(QLocale::Spanish, QLocale::Spain)),
              QString::fromUtf8("10\u00a0mil\u00a0M"));
}

// Eleven records of 3 and one of 0 make a total of 33. The empty one stays as a slice at its own
// index, so later slices keep their positions.
TEST(NotificationReportsDataTest, SlicesKeepTheServersOrderAndTheirColoursFollowPosition)
{
    std::vector<CategoryCountDto> records;
    for (int i = 0; i < 12; ++i)
        records.push_back({.categoryId = i == 1 ? "custom-x" : "nursecall", .count = i == 1 ? 0 : 3});
    const CountByCategoryReportData data = NotificationReportsVM::cleanReportData(records, nullptr);
    ASSERT_EQ(data.slices.size(), 12);
    EXPECT_EQ(data.total, 33);
    // Slices 0 and 11 share a colour while 0 and 1 differ, as with a palette of eleven that starts
    // again.
    EXPECT_EQ(data.slices[0].color, data.slices[11].color);
    EXPECT_EQ(data.slices[0].color, QColor::fromRgba(0xff2196f3));
    EXPECT_NE(data.slices[0].color, data.slices[1].color);
    EXPECT_EQ(data.slices[1].count, 0);
}

} // namespace
