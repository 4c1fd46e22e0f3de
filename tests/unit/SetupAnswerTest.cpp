/*
 * Feeds server setup answers to SetupAnswer::read and checks the result code, version, error kind
 * and connection details that come out. Bodies start from one complete answer, which a small edit
 * callback then spoils or changes in one respect; encrypted() first moves the addresses to secure
 * schemes. A table covers the outcomes over HTTP and HTTPS, and a second test covers the rewriting
 * of localhost addresses for a development server.
 */
#include "api/SetupAnswer.h"
#include "support/SetupConfigurationAnswer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>

namespace {

using Edit = std::function<void(nlohmann::ordered_json &)>;

// Includes a port, which must vanish when the host replaces localhost in an address but must stay
// in connectionInfo->hostname.
const QString kHost = QStringLiteral("notify.example:8443");

QByteArray answer(const Edit &edit = {})
{
    return testsupport::setupConfigurationAnswer(edit);
}

// The complete answer with every service address on https and the broker on
// mqtts, as a server reached over HTTPS should send it.
QByteArray encrypted(const Edit &edit = {})
{
    return answer([&](nlohmann::ordered_json &j) {
        for (auto &value : j) {
            if (value.is_string() && value.get<std::string>().starts_with("http:"))
                value = "https:" + value.get<std::string>().substr(5);
        }
        // The broker address is set outright because the loop above handles just the "http:"
        // prefix.
        j["mqttBrokerUrl"] = "mqtts://localhost:8883";
        // The caller's edit comes last so that a plain address it puts in survives; run before the
        // loop, it would be turned into https and the insecure cases would test nothing.
        if (edit)
            edit(j);
    });
}

struct ReadCase
{
    const char *name;
    QByteArray body;
    bool overHttps;
    ApiResultCode code;
    // Empty when no version could be read, as with text or a fraction. An absent or null version
    // is reported as 0, and one too large for int is held at INT_MAX, as UINT64_MAX shows.
    std::optional<int> apiVersion;
    // Set in the cases that expect Code::exception. An unsupported version or a missing required
    // address is told by the code alone, so those rows leave this out.
    std::optional<ApiSetupError::Kind> errorKind = std::nullopt;
};

TEST(SetupAnswerTest, ReadsTheOutcomeOfAnAnswer)
{
    using Code = ApiResultCode;
    using Kind = ApiSetupError::Kind;
    // The rows also fix the order of the checks: an address of the wrong type still reports
    // version 1, so the version is read before the addresses. Rows with overHttps true start from
    // encrypted(), since the plain answer would already fail on its http addresses.
    const ReadCase cases[] = {
        {"the complete answer over http", answer(), false, Code::success, 1},
        {"not JSON", "<html>hello</html>", false, Code::exception, std::nullopt, Kind::badAnswer},
        {"empty body", "", false, Code::exception, std::nullopt, Kind::badAnswer},
        {"a JSON array", "[1,2]", false, Code::exception, std::nullopt, Kind::badAnswer},
        {"version as text", answer([](auto &j) { j["apiVersion"] = "1"; }), false, Code::exception, std::nullopt,
         Kind::badAnswer},
        {"version with a fraction", answer([](auto &j) { j["apiVersion"] = 1.5; }), false, Code::exception,
         std::nullopt, Kind::badAnswer},
        {"version absent", answer([](auto &j) { j.erase("apiVersion"); }), false, Code::serverVersionNotSupported, 0},
        {"version null", answer([](auto &j) { j["apiVersion"] = nullptr; }), false, Code::serverVersionNotSupported,
         0},
        {"version 2", answer([](auto &j) { j["apiVersion"] = 2; }), false, Code::serverVersionNotSupported, 2},
        {"version beyond int64", answer([](auto &j) { j["apiVersion"] = UINT64_MAX; }), false,
         Code::serverVersionNotSupported, INT_MAX},
        {"negative version", answer([](auto &j) { j["apiVersion"] = -3; }), false, Code::success, -3},
        {"address of another type", answer([](auto &j) { j["topologyUrl"] = 5; }), false, Code::exception, 1,
         Kind::badAnswer},
        {"required address absent", answer([](auto &j) { j.erase("topologyUrl"); }), false,
         Code::missingRequiredUrls, 1},
        {"required address empty", answer([](auto &j) { j["mqttBrokerUrl"] = ""; }), false,
         Code::missingRequiredUrls, 1},
        {"unified consumer absent", answer([](auto &j) { j.erase("unifiedConsumerUrl"); }), false, Code::success,
         1},
        {"isDevelopment as text", answer([](auto &j) { j["isDevelopment"] = "yes"; }), false, Code::exception, 1,
         Kind::badAnswer},
        // Over HTTPS, a plain-HTTP address would carry the password unencrypted.
        {"https, all encrypted", encrypted(), true, Code::success, 1},
        {"https, plain sign-in", encrypted([](auto &j) { j["userManagementUrl"] = "http://localhost:9004/um"; }),
         true, Code::exception, 1, Kind::insecureAddress},
        {"https, plain scheme in capitals",
         encrypted([](auto &j) { j["historyUrl"] = "HTTP://localhost:9006/history"; }), true, Code::exception, 1,
         Kind::insecureAddress},
        {"https, plain after blanks",
         encrypted([](auto &j) { j["loggingApiUrl"] = "  http://localhost:9001/logging"; }), true,
         Code::exception, 1, Kind::insecureAddress},
        {"https, plain optional address",
         encrypted([](auto &j) { j["unifiedConsumerUrl"] = "http://localhost:9003/uc"; }), true, Code::exception,
         1, Kind::insecureAddress},
        {"https, plain development address",
         encrypted([](auto &j) {
             // The development flag does not lift the HTTPS rule: a plain localhost address is
             // refused even though its host would be replaced.
             j["isDevelopment"] = true;
             j["topologyUrl"] = "http://localhost:9005/topology";
         }),
         true, Code::exception, 1, Kind::insecureAddress},
        {"https, optional address empty", encrypted([](auto &j) { j["unifiedConsumerUrl"] = ""; }), true,
         Code::success, 1},
        {"https, http only in the path", encrypted([](auto &j) { j["resourceUrl"] = "https://files/http://x"; }),
         true, Code::success, 1},
        // The broker's scheme is the MQTT client's matter.
        {"https, plain broker", encrypted([](auto &j) { j["mqttBrokerUrl"] = "mqtt://localhost:1883"; }), true,
         Code::success, 1},
        {"https, missing address", encrypted([](auto &j) { j.erase("topologyUrl"); }), true,
         Code::missingRequiredUrls, 1},
    };
    for (const ReadCase &c : cases) {
        // The rows share the same assertions, so the name is what tells which one failed.
        SCOPED_TRACE(c.name);
        const SetupAnswer read = SetupAnswer::read(c.body, kHost, c.overHttps);
        EXPECT_EQ(toString(read.code), toString(c.code));
        EXPECT_EQ(read.apiVersion, c.apiVersion);
        EXPECT_EQ(read.error.has_value(), c.errorKind.has_value());
        // The check above does not stop the test on a mismatch, so both optionals are tested
        // before they are dereferenced.
        if (read.error && c.errorKind)
            EXPECT_EQ(read.error->kind, *c.errorKind) << read.error->message.toStdString();
        // Connection details must be present exactly on success, so a failed read hands out no
        // partial set of addresses.
        EXPECT_EQ(read.connectionInfo.has_value(), c.code == ApiResultCode::success);
    }
}

TEST(SetupAnswerTest, ADevelopmentServerHasLocalhostReplacedByTheHostWithoutItsPort)
{
    const SetupAnswer read = SetupAnswer::read(encrypted([](auto &j) {
                                                   j["isDevelopment"] = true;
                                                   // Holds localhost twice, as host and inside the
                                                   // query; both are expected to be replaced, while
                                                   // port 9006 stays.
                                                   j["historyUrl"] = "https://localhost:9006/h?back=localhost";
                                                   // Has no localhost in it, so it must come through
                                                   // unchanged even with the development flag set.
                                                   j["resourceUrl"] = "https://files.example/resource";
                                               }),
                                               kHost, true);

    // Stops the test on failure, since connectionInfo is dereferenced below and is empty without
    // success.
    ASSERT_EQ(read.code, ApiResultCode::success);
    EXPECT_EQ(read.connectionInfo->mqttUrl, QStringLiteral("mqtts://notify.example:8883"));
    EXPECT_EQ(read.connectionInfo->historyUrl, QStringLiteral("https://notify.example:9006/h?back=notify.example"));
    EXPECT_EQ(read.connectionInfo->resourceUrl, QStringLiteral("https://files.example/resource"));
    EXPECT_EQ(read.connectionInfo->hostname, kHost);
}

} // namespace
