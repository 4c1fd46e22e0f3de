/*
 * Checks how a patient's display name is joined from its parts and that asking for the web page
 * address fails with an error on the desktop.
 */
#include "core/PatientNameHelper.h"
#include "core/WebHelper.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(PatientNameHelper, firstNameWhenItHasText)
{
    const auto name = [](std::optional<std::string> first, std::string last) {
        return PatientNameHelper::getPatientName(PatientDetailsDto{.firstName = std::move(first), .lastName = std::move(last)});
    };
    EXPECT_EQ(name("Ana", "García"), QStringLiteral("Ana García"));
    EXPECT_EQ(name(std::nullopt, "García"), QStringLiteral("García"));
    EXPECT_EQ(name("", "García"), QStringLiteral("García"));
    // Blanks alone count as no first name, but a name with text keeps its leading blank, as the
    // next case shows.
    EXPECT_EQ(name(" \t ", "García"), QStringLiteral("García"));
    EXPECT_EQ(name(" Ana", "García"), QStringLiteral(" Ana García"));
}

TEST(WebHelper, hrefIsUnavailableOnTheDesktop)
{
    const auto href = WebHelper::href();
    EXPECT_FALSE(href.ok());
    EXPECT_EQ(href.error(), QStringLiteral("Web APIs not available on this platform"));
}
