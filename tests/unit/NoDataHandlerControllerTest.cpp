#include "screens/widgets/NoDataHandlerController.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"

#include <gtest/gtest.h>

namespace {

using Display = NoDataHandlerController::Display;

struct StateCase
{
    const char *name;
    DataState<int> state;
    bool compact;
    Display display;
    QString message;
    bool networkVisual;
};

class NoDataHandlerDecision : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(NoDataHandlerDecision, showsWhatTheStateHolds)
{
    const StateCase &c = GetParam();
    NoDataHandlerController controller;
    controller.setIsCompact(c.compact);
    controller.setState(QmlDataState::from(c.state));
    EXPECT_EQ(controller.display(), c.display);
    EXPECT_EQ(controller.message(), c.message);
    EXPECT_EQ(controller.showsNetworkVisual(), c.networkVisual);
}

INSTANTIATE_TEST_SUITE_P(
    States, NoDataHandlerDecision,
    ::testing::Values(
        // The loading flag is not read: without data and error it is progress either way.
        StateCase{"neitherDataNorError", DataState<int>(), false, Display::Progress, QString(), false},
        StateCase{"loading", DataState<int>::loading(), true, Display::Progress, QString(), false},
        StateCase{"loadingWithData", DataState<int>({.isLoading = true, .data = 1}), false, Display::Empty, QString(),
                  false},
        StateCase{"data", DataState<int>::withData(3), false, Display::Empty, QString(), false},
        StateCase{"serviceUnavailable", DataState<int>::withError(QStringLiteral("x"), 503), false, Display::Error,
                  QStringLiteral("Service Unavailable (503)"), true},
        StateCase{"serviceUnavailableCompact", DataState<int>::withError(QStringLiteral("x"), 503), true,
                  Display::Error, QStringLiteral("Service Unavailable (503)"), false},
        StateCase{"clientClosed", DataState<int>::withError(QStringLiteral("x"), 499), false, Display::Error,
                  QStringLiteral("Client Closed Request (499)"), true},
        StateCase{"notFound", DataState<int>::withError(QStringLiteral("x"), 404), false, Display::Error,
                  QStringLiteral("The requested resource was not found (404)"), false},
        StateCase{"timeoutIsNoNetworkError", DataState<int>::withError(QStringLiteral("x"), 408), false,
                  Display::Error, QStringLiteral("Request Timeout (408)"), false},
        StateCase{"ownTextTrimmed", DataState<int>::withError(QStringLiteral("  Broken list \n")), false,
                  Display::Error, QStringLiteral("Broken list"), false},
        // An error wins over data that is still held.
        StateCase{"errorWithData", DataState<int>({.error = QStringLiteral("e"), .statusCode = 502, .data = 1}), false,
                  Display::Error, QStringLiteral("Bad Gateway (502)"), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NoDataHandlerController, networkCodesAreExactlyTheFour)
{
    for (int code = 0; code < 600; ++code) {
        const bool expected = code == 499 || code == 502 || code == 503 || code == 504;
        EXPECT_EQ(NoDataHandlerController::isNetworkErrorCode(code), expected) << code;
    }
}

TEST(NoDataHandlerController, messageFollowsTheLanguage)
{
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    NoDataHandlerController controller;
    controller.setState(QmlDataState::from(DataState<int>::withError(QStringLiteral("x"), 503)));
    EXPECT_EQ(controller.message(), QStringLiteral("Servicio No Disponible (503)"));
}

} // namespace
