/*
 * Turns the body of a set-up answer into a result code and, on success, a complete ConnectionInfo.
 * The checks run in a fixed order and the first that fails decides the code: JSON shape, version,
 * address types, required addresses, development flag, plain-HTTP addresses. The version is
 * recorded as soon as it is read, so later failures still carry it, while the configuration is
 * filled in last and so never appears half built. Addresses travel in an array whose positions tie
 * the key list to the members.
 */
#include "api/SetupAnswer.h"

#include "api/HostnameHelper.h"
#include "api/wire/WireJson.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// The keys of the answer's addresses, in the field order of ConnectionInfo
// after its host name.
constexpr std::array<const char *, 10> kAddressKeys{
    "mqttBrokerUrl", "loggingApiUrl",  "notificationApiUrl", "unifiedConsumerUrl",   "userManagementUrl",
    "topologyUrl",   "historyUrl",     "resourceUrl",        "patientManagementUrl", "healthMonitorUrl",
};
// Position of "unifiedConsumerUrl" in the list above, the one address that may be empty. It must
// follow if the keys are reordered.
constexpr std::size_t kUnifiedConsumerIndex = 3;

ApiSetupError badAnswer(const QString &message)
{
    return ApiSetupError{ApiSetupError::Kind::badAnswer, message, std::nullopt};
}

// The answer read so far, ended by an error.
SetupAnswer failed(SetupAnswer answer, ApiSetupError error)
{
    answer.code = ApiResultCode::exception;
    answer.error = std::move(error);
    return answer;
}

// Read as the service clients read their base address.
bool isPlainHttp(const QString &address)
{
    // An empty address has an empty scheme, so a unified consumer address that was left out is not
    // counted as plain HTTP.
    return QUrl(address.trimmed(), QUrl::StrictMode).scheme().compare(QLatin1String("http"), Qt::CaseInsensitive)
           == 0;
}

} // namespace

SetupAnswer SetupAnswer::read(QByteArrayView body, const QString &host, bool overHttps)
{
    SetupAnswer answer;
    auto parsed = WireJson::parse(std::string_view(body.data(), std::size_t(body.size())));
    if (!parsed.ok() || !parsed->is_object())
        return failed(answer, badAnswer(QStringLiteral("The set-up answer is not a JSON object")));
    const nlohmann::ordered_json &json = *parsed;

    // A missing or null version stays 0 and is therefore reported as unsupported, not as a bad
    // answer.
    std::int64_t version = 0;
    if (const auto it = json.find("apiVersion"); it != json.end() && !it->is_null()) {
        if (!it->is_number_integer())
            return failed(answer, badAnswer(QStringLiteral("apiVersion is not an integer")));
        // A value too large for an int64 is unsupported all the same.
        version = it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX)
                      ? INT64_MAX
                      : it->get<std::int64_t>();
    }
    // Clamping keeps the narrowing to int from wrapping: 5000000000 is recorded as 2147483647. The
    // test below uses the unclamped number.
    answer.apiVersion = int(
        std::clamp<std::int64_t>(version, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // Decided before the addresses are read, so an unsupported version is reported as such
    // whatever the rest of the body looks like.
    if (version > 1 || version == 0) {
        answer.code = ApiResultCode::serverVersionNotSupported;
        return answer;
    }

    std::array<QString, kAddressKeys.size()> addresses;
    for (std::size_t i = 0; i < kAddressKeys.size(); ++i) {
        const auto it = json.find(kAddressKeys[i]);
        // The entry stays empty, and the next loop decides whether that is allowed.
        if (it == json.end() || it->is_null())
            continue;
        if (!it->is_string())
            return failed(answer, badAnswer(QStringLiteral("%1 is not a text").arg(QLatin1String(kAddressKeys[i]))));
        addresses[i] = QString::fromStdString(it->get_ref<const std::string &>());
    }
    // A separate loop, so a wrong type anywhere wins over a missing address: an empty
    // "topologyUrl" together with a numeric "healthMonitorUrl" gives exception, not
    // missingRequiredUrls.
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (i != kUnifiedConsumerIndex && addresses[i].isEmpty()) {
            answer.code = ApiResultCode::missingRequiredUrls;
            return answer;
        }
    }

    bool isDevelopment = false;
    if (const auto it = json.find("isDevelopment"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean())
            return failed(answer, badAnswer(QStringLiteral("isDevelopment is not a boolean")));
        isDevelopment = it->get<bool>();
    }
    if (isDevelopment) {
        // "localhost" names a host, so it is replaced by the host alone: a
        // port typed with the host would clash with the address's own.
        const QString hostOnly = HostnameHelper::hostOnly(host);
        for (QString &address : addresses)
            address.replace(QStringLiteral("localhost"), hostOnly);
    }

    // Runs after the replacement, so it judges the addresses in the form in which they are
    // returned. One plain-HTTP address rejects the whole answer.
    if (overHttps) {
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            if (isPlainHttp(addresses[i])) {
                return failed(answer, ApiSetupError{ApiSetupError::Kind::insecureAddress,
                                                    QStringLiteral("The set-up answer came over HTTPS but %1 is "
                                                                   "a plain-HTTP address")
                                                        .arg(QLatin1String(kAddressKeys[i])),
                                                    std::nullopt});
            }
        }
    }

    // The indexes below follow the key list, so a change of order there must be repeated here.
    // Names can differ: "userManagementUrl" at position 4 fills authenticationUrl. The host name
    // is kept as passed in, with its port if it has one.
    answer.code = ApiResultCode::success;
    answer.connectionInfo = ConnectionInfo{
        .hostname = host,
        .mqttUrl = addresses[0],
        .loggingUrl = addresses[1],
        .notificationUrl = addresses[2],
        .unifiedConsumerUrl = addresses[3],
        .authenticationUrl = addresses[4],
        .topologyUrl = addresses[5],
        .historyUrl = addresses[6],
        .resourceUrl = addresses[7],
        .patientManagementUrl = addresses[8],
        .healthMonitorUrl = addresses[9],
    };
    return answer;
}
