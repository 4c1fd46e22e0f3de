/*
 * Builds the JSON body of a set-up answer in which each address has its own port, so a value read
 * from the wrong field shows up in a test.
 */
#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>

#include <functional>

namespace testsupport {

// A complete answer of the server's set-up address; `edit` changes it before it is written.
inline QByteArray setupConfigurationAnswer(const std::function<void(nlohmann::ordered_json &)> &edit = {})
{
    // The ordered type writes the keys as listed here instead of sorting them.
    nlohmann::ordered_json j = {
        {"apiVersion", 1},
        {"mqttBrokerUrl", "mqtt://localhost:1883"},
        {"loggingApiUrl", "http://localhost:9001/logging"},
        {"notificationApiUrl", "http://localhost:9002/ns"},
        {"unifiedConsumerUrl", "http://localhost:9003/uc"},
        {"userManagementUrl", "http://localhost:9004/um"},
        {"topologyUrl", "http://localhost:9005/topology"},
        {"historyUrl", "http://localhost:9006/history"},
        {"resourceUrl", "http://localhost:9007/resource"},
        {"patientManagementUrl", "http://localhost:9008/pm"},
        {"healthMonitorUrl", "http://localhost:9009/hm"},
    };
    // Calling an empty std::function would throw, hence the test.
    if (edit)
        edit(j);
    return QByteArray::fromStdString(j.dump());
}

} // namespace testsupport
