/*
 * Checks the conversion between the stored form of a custom category, where the colour is text,
 * and the model, where it is a QColor. Reading accepts several spellings; writing has just one.
 */
#include "screens/customcategories/CustomCategorySettingsDataModel.h"

#include <gtest/gtest.h>

namespace {

CustomNotificationCategoryDto record(std::string colour)
{
    return {.id = "custom-1", .version = 4, .name = "Bed exit", .parentCategoryId = "0", .iconId = 7,
            .iconColor = std::move(colour), .animationType = CategoryIconAnimationType::swing};
}

// Six digits are read as opaque, so "12ab34" is written back as "ff12ab34"; eight keep their own
// alpha, 80 here. The # and capitals are lost on writing.
TEST(CustomCategorySettingsDataModelTest, ColoursAreReadInEveryFormAndWrittenAsEightDigitsAlphaFirst)
{
    struct Case
    {
        std::string read;
        QRgb colour;
        std::string written;
    };
    const Case cases[] = {
        {"12ab34", 0xff12ab34, "ff12ab34"},
        {"#12AB34", 0xff12ab34, "ff12ab34"},
        {"8012ab34", 0x8012ab34, "8012ab34"},
        {"#8012AB34", 0x8012ab34, "8012ab34"},
    };
    for (const Case &c : cases) {
        const auto model = CustomCategorySettingsDataModel::fromDto(record(c.read));
        EXPECT_EQ(model.iconColor.rgba(), c.colour) << c.read;
        EXPECT_EQ(model.toDto().iconColor, c.written) << c.read;
    }
}

TEST(CustomCategorySettingsDataModelTest, ARoundTripKeepsTheRecordAndCopiesKeepTheVersion)
{
    const auto model = CustomCategorySettingsDataModel::fromDto(record("ff00ff99"));
    // Holds because this colour is already in the written form; "#00FF99" would come back spelt
    // differently.
    EXPECT_EQ(model.toDto(), record("ff00ff99"));
    // Only the fields named are replaced, so version 4 carries over.
    const auto copy = model.copyWith({.id = QStringLiteral("custom-2"), .iconId = 9});
    EXPECT_EQ(copy.version, 4);
    EXPECT_EQ(copy.id, QStringLiteral("custom-2"));
    EXPECT_EQ(copy.iconId, 9);
    EXPECT_EQ(copy.name, model.name);
    EXPECT_FALSE(copy == model);
    EXPECT_TRUE(model.copyWith({}) == model);

    const auto fresh = CustomCategorySettingsDataModel::newCategory();
    EXPECT_EQ(fresh.toDto().iconColor, "ff00ff99");
    EXPECT_EQ(fresh.parentCategoryId, QStringLiteral("0"));
    EXPECT_EQ(fresh.iconAnimationType, CategoryIconAnimationType::none);
}

} // namespace
