/*
 * Checks how the controller turns a data state into a display: an error comes first, then held
 * data, which gives Empty, and with neither of them it is progress. The states run as a named
 * table, each through QmlDataState::from and on a new controller. The status code decides both the
 * message and whether the network visual may show, and the compact form leaves that visual out.
 * Two further tests cover the range of network codes and the language of the message.
 */
#include "screens/widgets/NoDataHandlerController.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"

#include <gtest/gtest.h>

namespace {

using Display = NoDataHandlerController::Display;

// The cases set these fields by name, which C++ allows only in the order of declaration. The last
// two have defaults, so cases without an error can leave them out.
struct StateCase
{
    const char *name;
    DataState<int> state;
    bool compact;
    Display display;
    QString message = {}; // empty: no message
    bool networkVisual = false;
};

class NoDataHandlerDecision : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(NoDataHandlerDecision, showsWhatTheStateHolds)
{
    const StateCase &c = GetParam();
    NoDataHandlerController controller;
    // Both inputs are set before anything is read, because the visual depends on the two together:
    // 503 shows it in the full form but not in the compact one.
    controller.setIsCompact(c.compact);
    controller.setState(QmlDataState::from(c.state));
    EXPECT_EQ(controller.display(), c.display);
    EXPECT_EQ(controller.message(), c.message);
    EXPECT_EQ(controller.showsNetworkVisual(), c.networkVisual);
}

// A known status code replaces the error's own text, so 503 with "x" reads "Service Unavailable
// (503)". Without a code the own text is used with the space around it removed. The function at
// the end puts each name into the test's name, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    States, NoDataHandlerDecision,
    ::testing::Values(
        // The loading flag is not read: without data and error it is progress either way.
        StateCase{.name = "neitherDataNorError",
                  .state = DataState<int>(),
                  .compact = false,
                  .display = Display::Progress},
        StateCase{.name = "loading", .state = DataState<int>::loading(), .compact = true, .display = Display::Progress},
        StateCase{.name = "loadingWithData",
                  .state = DataState<int>({.isLoading = true, .data = 1}),
                  .compact = false,
                  .display = Display::Empty},
        StateCase{.name = "data", .state = DataState<int>::withData(3), .compact = false, .display = Display::Empty},
        StateCase{.name = "serviceUnavailable",
                  .state = DataState<int>::withError(QStringLiteral("x"), 503),
                  .compact = false,
                  .display = Display::Error,
                  .message = QStringLiteral("Service Unavailable (503)"),
                  .networkVisual = true},
        StateCase{.name = "serviceUnavailableCompact",
                  .state = DataState<int>::withError(QStringLiteral("x"), 503),
                  .compact = true,
                  .display = Display::Error,
                  .message = QStringLiteral("Service Unavailable (503)"),
                  .networkVisual = false},
        StateCase{.name = "clientClosed",
                  .state = DataState<int>::withError(QStringLiteral("x"), 499),
                  .compact = false,
                  .display = Display::Error,
                  .message = QStringLiteral("Client Closed Request (499)"),
                  .networkVisual = true},
        StateCase{.name = "notFound",
                  .state = DataState<int>::withError(QStringLiteral("x"), 404),
                  .compact = false,
                  .display = Display::Error,
                  .message = QStringLiteral("The requested resource was not found (404)"),
                  .networkVisual = false},
        StateCase{.name = "timeoutIsNoNetworkError",
                  .state = DataState<int>::withError(QStringLiteral("x"), 408),
                  .compact = false,
                  .display = Display::Error,
                  .message = QStringLiteral("Request Timeout (408)"),
                  .networkVisual = false},
        StateCase{.name = "ownTextTrimmed",
                  .state = DataState<int>::withError(QStringLiteral("  Broken list \n")),
                  .compact = false,
                  .display = Display::Error,
                  .message = QStringLiteral("Broken list"),
                  .networkVisual = false},
        // An error wins over data that is still held.
        StateCase{.name = "errorWithData",
                  .state = DataState<int>({.error = QStringLiteral("e"), .statusCode = 502, .data = 1}),
                  .compact = false,
                  .display = Display::Error,
                  .message = QStringLiteral("Bad Gateway (502)"),
                  .networkVisual = true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NoDataHandlerController, networkCodesAreExactlyTheFour)
{
    // Trying all codes from 0 to 599 also proves that close neighbours such as 500, 501 and 505 do
    // not count.
    for (int code = 0; code < 600; ++code) {
        const bool expected = code == 499 || code == 502 || code == 503 || code == 504;
        EXPECT_EQ(NoDataHandlerController::isNetworkErrorCode(code), expected) << code;
    }
}

TEST(NoDataHandlerController, messageFollowsTheLanguage)
{
    // Declared before the controller, so the Spanish texts are in place when the message is made
    // and outlast the controller.
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    NoDataHandlerController controller;
    controller.setState(QmlDataState::from(DataState<int>::withError(QStringLiteral("x"), 503)));
    // The words change with the language, while the code in brackets stays the same.
    EXPECT_EQ(controller.message(), QStringLiteral("Servicio No Disponible (503)"));
}

} // namespace
